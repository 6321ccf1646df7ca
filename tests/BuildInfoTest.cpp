#include "BuildInfo.h"

#include <ZelkorLicenses.h>
#include <expat.h>
#include <gtest/gtest.h>

TEST (BuildInfo, NamesTheVersionsActuallyBuiltIn)
{
    const auto dependencies = buildinfo::dependencies();

    ASSERT_EQ (dependencies.size(), 3);
    EXPECT_EQ (dependencies[0], "JUCE " + juce::SystemStats::getJUCEVersion().fromFirstOccurrenceOf ("JUCE v", false, false));
    // This tree bundles the SDK that names itself "VST 3.7.2".
    EXPECT_EQ (dependencies[1], "Steinberg VST3 SDK 3.7.2");
    // The library linked in is the one whose header the build compiled with.
    EXPECT_EQ (dependencies[2], juce::String ("Expat ") + juce::String (XML_MAJOR_VERSION) + "." + juce::String (XML_MINOR_VERSION) + "."
                                    + juce::String (XML_MICRO_VERSION));
}

TEST (BuildInfo, ProductPageIsASecureAddressOfTheHighpassTool)
{
    const auto url = buildinfo::productUrl();

    EXPECT_TRUE (url.startsWith ("https://"));
    EXPECT_TRUE (url.endsWith ("/tools/highpass/"));
}

TEST (BuildInfo, EveryDependencyHasItsSectionInTheLicences)
{
    const auto licences = juce::String::fromUTF8 (ZelkorLicenses::thirdpartylicenses_txt, ZelkorLicenses::thirdpartylicenses_txtSize);
    const auto rule = juce::String::repeatedString ("=", 40);

    for (const auto& dependency : buildinfo::dependencies())
    {
        const auto name = dependency.upToLastOccurrenceOf (" ", false, false);
        EXPECT_TRUE (licences.contains (rule + "\n" + name + "\n" + rule)) << name;
    }
}
