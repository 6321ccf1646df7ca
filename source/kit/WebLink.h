#pragma once

#include "HoverFade.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace zelkor
{
/** A clickable web address that opens in the system's browser. */
class WebLink : public juce::Component
{
public:
    explicit WebLink (juce::String url);
    ~WebLink() override = default;

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;

    /** The address as shown: what follows the first "://", without trailing slashes. */
    juce::String shownText() const;

    /** When set, receives the address instead of the browser opening it. */
    std::function<void (const juce::String&)> onOpen;
    juce::String url;
    HoverFade hover;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WebLink)
};
} // namespace zelkor
