#include "AboutPanel.h"

#include "BuildInfo.h"
#include "Palette.h"
#include "support/Pixels.h"
#include "support/DesktopMouse.h"

#include <ZelkorLicenses.h>
#include <gtest/gtest.h>

#include <optional>

using zelkor::AboutPanel;
using zelkor::Palette;
using testsupport::brightest;
using testsupport::DesktopMouse;
using testsupport::inkBounds;
using testsupport::looksLike;
using testsupport::renderOver;

namespace
{
AboutPanel::Info fullInfo()
{
    return { "HIGHPASS FILTER", "0.1.4", { "JUCE 7.0.5", "Steinberg VST3 SDK 3.7.2" }, "Dependencies:",
             "https://zelkor-vantry.example/tools/highpass/",
             juce::String::fromUTF8 (ZelkorLicenses::thirdpartylicenses_txt, ZelkorLicenses::thirdpartylicenses_txtSize) };
}

AboutPanel::Info without (juce::String AboutPanel::Info::*field)
{
    auto info = fullInfo();
    info.*field = {};
    return info;
}

AboutPanel::Info withoutDependencies()
{
    auto info = fullInfo();
    info.dependencies.clear();
    return info;
}

const juce::Colour hintColour = Palette::background.overlaidWith (Palette::muted.withMultipliedAlpha (0.7f));

juce::Rectangle<int> band (juce::Range<int> rows, float scale = 2.0f)
{
    return (juce::Rectangle<int> (0, rows.getStart(), 640, rows.getLength()).toFloat() * scale).toNearestInt();
}

/** The panel in a window, inside a host as the filter panel holds it, driven
    through the window's own mouse and key paths. */
class ShownPanel
{
public:
    explicit ShownPanel (AboutPanel::Info info) : panel (std::move (info))
    {
        host.setSize (640, 436);
        host.addChildComponent (panel);
        panel.setBounds (host.getLocalBounds());
        mouse.emplace (host);
    }

    void open()
    {
        panel.setVisible (true);
        panel.toFront (true);
        panel.grabKeyboardFocus();
    }

    /** Opens the panel, then its licenses view through the link. */
    void openLicenses()
    {
        open();
        click (panel.licensesLink);
    }

    void click (juce::Component& target)
    {
        mouse->pause();
        mouse->click (host.getLocalPoint (&target, target.getLocalBounds().getCentre().toFloat()));
    }

    bool press (const juce::KeyPress& key) { return host.getPeer()->handleKeyPress (key); }

    juce::Component host;
    AboutPanel panel;
    std::optional<DesktopMouse> mouse;
};
} // namespace

TEST (AboutPanel, StartsHiddenWithItsChildren)
{
    AboutPanel panel (fullInfo());

    EXPECT_FALSE (panel.isVisible());
    EXPECT_TRUE (panel.getWantsKeyboardFocus());
    EXPECT_EQ (panel.logo.getParentComponent(), &panel);
    EXPECT_TRUE (panel.logo.isVisible());
    EXPECT_EQ (panel.findChildWithID ("webLink"), &panel.webLink);
    EXPECT_TRUE (panel.webLink.isVisible());
    EXPECT_EQ (panel.webLink.url, fullInfo().url);
    EXPECT_EQ (panel.findChildWithID ("licensesLink"), &panel.licensesLink);
    EXPECT_TRUE (panel.licensesLink.isVisible());
    ASSERT_NE (panel.licenses, nullptr);
    EXPECT_EQ (panel.findChildWithID ("licensesView"), panel.licenses.get());
    EXPECT_FALSE (panel.licenses->isVisible());
    EXPECT_EQ (panel.licenses->text, fullInfo().licenses);
}

TEST (AboutPanel, WithoutAddressOrLicensesThoseChildrenAreAbsent)
{
    AboutPanel noUrl (without (&AboutPanel::Info::url));
    EXPECT_EQ (noUrl.webLink.getParentComponent(), &noUrl);
    EXPECT_FALSE (noUrl.webLink.isVisible());

    AboutPanel noLicenses (without (&AboutPanel::Info::licenses));
    EXPECT_EQ (noLicenses.licenses, nullptr);
    EXPECT_EQ (noLicenses.licensesLink.getParentComponent(), nullptr);
    EXPECT_EQ (noLicenses.findChildWithID ("licensesView"), nullptr);
}

TEST (AboutPanel, PlacesLogoAndLinksInTheCentredBlock)
{
    struct Case
    {
        const char* name;
        AboutPanel::Info info;
        int top, height;
    };

    // B = 152 + 20 with an address + 30 with licenses + 19 per dependency and heading.
    const Case cases[] {
        { "full", fullInfo(), 88, 259 },
        { "no address", without (&AboutPanel::Info::url), 98, 239 },
        { "no licenses", without (&AboutPanel::Info::licenses), 103, 229 },
        { "no dependencies", withoutDependencies(), 117, 202 },
        { "no heading", without (&AboutPanel::Info::dependenciesHeading), 98, 240 },
    };

    for (const auto& c : cases)
    {
        AboutPanel panel (c.info);
        panel.setSize (640, 436);
        EXPECT_EQ ((436 - c.height) / 2, c.top) << c.name;

        const auto art = panel.logo.artBounds;
        const auto logoWidth = juce::roundToInt (64.0f * art.getWidth() / art.getHeight());
        EXPECT_EQ (panel.logo.getBounds(), juce::Rectangle<int> ((640 - logoWidth) / 2, c.top, logoWidth, 64)) << c.name;

        const auto webWidth = juce::roundToInt (zelkor::TextLink::textWidth ("zelkor-vantry.example/tools/highpass")) + 2;
        if (c.info.url.isNotEmpty())
        {
            EXPECT_EQ (panel.webLink.getBounds(), juce::Rectangle<int> ((640 - webWidth) / 2, c.top + 138, webWidth, 20)) << c.name;
        }

        if (panel.licenses != nullptr)
        {
            const auto linkWidth = juce::roundToInt (zelkor::TextLink::textWidth ("Licenses")) + 12;
            EXPECT_EQ (panel.licensesLink.getBounds(), juce::Rectangle<int> ((640 - linkWidth) / 2, c.top + c.height - 20, linkWidth, 20)) << c.name;
            EXPECT_EQ (panel.licenses->getBounds(), panel.getLocalBounds()) << c.name;
        }
    }
}

TEST (AboutPanel, DrawsEachRowWhereTheDesignPutsIt)
{
    struct Case
    {
        const char* name;
        AboutPanel::Info info;
        int top; // title row, then version 24 below, web link 46 below when there is an address
        int dependencies; // heading row, then one row per dependency
        int end; // bottom of the content block
    };

    const Case cases[] {
        { "full", fullInfo(), 180, 260, 347 },
        { "no address", without (&AboutPanel::Info::url), 190, 250, 337 },
        { "no licenses", without (&AboutPanel::Info::licenses), 195, 275, 332 },
    };

    for (const auto& c : cases)
    {
        AboutPanel panel (c.info);
        panel.setSize (640, 436);
        const auto image = renderOver (panel, Palette::background, 2.0f);
        const auto rowColour = [&] (int y, int height) { return brightest (image, band ({ y, y + height }), Palette::background); };

        EXPECT_TRUE (looksLike (rowColour (c.top, 24), Palette::strong, 8)) << c.name;
        EXPECT_TRUE (looksLike (rowColour (c.top + 24, 22), Palette::text, 8)) << c.name;
        EXPECT_TRUE (looksLike (rowColour (c.dependencies, 19), Palette::text, 8)) << c.name;
        EXPECT_TRUE (looksLike (rowColour (c.dependencies + 19, 19), Palette::muted, 4)) << c.name;
        EXPECT_TRUE (looksLike (rowColour (c.dependencies + 38, 19), Palette::muted, 4)) << c.name;

        // Nothing but the logo above the title, nothing in the 14-pixel gap, nothing
        // between the block and the hint, and the hint in the bottom 36 pixels.
        const auto gap = c.dependencies - 14;
        EXPECT_TRUE (inkBounds (image, band ({ c.top - 28, c.top }), Palette::background, 0).isEmpty()) << c.name;
        EXPECT_TRUE (inkBounds (image, band ({ gap, gap + 14 }), Palette::background, 0).isEmpty()) << c.name;
        EXPECT_TRUE (inkBounds (image, band ({ c.end, 400 }), Palette::background, 0).isEmpty()) << c.name;
        EXPECT_TRUE (looksLike (rowColour (400, 36), hintColour, 4)) << c.name;
    }
}

TEST (AboutPanel, WithoutDependenciesNeitherHeadingNorRowsAreDrawn)
{
    AboutPanel panel (withoutDependencies());
    panel.setSize (640, 436);
    const auto image = renderOver (panel, Palette::background, 2.0f);

    // B = 202, top 117: the web link row ends at 275, the gap at 289, then the
    // licenses row whose link takes its last 20 pixels.
    EXPECT_TRUE (inkBounds (image, band ({ 275, 299 }), Palette::background, 0).isEmpty());
    EXPECT_FALSE (inkBounds (image, band ({ 299, 319 }), Palette::background).isEmpty());
}

TEST (AboutPanel, AShortPanelKeepsTheBlockCentredAndTheHintAtTheBottom)
{
    AboutPanel panel (withoutDependencies());
    panel.setSize (640, 160);
    const auto image = renderOver (panel, Palette::background, 2.0f);

    // top = (160 - 202) / 2 = -21: the title row spans 71..95, the web link
    // row ends at 137, the licenses link lies below the panel at 161.
    EXPECT_TRUE (looksLike (brightest (image, band ({ 71, 95 }), Palette::background), Palette::strong, 8));
    EXPECT_FALSE (looksLike (brightest (image, band ({ 0, 71 }), Palette::background), Palette::strong, 30));
    EXPECT_EQ (panel.licensesLink.getY(), -21 + 202 - 20);

    // The hint, centred in the bottom 36 pixels (124..160), is all that shows below the web link.
    EXPECT_TRUE (looksLike (brightest (image, band ({ 137, 160 }), Palette::background), hintColour, 4));
}

TEST (AboutPanel, EscapeWithoutModifiersHides)
{
    AboutPanel panel (fullInfo());

    for (const auto mods : { juce::ModifierKeys::shiftModifier, juce::ModifierKeys::ctrlModifier, juce::ModifierKeys::altModifier, juce::ModifierKeys::commandModifier })
    {
        panel.setVisible (true);
        EXPECT_FALSE (panel.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, mods, 0))) << mods;
        EXPECT_TRUE (panel.isVisible()) << mods;
    }

    EXPECT_FALSE (panel.keyPressed (juce::KeyPress ('q', {}, 'q')));
    EXPECT_TRUE (panel.isVisible());
    EXPECT_TRUE (panel.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (panel.isVisible());
}

TEST (AboutPanel, AClickOnTheBackgroundHides)
{
    ShownPanel shown (fullInfo());
    shown.open();

    shown.mouse->click ({ 30.0f, 30.0f });
    EXPECT_FALSE (shown.panel.isVisible());
}

TEST (AboutPanel, LicensesLinkOpensTheViewFocusedOnItsText)
{
    ShownPanel shown (fullInfo());
    auto& panel = shown.panel;
    shown.open();
    ASSERT_TRUE (panel.hasKeyboardFocus (false)) << "the test display must give windows the focus";

    shown.click (panel.licensesLink);

    ASSERT_TRUE (panel.licenses->isVisible());
    EXPECT_EQ (panel.getIndexOfChildComponent (panel.licenses.get()), panel.getNumChildComponents() - 1);
    EXPECT_EQ (panel.licenses->editor.getText(), fullInfo().licenses);
    EXPECT_TRUE (panel.licenses->editor.hasKeyboardFocus (false));
}

TEST (AboutPanel, CommandShortcutsInTheLicensesViewActOnTheTextOrStopThere)
{
    ShownPanel shown (fullInfo());
    auto& panel = shown.panel;
    shown.openLicenses();
    ASSERT_TRUE (panel.licenses->editor.hasKeyboardFocus (false));
    const auto text = fullInfo().licenses;

    EXPECT_TRUE (shown.press (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 'a')));
    EXPECT_EQ (panel.licenses->editor.getHighlightedRegion(), juce::Range<int> (0, text.length()));

    juce::SystemClipboard::copyTextToClipboard ("before");
    EXPECT_TRUE (shown.press (juce::KeyPress ('c', juce::ModifierKeys::commandModifier, 'c')));
    EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), text);

    EXPECT_TRUE (shown.press (juce::KeyPress ('s', juce::ModifierKeys::commandModifier, 's')));
    EXPECT_FALSE (shown.press (juce::KeyPress ('x', {}, 'x')));
    EXPECT_EQ (panel.licenses->editor.getText(), text) << "the text is read-only";
    EXPECT_TRUE (panel.licenses->isVisible());
    EXPECT_TRUE (panel.isVisible());

    // Shift+Escape closes nothing, Escape closes the view, then the panel.
    EXPECT_FALSE (shown.press (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE (panel.licenses->isVisible());
    EXPECT_TRUE (shown.press (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (panel.licenses->isVisible());
    EXPECT_TRUE (panel.hasKeyboardFocus (false)) << "the panel takes the focus back";
    EXPECT_TRUE (shown.press (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (panel.isVisible());
}

TEST (AboutPanel, BackLinkHandsTheFocusBackToThePanel)
{
    ShownPanel shown (fullInfo());
    auto& panel = shown.panel;
    shown.openLicenses();
    ASSERT_TRUE (panel.licenses->editor.hasKeyboardFocus (false));

    shown.click (panel.licenses->backLink);

    EXPECT_FALSE (panel.licenses->isVisible());
    EXPECT_TRUE (panel.isVisible());
    EXPECT_TRUE (panel.hasKeyboardFocus (false));
}

TEST (AboutPanel, WebLinkOpensTheProductPage)
{
    ShownPanel shown (fullInfo());
    auto& link = shown.panel.webLink;
    shown.open();
    juce::StringArray opened;
    link.onOpen = [&] (const juce::String& url) { opened.add (url); };

    shown.click (link);

    EXPECT_EQ (opened, juce::StringArray (fullInfo().url));
    EXPECT_TRUE (shown.panel.isVisible()) << "a click on a link is not a click on the background";
}

TEST (AboutPanel, RendersTheDocumentationImageAtTwiceTheDesignSize)
{
    auto info = fullInfo();
    info.dependencies = buildinfo::dependencies();
    info.url = buildinfo::productUrl();
    AboutPanel panel (std::move (info));
    panel.setSize (640, 436);

    const auto image = renderOver (panel, Palette::background, 2.0f);
    testsupport::saveForInspection (image, "about-panel.png");
    const auto file = juce::File (HPF_TEST_OUTPUT_DIR).getChildFile ("about-panel.png");

    const auto reloaded = juce::ImageFileFormat::loadFrom (file);
    EXPECT_EQ (reloaded.getWidth(), 1280);
    EXPECT_EQ (reloaded.getHeight(), 872);
}
