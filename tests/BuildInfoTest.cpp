#include "BuildInfo.h"

#include <gtest/gtest.h>

TEST (BuildInfo, NamesTheVersionsActuallyBuiltIn)
{
    const auto dependencies = buildinfo::dependencies();

    ASSERT_EQ (dependencies.size(), 2);
    EXPECT_EQ (dependencies[0], "JUCE " + juce::SystemStats::getJUCEVersion().fromFirstOccurrenceOf ("JUCE v", false, false));
    // This tree bundles the SDK that names itself "VST 3.7.2".
    EXPECT_EQ (dependencies[1], "Steinberg VST3 SDK 3.7.2");
}

TEST (BuildInfo, ProductPageIsASecureAddressOfTheHighpassTool)
{
    const auto url = buildinfo::productUrl();

    EXPECT_TRUE (url.startsWith ("https://"));
    EXPECT_TRUE (url.endsWith ("/tools/highpass/"));
}
