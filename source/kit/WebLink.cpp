/*
 * Shows a web address as a hover-tinted link drawn by TextLink's painter. A release inside it
 * hands the full address to onOpen, or to the system browser when onOpen is not set.
 */
#include "WebLink.h"

#include "TextLink.h"

namespace zelkor
{
WebLink::WebLink (juce::String address)
    : url (std::move (address))
{
    hover.onChange = [this] { repaint(); };
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setTitle (url);
}

void WebLink::mouseEnter (const juce::MouseEvent&)
{
    hover.setTarget (true);
}

void WebLink::mouseExit (const juce::MouseEvent&)
{
    hover.setTarget (false);
}

void WebLink::mouseUp (const juce::MouseEvent& event)
{
    // A release after dragging off the link opens nothing.
    if (! contains (event.getPosition().toFloat()))
        return;

    if (onOpen)
        onOpen (url);
    else
        juce::URL (url).launchInDefaultBrowser();
}

void WebLink::paint (juce::Graphics& g)
{
    TextLink::paintText (g, *this, shownText(), hover.value);
}

juce::String WebLink::shownText() const
{
    // An address without "://" shows as empty text.
    return url.fromFirstOccurrenceOf ("://", false, false).trimCharactersAtEnd ("/");
}
} // namespace zelkor
