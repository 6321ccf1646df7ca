#pragma once

#include "LicensesView.h"
#include "Logo.h"
#include "TextLink.h"
#include "WebLink.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace zelkor
{
/** An overlay with the wordmark, title, version, product page link,
    dependencies and a link to the licenses view. A click on its background or
    Escape hides it; it starts hidden.
*/
class AboutPanel : public juce::Component
{
public:
    /** What the panel shows. */
    struct Info
    {
        juce::String title;
        juce::String version;
        juce::StringArray dependencies;
        juce::String dependenciesHeading;
        /** Product page address; empty for no web link. */
        juce::String url;
        /** Full licenses text; empty for no licenses link and view. */
        juce::String licenses;
    };

    explicit AboutPanel (Info info);
    ~AboutPanel() override = default;

    void mouseUp (const juce::MouseEvent& event) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;

    Info info;
    Logo logo;
    WebLink webLink;
    TextLink licensesLink;
    std::unique_ptr<LicensesView> licenses;

private:
    bool showsHeading() const;
    /** The rows from the logo to the licenses link, centred vertically across the full width. */
    juce::Rectangle<int> contentBlock() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutPanel)
};
} // namespace zelkor
