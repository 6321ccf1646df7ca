#include "AboutPanel.h"

#include "Fonts.h"
#include "Palette.h"

namespace zelkor
{
namespace
{
constexpr int logoRow = 92;
constexpr int logoHeight = 64;
constexpr int titleRow = 24;
constexpr int versionRow = 22;
constexpr int webLinkRow = 20;
constexpr int gapRow = 14;
constexpr int dependencyRow = 19;
constexpr int licensesRow = 30;
constexpr int linkHeight = 20;
constexpr int hintHeight = 36;
} // namespace

AboutPanel::AboutPanel (Info aboutInfo)
    : info (std::move (aboutInfo)),
      logo (Palette::text),
      webLink (info.url),
      licensesLink ("Licenses")
{
    setWantsKeyboardFocus (true);
    setVisible (false);
    addAndMakeVisible (logo);

    webLink.setComponentID ("webLink");
    addChildComponent (webLink);
    webLink.setVisible (info.url.isNotEmpty());

    if (info.licenses.isEmpty())
        return;

    licensesLink.setComponentID ("licensesLink");
    licensesLink.onClick = [this] { licenses->open(); };
    addAndMakeVisible (licensesLink);

    licenses = std::make_unique<LicensesView> (info.licenses);
    licenses->setComponentID ("licensesView");
    // Escape must keep working once the view has closed.
    licenses->onClose = [this]
    {
        if (isShowing())
            grabKeyboardFocus();
    };
    addChildComponent (*licenses);
}

bool AboutPanel::showsHeading() const
{
    return info.dependenciesHeading.isNotEmpty() && ! info.dependencies.isEmpty();
}

juce::Rectangle<int> AboutPanel::contentBlock() const
{
    const auto dependencyRows = info.dependencies.size() + (showsHeading() ? 1 : 0);
    const auto height = logoRow + titleRow + versionRow + gapRow
                        + (info.url.isNotEmpty() ? webLinkRow : 0)
                        + (info.licenses.isNotEmpty() ? licensesRow : 0)
                        + dependencyRow * dependencyRows;

    return { 0, (getHeight() - height) / 2, getWidth(), height };
}

void AboutPanel::resized()
{
    const auto width = getWidth();
    const auto block = contentBlock();
    const auto top = block.getY();

    const auto art = logo.artBounds;
    const auto logoWidth = art.getHeight() > 0.0f ? juce::roundToInt ((float) logoHeight * art.getWidth() / art.getHeight()) : 0;
    logo.setBounds ((width - logoWidth) / 2, top, logoWidth, logoHeight);

    const auto webWidth = juce::roundToInt (TextLink::textWidth (webLink.shownText())) + 2;
    webLink.setBounds ((width - webWidth) / 2, top + logoRow + titleRow + versionRow, webWidth, linkHeight);

    if (licenses == nullptr)
        return;

    const auto licensesWidth = juce::roundToInt (TextLink::textWidth (licensesLink.text)) + 12;
    licensesLink.setBounds ((width - licensesWidth) / 2, block.getBottom() - linkHeight, licensesWidth, linkHeight);
    licenses->setBounds (getLocalBounds());
}

void AboutPanel::paint (juce::Graphics& g)
{
    g.fillAll (Palette::background);

    auto content = contentBlock();
    const auto drawRow = [&g, &content] (const juce::String& text, int rowHeight)
    {
        g.drawText (text, content.removeFromTop (rowHeight), juce::Justification::centred, true);
    };

    content.removeFromTop (logoRow);

    g.setColour (Palette::strong);
    g.setFont (Fonts::medium (18.0f).withExtraKerningFactor (0.14f));
    drawRow (info.title, titleRow);

    g.setColour (Palette::text);
    g.setFont (Fonts::regular (13.0f));
    drawRow ("Version " + info.version, versionRow);

    if (info.url.isNotEmpty())
        content.removeFromTop (webLinkRow);

    content.removeFromTop (gapRow);

    if (showsHeading())
        drawRow (info.dependenciesHeading, dependencyRow);

    g.setColour (Palette::muted);

    for (const auto& dependency : info.dependencies)
        drawRow (dependency, dependencyRow);

    const auto hint = juce::jmin (getHeight(), hintHeight);
    g.setColour (Palette::muted.withMultipliedAlpha (0.7f));
    g.setFont (Fonts::regular (10.0f).withExtraKerningFactor (0.08f));
    g.drawText ("click anywhere to close", getLocalBounds().removeFromBottom (hint), juce::Justification::centred, true);
}

void AboutPanel::mouseUp (const juce::MouseEvent&)
{
    setVisible (false);
}

bool AboutPanel::keyPressed (const juce::KeyPress& key)
{
    if (! key.isKeyCode (juce::KeyPress::escapeKey) || key.getModifiers().isAnyModifierKeyDown())
        return false;

    setVisible (false);
    return true;
}
} // namespace zelkor
