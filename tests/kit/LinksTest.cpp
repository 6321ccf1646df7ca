#include "LookAndFeel.h"
#include "Palette.h"
#include "TextLink.h"
#include "WebLink.h"
#include "../support/ComponentProbe.h"

#include <gtest/gtest.h>

using zelkor::Palette;

TEST (TextLink, ReleaseInsideDropsTheHighlightAndClicks)
{
    zelkor::TextLink link ("Licenses");
    link.setSize (60, 20);
    int clicks = 0;
    link.onClick = [&]
    {
        EXPECT_EQ (link.hover.value, 0.0f) << "the highlight drops before the callback";
        ++clicks;
    };

    link.mouseEnter (probe::mouseAt (link, 5.0f, 5.0f));
    link.hover.value = 1.0f;
    link.mouseUp (probe::mouseAt (link, 59.5f, 19.5f));

    EXPECT_EQ (clicks, 1);
    EXPECT_FALSE (link.hover.target);
}

TEST (TextLink, ReleaseOutsideDoesNothing)
{
    zelkor::TextLink link ("Back");
    link.setSize (40, 22);
    int clicks = 0;
    link.onClick = [&] { ++clicks; };
    link.mouseEnter (probe::mouseAt (link, 5.0f, 5.0f));

    for (const auto& [x, y] : { std::pair { 40.0f, 5.0f }, { 5.0f, 22.0f }, { -0.5f, 5.0f }, { 5.0f, -0.5f } })
        link.mouseUp (probe::mouseAt (link, x, y));

    EXPECT_EQ (clicks, 0);
    EXPECT_TRUE (link.hover.target);
}

TEST (TextLink, IsAnAccessibleHandCursorLink)
{
    zelkor::TextLink link ("Back");
    EXPECT_EQ (link.getTitle(), "Back");
    EXPECT_EQ (link.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
}

TEST (TextLink, DrawsItsTextCentredAndTintsOnHover)
{
    zelkor::TextLink link ("Licenses");
    link.setSize (100, 20);
    zelkor::LookAndFeel lookAndFeel;
    lookAndFeel.hueProvider = [] { return 0.0f; };
    link.setLookAndFeel (&lookAndFeel);

    auto image = probe::render (link, 2.0f);
    const auto ink = probe::inkBounds (image, image.getBounds());
    EXPECT_NEAR (ink.toFloat().getCentreX(), 100.0f, 3.0f);
    EXPECT_NEAR (ink.toFloat().getCentreY(), 20.0f, 4.0f);
    EXPECT_NEAR ((float) ink.getWidth(), 2.0f * zelkor::TextLink::textWidth ("Licenses"), 6.0f);
    EXPECT_GT (probe::countNear (image, image.getBounds(), Palette::text), 0);

    link.hover.value = 1.0f;
    image = probe::render (link, 2.0f);
    link.setLookAndFeel (nullptr);

    EXPECT_GT (probe::countNear (image, image.getBounds(), lookAndFeel.accent(), 10), 0);
    EXPECT_EQ (probe::countNear (image, image.getBounds(), Palette::text, 10), 0);
}

TEST (WebLink, ShowsTheAddressAfterTheSchemeWithoutTrailingSlashes)
{
    const std::pair<const char*, const char*> cases[] {
        { "https://zelkor-vantry.example/tools/highpass/", "zelkor-vantry.example/tools/highpass" },
        { "http://host.example//", "host.example" },
        { "https://a.example/x://y/", "a.example/x://y" },
        { "zelkor-vantry.example/tools/", "" },
        { "", "" },
    };

    for (const auto& [url, shown] : cases)
        EXPECT_EQ (zelkor::WebLink (url).shownText(), shown) << url;
}

class WebLinkTest : public testing::Test
{
protected:
    WebLinkTest()
    {
        host.setBounds (100, 100, 300, 40);
        host.addAndMakeVisible (link);
        link.setBounds (10, 10, 240, 20);
        link.onOpen = [this] (const juce::String& url) { opened.add (url); };
    }

    juce::Component host;
    zelkor::WebLink link { "https://zelkor-vantry.example/tools/highpass/" };
    probe::OnDesktop window { host };
    juce::StringArray opened;
};

TEST_F (WebLinkTest, ReleaseInsideOpensTheFullAddressOnce)
{
    link.hover.setTarget (true);
    link.mouseUp (probe::mouseAt (link, 120.0f, 10.0f));

    EXPECT_EQ (opened, juce::StringArray ("https://zelkor-vantry.example/tools/highpass/"));
    EXPECT_TRUE (link.hover.target) << "the web link keeps its highlight";
}

TEST_F (WebLinkTest, ReleaseOutsideOpensNothing)
{
    for (const auto& [x, y] : { std::pair { 240.0f, 10.0f }, { 120.0f, 20.0f }, { -1.0f, 10.0f } })
        link.mouseUp (probe::mouseAt (link, x, y));

    EXPECT_TRUE (opened.isEmpty());
}

TEST_F (WebLinkTest, IsAnAccessibleHandCursorLinkWithHover)
{
    EXPECT_EQ (link.getTitle(), "https://zelkor-vantry.example/tools/highpass/");
    EXPECT_EQ (link.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));

    link.mouseEnter (probe::mouseAt (link, 5.0f, 5.0f));
    EXPECT_TRUE (link.hover.target);
    link.mouseExit (probe::mouseAt (link, -5.0f, 5.0f));
    EXPECT_FALSE (link.hover.target);
}

TEST_F (WebLinkTest, DrawsTheShownTextAsWideAsMeasured)
{
    const auto image = probe::render (link, 2.0f);
    const auto ink = probe::inkBounds (image, image.getBounds());
    const auto measured = zelkor::TextLink::textWidth (link.shownText());

    EXPECT_NEAR ((float) ink.getWidth() / 2.0f, measured, 3.0f);
    EXPECT_NEAR (ink.toFloat().getCentreX() / 2.0f, 120.0f, 1.5f);
    EXPECT_GT (probe::countNear (image, image.getBounds(), Palette::text), 0);
}
