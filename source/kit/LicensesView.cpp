#include "LicensesView.h"

#include "Fonts.h"
#include "Palette.h"

namespace zelkor
{
namespace
{
constexpr int headerHeight = 56;
constexpr int footerHeight = 48;
constexpr int backLinkHeight = 22;
constexpr int maxEditorSpan = 640;
constexpr int editorMargin = 20;
} // namespace

LicensesView::LicensesView (juce::String licensesText)
    : text (std::move (licensesText)),
      backLink ("Back")
{
    setWantsKeyboardFocus (true);
    configureEditor();

    backLink.setComponentID ("licensesBack");
    backLink.onClick = [this] { close(); };

    addAndMakeVisible (editor);
    addAndMakeVisible (backLink);
    setVisible (false);
}

void LicensesView::configureEditor()
{
    editor.setComponentID ("licensesText");
    editor.setMultiLine (true, true);
    editor.setReadOnly (true);
    editor.setCaretVisible (false);
    editor.setScrollbarsShown (true);
    editor.setScrollBarThickness (8);
    editor.setPopupMenuEnabled (false);
    editor.setFont (Fonts::regular (12.0f));

    for (auto id : { juce::TextEditor::backgroundColourId,
                     juce::TextEditor::outlineColourId,
                     juce::TextEditor::focusedOutlineColourId,
                     juce::TextEditor::shadowColourId })
        editor.setColour (id, juce::Colours::transparentBlack);

    editor.setColour (juce::TextEditor::textColourId, Palette::text);

    for (auto* child : editor.getChildren())
        if (auto* viewport = dynamic_cast<juce::Viewport*> (child))
            viewport->getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, Palette::muted);
}

void LicensesView::open()
{
    setVisible (true);
    toFront (false);

    // The text is long; it enters the editor only when someone first asks for it.
    if (editor.isEmpty())
        editor.setText (text, false);

    editor.moveCaretToTop (false);

    if (isShowing())
        editor.grabKeyboardFocus();
}

void LicensesView::close()
{
    setVisible (false);

    if (onClose)
        onClose();
}

void LicensesView::paint (juce::Graphics& g)
{
    g.fillAll (Palette::background);
    g.setColour (Palette::strong);
    g.setFont (Fonts::medium (14.5f).withExtraKerningFactor (0.16f));
    g.drawText ("LICENSES",
                juce::Rectangle<int> (0, 0, getWidth(), juce::jmin (getHeight(), headerHeight)),
                juce::Justification::centred,
                true);
}

bool LicensesView::keyPressed (const juce::KeyPress& key)
{
    if (key.isKeyCode (juce::KeyPress::escapeKey) && ! key.getModifiers().isAnyModifierKeyDown())
    {
        close();
        return true;
    }

    // Command shortcuts stop here; the text editor already took copy and select-all.
    return key.getModifiers().isCommandDown();
}

void LicensesView::resized()
{
    const auto header = juce::jmin (getHeight(), headerHeight);
    const auto footer = juce::jmin (getHeight() - header, footerHeight);
    const auto body = getHeight() - header - footer;

    const auto editorWidth = juce::jmin (getWidth(), maxEditorSpan) - 2 * editorMargin;
    editor.setBounds ((getWidth() - editorWidth) / 2, header, editorWidth, body);

    const auto backWidth = juce::roundToInt (TextLink::textWidth (backLink.text)) + 12;
    backLink.setBounds ((getWidth() - backWidth) / 2,
                        header + body + (footer - backLinkHeight) / 2,
                        backWidth,
                        backLinkHeight);
}
} // namespace zelkor
