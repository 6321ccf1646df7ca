/*
 * Checks two link components. TextLink is a centred clickable label whose hover fade tints its
 * text toward the accent. WebLink shows a URL without its scheme and trailing slashes, but passes
 * the full URL to onOpen. TextLink gets synthetic events sent straight to its handlers, while
 * WebLink is driven by DesktopMouse on a real window. Both are rendered at 2x to check where the
 * ink falls and how wide it is.
 */
#include "LookAndFeel.h"
#include "Palette.h"
#include "TextLink.h"
#include "WebLink.h"
#include "support/Pixels.h"
#include "support/DesktopMouse.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

using zelkor::Palette;
using testsupport::countLike;
using testsupport::DesktopMouse;
using testsupport::inkBounds;
using testsupport::mouseEventAt;
using testsupport::renderOver;

TEST (TextLink, ReleaseInsideDropsTheHighlightAndClicks)
{
    zelkor::TextLink link ("Licenses");
    link.setSize (60, 20);
    int clicks = 0;
    link.onClick = [&]
    {
        // Checking inside the callback fixes the order: a click first drops the highlight to 0 and
        // switches the target off, then calls onClick.
        EXPECT_EQ (link.hover.value, 0.0f) << "the highlight drops before the callback";
        ++clicks;
    };

    link.mouseEnter (mouseEventAt (link, 5.0f, 5.0f));
    // The value is forced to 1 so the drop to 0 shows. The release at (59.5, 19.5) is the last
    // half pixel inside the 60 x 20 link.
    link.hover.value = 1.0f;
    link.mouseUp (mouseEventAt (link, 59.5f, 19.5f));

    EXPECT_EQ (clicks, 1);
    EXPECT_FALSE (link.hover.target);
}

TEST (TextLink, ReleaseOutsideDoesNothing)
{
    zelkor::TextLink link ("Back");
    link.setSize (40, 22);
    int clicks = 0;
    link.onClick = [&] { ++clicks; };
    link.mouseEnter (mouseEventAt (link, 5.0f, 5.0f));

    // (40, 5) and (5, 22) lie on the right and bottom edges, which count as outside, and the
    // negative half pixels lie just left of and above the link. None may click or end the hover.
    for (const auto& [x, y] : { std::pair { 40.0f, 5.0f }, { 5.0f, 22.0f }, { -0.5f, 5.0f }, { 5.0f, -0.5f } })
        link.mouseUp (mouseEventAt (link, x, y));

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

    auto image = renderOver (link, Palette::background, 2.0f);
    const auto ink = inkBounds (image, image.getBounds(), Palette::background);
    // At scale 2 the 100 x 20 link's centre (50, 10) is (100, 20) in the image, and the ink is
    // about twice the measured text width.
    EXPECT_NEAR (ink.toFloat().getCentreX(), 100.0f, 3.0f);
    EXPECT_NEAR (ink.toFloat().getCentreY(), 20.0f, 4.0f);
    EXPECT_NEAR ((float) ink.getWidth(), 2.0f * zelkor::TextLink::textWidth ("Licenses"), 6.0f);
    EXPECT_GT (countLike (image, image.getBounds(), Palette::text), 0);

    link.hover.value = 1.0f;
    image = renderOver (link, Palette::background, 2.0f);
    link.setLookAndFeel (nullptr);

    // With hover at 1, the text takes the hue-0 accent, and no pixel stays within tolerance 10 of
    // the normal text colour.
    EXPECT_GT (countLike (image, image.getBounds(), lookAndFeel.accent(), 10), 0);
    EXPECT_EQ (countLike (image, image.getBounds(), Palette::text, 10), 0);
}

TEST (WebLink, ShowsTheAddressAfterTheSchemeWithoutTrailingSlashes)
{
    // The scheme is cut at the first "://" only, so a later one stays, and all trailing slashes
    // go. A string without a scheme, like an empty one, shows nothing.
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
    // The link spans 240 pixels from x 10, and onOpen records each URL it is given.
    WebLinkTest()
    {
        host.setSize (300, 40);
        host.addAndMakeVisible (link);
        link.setBounds (10, 10, 240, 20);
        link.onOpen = [this] (const juce::String& url) { opened.add (url); };
    }

    juce::Component host;
    zelkor::WebLink link { "https://zelkor-vantry.example/tools/highpass/" };
    juce::StringArray opened;
};

// The link spans x 10..250, y 10..30 of its window.
const juce::Point<float> onLink { 130.0f, 20.0f };

TEST_F (WebLinkTest, ClickOpensTheFullAddressOnceAndKeepsTheHighlight)
{
    DesktopMouse mouse (host);
    mouse.click (onLink);

    EXPECT_EQ (opened, juce::StringArray ("https://zelkor-vantry.example/tools/highpass/"));
    // Unlike TextLink, a WebLink click leaves the hover target on.
    EXPECT_TRUE (link.hover.target);
}

TEST_F (WebLinkTest, ReleaseOutsideAfterPressingInsideOpensNothing)
{
    DesktopMouse mouse (host);

    // (250, 20) and (130, 30) lie on the right and bottom edges, which count as outside, and (5,
    // 20) is left of the link.
    for (const auto outside : { juce::Point<float> (250.0f, 20.0f), { 130.0f, 30.0f }, { 5.0f, 20.0f } })
    {
        mouse.pause();
        mouse.press (onLink);
        mouse.dragTo (outside);
        mouse.release (outside);
    }

    EXPECT_TRUE (opened.isEmpty());
}

TEST_F (WebLinkTest, IsAnAccessibleHandCursorLinkWithHover)
{
    EXPECT_EQ (link.getTitle(), "https://zelkor-vantry.example/tools/highpass/");
    EXPECT_EQ (link.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));

    DesktopMouse mouse (host);
    mouse.moveTo (onLink);
    EXPECT_TRUE (link.hover.target);
    mouse.moveTo ({ 5.0f, 5.0f });
    EXPECT_FALSE (link.hover.target);
}

TEST_F (WebLinkTest, DrawsTheShownTextAsWideAsMeasured)
{
    const auto image = renderOver (link, Palette::background, 2.0f);
    const auto ink = inkBounds (image, image.getBounds(), Palette::background);
    const auto measured = zelkor::TextLink::textWidth (link.shownText());

    // Ink is measured in 2x image pixels, so halving gives logical pixels. The text is centred at
    // x 120, the middle of the link's own 240-pixel width.
    EXPECT_NEAR ((float) ink.getWidth() / 2.0f, measured, 3.0f);
    EXPECT_NEAR (ink.toFloat().getCentreX() / 2.0f, 120.0f, 1.5f);
    EXPECT_GT (countLike (image, image.getBounds(), Palette::text), 0);
}
