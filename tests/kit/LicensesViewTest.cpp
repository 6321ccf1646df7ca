/*
 * Checks LicensesView, a page hidden by default that shows licence text in a read-only TextEditor.
 * The editor sits between a painted title header and a footer holding a Back TextLink. The
 * constructor's text enters the editor only on the first open, and each open scrolls back to the
 * top. Plain Escape and the Back link both hide the view and call onClose. Key handling consumes
 * command shortcuts and lets modified Escape and plain keys pass.
 */
#include "LicensesView.h"

#include "Palette.h"
#include "support/DesktopMouse.h"
#include "support/Pixels.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

using zelkor::Palette;
using testsupport::DesktopMouse;
using testsupport::countLike;
using testsupport::inkBounds;
using testsupport::mouseEventAt;
using testsupport::renderOver;

namespace
{
// 400 numbered lines, far taller than the 332-pixel editor area used below, so the editor must
// scroll.
juce::String longText()
{
    juce::String text;

    for (int line = 0; line < 400; ++line)
        text << "Line " << line << " of a licence text that is long enough to scroll.\n";

    return text;
}

// Finds the editor's own scrolling viewport among its children, or returns null if there is none.
juce::Viewport* viewportOf (juce::TextEditor& editor)
{
    for (auto* child : editor.getChildren())
        if (auto* viewport = dynamic_cast<juce::Viewport*> (child))
            return viewport;

    return nullptr;
}
} // namespace

TEST (LicensesView, StartsHiddenAndEmptyWithItsEditorConfigured)
{
    zelkor::LicensesView view ("licence");

    EXPECT_FALSE (view.isVisible());
    EXPECT_TRUE (view.getWantsKeyboardFocus());
    EXPECT_TRUE (view.editor.isEmpty()) << "the text enters on first opening";
    EXPECT_EQ (view.editor.getComponentID(), "licensesText");
    EXPECT_EQ (view.backLink.getComponentID(), "licensesBack");
    EXPECT_TRUE (view.editor.isMultiLine());
    EXPECT_TRUE (view.editor.isReadOnly());
    EXPECT_FALSE (view.editor.isCaretVisible());
    EXPECT_FALSE (view.editor.isPopupMenuEnabled());
    EXPECT_EQ (view.editor.findColour (juce::TextEditor::backgroundColourId), juce::Colours::transparentBlack);
    EXPECT_EQ (view.editor.findColour (juce::TextEditor::textColourId), Palette::text);

    auto* viewport = viewportOf (view.editor);
    ASSERT_NE (viewport, nullptr);
    EXPECT_EQ (viewport->getScrollBarThickness(), 8);
    EXPECT_EQ (viewport->getVerticalScrollBar().findColour (juce::ScrollBar::thumbColourId), Palette::muted);
}

TEST (LicensesView, LaysOutHeaderBodyAndFooter)
{
    struct Case
    {
        int width, height;
        juce::Rectangle<int> editor;
        int backY;
    };

    // header = min(H, 56), footer = min(H - header, 48), editor at most 600 wide with 20-pixel margins below 640.
    const Case cases[] {
        { 640, 436, { 20, 56, 600, 332 }, 56 + 332 + 13 },
        { 800, 436, { 100, 56, 600, 332 }, 401 },
        { 300, 200, { 20, 56, 260, 96 }, 56 + 96 + 13 },
        { 300, 80, { 20, 56, 260, 0 }, 56 + 1 },
        { 300, 40, { 20, 40, 260, 0 }, 40 - 11 },
    };

    // Tracing the formula: at 640 x 436 the header is 56, the footer 48 and the editor 436 - 104 =
    // 332 high. The 22-pixel link sits (48 - 22) / 2 = 13 into the footer, so at y 401. At 300 x
    // 80 the footer shrinks to 24, and the link sits one pixel into it. At 300 x 40 the header
    // takes all 40, the footer is 0, and the link rises 11 pixels to y 29.
    zelkor::LicensesView view ("licence");
    // The Back link is its text width, rounded, plus 12, centred horizontally and 22 high.
    const auto backWidth = juce::roundToInt (zelkor::TextLink::textWidth ("Back")) + 12;

    for (const auto& c : cases)
    {
        view.setSize (c.width, c.height);
        EXPECT_EQ (view.editor.getBounds(), c.editor) << c.width << " x " << c.height;
        EXPECT_EQ (view.backLink.getBounds(), juce::Rectangle<int> ((c.width - backWidth) / 2, c.backY, backWidth, 22));
    }
}

TEST (LicensesView, DrawsItsTitleInTheHeader)
{
    zelkor::LicensesView view ("licence");
    view.setSize (640, 436);
    // Children are removed, so the only ink is the title the view paints itself.
    view.removeChildComponent (&view.editor);
    view.removeChildComponent (&view.backLink);

    const auto image = renderOver (view, Palette::background, 2.0f);
    const auto title = inkBounds (image, image.getBounds(), Palette::background);

    ASSERT_FALSE (title.isEmpty());
    EXPECT_GT (countLike (image, title, Palette::strong), 0);
    // At scale 2 the header's middle (320, 28) maps to (640, 56), and the title must end above the
    // header's bottom at 112.
    EXPECT_NEAR (title.toFloat().getCentreX(), 640.0f, 3.0f);
    EXPECT_NEAR (title.toFloat().getCentreY(), 56.0f, 4.0f);
    EXPECT_LE (title.getBottom(), 112);
}

TEST (LicensesView, EscapeClosesButModifiedEscapeDoesNot)
{
    zelkor::LicensesView view ("licence");
    int closes = 0;
    view.onClose = [&] { ++closes; };

    // Where control is the command key, ctrlModifier also counts as command. That is why the
    // expected result asks isCommandDown rather than comparing with commandModifier.
    for (const auto mods : { juce::ModifierKeys::shiftModifier, juce::ModifierKeys::ctrlModifier, juce::ModifierKeys::altModifier, juce::ModifierKeys::commandModifier })
    {
        view.setVisible (true);
        // keyPressed returns true when the view used the key; false lets the key go on to the
        // parents.
        const auto used = view.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, mods, 0));
        EXPECT_TRUE (view.isVisible()) << mods;
        EXPECT_EQ (used, juce::ModifierKeys (mods).isCommandDown()) << "only command shortcuts stop at the view";
    }

    EXPECT_EQ (closes, 0);
    // Unmodified Escape is used, hides the view and calls onClose once.
    EXPECT_TRUE (view.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (view.isVisible());
    EXPECT_EQ (closes, 1);
}

TEST (LicensesView, SwallowsCommandShortcutsAndPassesOtherKeys)
{
    zelkor::LicensesView view ("licence");
    view.setVisible (true);

    EXPECT_TRUE (view.keyPressed (juce::KeyPress ('s', juce::ModifierKeys::commandModifier, 's')));
    EXPECT_TRUE (view.keyPressed (juce::KeyPress ('w', juce::ModifierKeys::commandModifier, 'w')));
    // Plain keys, with or without a character, are passed on.
    EXPECT_FALSE (view.keyPressed (juce::KeyPress ('x', {}, 'x')));
    EXPECT_FALSE (view.keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    EXPECT_TRUE (view.isVisible());
}

TEST (LicensesView, BackLinkClosesAndReports)
{
    zelkor::LicensesView view ("licence");
    view.setSize (640, 436);
    view.setVisible (true);
    int closes = 0;
    view.onClose = [&] { ++closes; };

    // A mouseUp at (5, 5) lies inside the link's bounds, so it counts as a click.
    view.backLink.mouseUp (mouseEventAt (view.backLink, 5.0f, 5.0f));

    EXPECT_FALSE (view.isVisible());
    EXPECT_EQ (closes, 1);
}

TEST (LicensesView, EveryOpeningStartsAtTheTopWithTheTextSetOnce)
{
    juce::Component host;
    host.setSize (640, 436);
    zelkor::LicensesView view (longText());
    host.addChildComponent (view);
    view.setBounds (host.getLocalBounds());
    DesktopMouse window (host);

    view.open();
    EXPECT_TRUE (view.isVisible());
    EXPECT_EQ (view.editor.getText(), longText());

    auto* viewport = viewportOf (view.editor);
    ASSERT_NE (viewport, nullptr);
    // Moving the caret to the end scrolls the viewport, so the text index under editor point (10,
    // 8) lies past the first line.
    view.editor.moveCaretToEnd();
    ASSERT_GT (viewport->getViewPositionY(), 0) << "the text must be long enough to scroll";
    ASSERT_GT (view.editor.getTextIndexAt (10, 8), longText().indexOfChar ('\n'));

    view.close();
    // Reopening must bring the first line back to the top and the caret to index 0.
    view.open();

    // What shows at the top of the editor is the first line again.
    const auto firstLineLength = longText().indexOfChar ('\n');
    EXPECT_LT (view.editor.getTextIndexAt (10, 8), firstLineLength);
    EXPECT_EQ (view.editor.getCaretPosition(), 0);
}

TEST (LicensesView, TextEntersTheEditorOnTheFirstOpeningOnly)
{
    zelkor::LicensesView view ("licence");
    view.open();
    // The text is changed after the first opening; if open set the text again, this change would
    // be lost.
    view.editor.setText ("kept", false);
    view.close();
    view.open();

    EXPECT_EQ (view.editor.getText(), "kept");
}
