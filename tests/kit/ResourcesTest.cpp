/*
 * Checks the two generated resource namespaces, one for assets and one for licences, with one
 * parameterised suite and two content tests. Each ResourceNamespace row holds a namespace's lookup
 * functions, its lists, and the single resource it is expected to contain, so the same five
 * lookups run against both namespaces. The lookup tests show that data is found by a hash of the
 * name, so a colliding name finds it too, while the filename lookup needs the exact name. The last
 * two tests parse the logo as XML and the licence text as lines framed by rules.
 */
#include <ZelkorAssets.h>
#include <ZelkorLicenses.h>

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstring>
#include <string>

namespace
{
// One row per namespace: its lookup functions and tables, the data and size of its only resource,
// and the name and file name that resource must be listed under.
struct ResourceNamespace
{
    const char* name;
    // Returns the data for a name and writes its byte count to the int; the tests expect that int
    // to be set to 0 when nothing is found.
    const char* (*getNamedResource) (const char*, int&);
    const char* (*getOriginalFilename) (const char*);
    const char* const* namedResourceList;
    const char* const* originalFilenames;
    int namedResourceListSize;
    const char* data;
    int size;
    const char* resourceName;
    const char* fileName;
};

// Lets GoogleTest print a parameter as its namespace name instead of as raw bytes.
void PrintTo (const ResourceNamespace& n, std::ostream* os)
{
    *os << n.name;
}

const ResourceNamespace resourceNamespaces[] = {
    { "ZelkorAssets",
      ZelkorAssets::getNamedResource,
      ZelkorAssets::getNamedResourceOriginalFilename,
      ZelkorAssets::namedResourceList,
      ZelkorAssets::originalFilenames,
      ZelkorAssets::namedResourceListSize,
      ZelkorAssets::logo_svg,
      ZelkorAssets::logo_svgSize,
      "logo_svg",
      "logo.svg" },
    { "ZelkorLicenses",
      ZelkorLicenses::getNamedResource,
      ZelkorLicenses::getNamedResourceOriginalFilename,
      ZelkorLicenses::namedResourceList,
      ZelkorLicenses::originalFilenames,
      ZelkorLicenses::namedResourceListSize,
      ZelkorLicenses::thirdpartylicenses_txt,
      ZelkorLicenses::thirdpartylicenses_txtSize,
      "thirdpartylicenses_txt",
      "third-party-licenses.txt" },
};

// Same 31-multiplier hash as the given name: raising one byte by 1 and
// lowering the next by 31 leaves the sum unchanged.
std::string hashTwinOf (std::string name)
{
    // Needs a name of at least two characters. For "logo_svg" this gives "mPgo_svg", since 'l' + 1
    // is 'm' and 'o' - 31 is 'P'.
    name[0] = (char) (name[0] + 1);
    name[1] = (char) (name[1] - 31);
    return name;
}

class ResourceLookup : public testing::TestWithParam<ResourceNamespace>
{
};

TEST_P (ResourceLookup, ListsOneResourceUnderItsNameAndFileName)
{
    const auto& resources = GetParam();

    // ASSERT rather than EXPECT, because the two index-0 reads below would run past an empty list.
    ASSERT_EQ (resources.namedResourceListSize, 1);
    EXPECT_STREQ (resources.namedResourceList[0], resources.resourceName);
    EXPECT_STREQ (resources.originalFilenames[0], resources.fileName);
}

TEST_P (ResourceLookup, DataIsTheFileFollowedByATerminatingZero)
{
    const auto& resources = GetParam();

    ASSERT_GT (resources.size, 0);
    // Both files are text: the first zero byte is the terminator, just past the size.
    EXPECT_EQ (std::strlen (resources.data), (size_t) resources.size);
}

TEST_P (ResourceLookup, FindsTheResourceByName)
{
    const auto& resources = GetParam();
    // Starts at -1 so the check below can see that the lookup wrote the size.
    int size = -1;

    EXPECT_EQ (resources.getNamedResource (resources.resourceName, size), resources.data);
    EXPECT_EQ (size, resources.size);
    EXPECT_STREQ (resources.getOriginalFilename (resources.resourceName), resources.fileName);
}

TEST_P (ResourceLookup, UnknownNamesFindNothing)
{
    const auto& resources = GetParam();
    const auto otherName = std::string (resources.resourceName) + "x";

    // Covers null, the empty string, a name one character longer, and the file name, which is not
    // a resource name. Each miss must also reset size to 0.
    for (const char* name : { (const char*) nullptr, "", otherName.c_str(), resources.fileName })
    {
        int size = -1;
        EXPECT_EQ (resources.getNamedResource (name, size), nullptr) << (name != nullptr ? name : "null");
        EXPECT_EQ (size, 0);
    }

    // The filename lookup is only given the three non-null misses, never null.
    for (const char* name : { otherName.c_str(), resources.fileName, "" })
        EXPECT_EQ (resources.getOriginalFilename (name), nullptr) << name;
}

TEST_P (ResourceLookup, DataLookupGoesByHashAndFileNameLookupByExactName)
{
    const auto& resources = GetParam();
    // A different string whose 31-multiplier hash equals that of the real name.
    const auto twin = hashTwinOf (resources.resourceName);
    int size = -1;

    // The data lookup accepts the twin, so it compares hashes only.
    EXPECT_EQ (resources.getNamedResource (twin.c_str(), size), resources.data);
    EXPECT_EQ (size, resources.size);
    // The filename lookup rejects the same twin, so it compares the name itself.
    EXPECT_EQ (resources.getOriginalFilename (twin.c_str()), nullptr);
}

// The name generator makes the namespace name the test suffix, as in
// FindsTheResourceByName/ZelkorAssets.
INSTANTIATE_TEST_SUITE_P (Resources,
                          ResourceLookup,
                          testing::ValuesIn (resourceNamespaces),
                          [] (const testing::TestParamInfo<ResourceNamespace>& namespaceInfo) { return std::string (namespaceInfo.param.name); });

TEST (ResourcesLogo, IsTheWordmarkDrawingOfTwoBlackPathsInOneGroup)
{
    // Parses only logo_svgSize bytes, so the trailing zero is not part of the XML.
    const auto svg = juce::parseXML (juce::String::fromUTF8 (ZelkorAssets::logo_svg, ZelkorAssets::logo_svgSize));
    ASSERT_NE (svg, nullptr);

    EXPECT_TRUE (svg->hasTagName ("svg"));
    EXPECT_EQ (svg->getStringAttribute ("width"), "1000");
    EXPECT_EQ (svg->getStringAttribute ("height"), "300");
    EXPECT_EQ (svg->getStringAttribute ("viewBox"), "0 0 264.58333 79.375");

    auto* group = svg->getChildByName ("g");
    ASSERT_NE (group, nullptr);
    EXPECT_TRUE (group->getStringAttribute ("transform").isNotEmpty());
    // A title element may sit beside the group; apart from that, the group must be the svg's only
    // child.
    EXPECT_EQ (svg->getNumChildElements() - (svg->getChildByName ("title") != nullptr ? 1 : 0), 1);

    ASSERT_EQ (group->getNumChildElements(), 2);

    for (auto* path : group->getChildIterator())
    {
        EXPECT_TRUE (path->hasTagName ("path"));
        EXPECT_EQ (path->getStringAttribute ("fill"), "#000000");
        EXPECT_TRUE (path->getStringAttribute ("d").isNotEmpty());
    }

    // The wordmark must come from the two paths alone, so no text element may appear anywhere in
    // the file.
    EXPECT_FALSE (juce::String (ZelkorAssets::logo_svg).contains ("<text"));
}

TEST (ResourcesLicenses, AreAHeadingAnIntroductionAndOneFramedSectionPerLibrary)
{
    ASSERT_TRUE (juce::CharPointer_UTF8::isValidString (ZelkorLicenses::thirdpartylicenses_txt, ZelkorLicenses::thirdpartylicenses_txtSize));

    juce::StringArray lines;
    lines.addLines (juce::String::fromUTF8 (ZelkorLicenses::thirdpartylicenses_txt, ZelkorLicenses::thirdpartylicenses_txtSize));

    ASSERT_GT (lines.size(), 3);
    EXPECT_EQ (lines[0], "THIRD-PARTY LICENSES");
    EXPECT_TRUE (lines[1].isEmpty());
    EXPECT_TRUE (lines[2].endsWithChar ('.'));
    EXPECT_TRUE (lines[3].isEmpty());

    const juce::String rule = juce::String::repeatedString ("=", 40);
    juce::StringArray sections;
    juce::Array<int> bodyLines;

    ASSERT_EQ (lines[4], rule);

    for (int i = 4; i < lines.size(); ++i)
    {
        if (lines[i] != rule)
        {
            // Blank lines count as body lines too.
            ++bodyLines.getReference (bodyLines.size() - 1);
            continue;
        }

        ASSERT_LT (i + 2, lines.size());
        ASSERT_EQ (lines[i + 2], rule) << "section opened at line " << i + 1 << " is not framed";
        sections.add (lines[i + 1]);
        bodyLines.add (0);
        // Skips the title and the closing rule; with the loop's ++i, the scan resumes just after
        // the frame.
        i += 2;
    }

    const juce::StringArray expected { "JUCE", "Steinberg VST3 SDK", "PreSonus Plug-In Extensions", "FreeType",
                                       "libpng", "Independent JPEG Group", "zlib", "Expat" };
    EXPECT_EQ (sections.joinIntoString (" | "), expected.joinIntoString (" | "));

    // Each section needs more than five body lines, so a framed title with almost no licence text
    // fails.
    for (int i = 0; i < sections.size(); ++i)
        EXPECT_GT (bodyLines[i], 5) << sections[i].toStdString();
}
} // namespace
