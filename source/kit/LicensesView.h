#pragma once

#include "TextLink.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace zelkor
{
/** An overlay showing the licenses text read-only and scrollable, with a
    "Back" link. It starts hidden and fills its text editor on first opening. */
class LicensesView : public juce::Component
{
public:
    explicit LicensesView (juce::String text);
    ~LicensesView() override = default;

    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

    /** Shows the view at the top of the text, focused when it is on screen. */
    void open();

    /** Hides the view and tells onClose. */
    void close();

    /** Called after the view has hidden itself. */
    std::function<void()> onClose;
    juce::String text;
    juce::TextEditor editor;
    TextLink backLink;

private:
    void configureEditor();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LicensesView)
};
} // namespace zelkor
