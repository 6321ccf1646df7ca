/*
 * Forwards each overridden InputStream call to the owned source stream; read also sets the flag
 * whenever fewer bytes arrive than were requested, and the flag stays set until reset.
 */
#include "ShortReadDetector.h"

ShortReadDetector::ShortReadDetector (std::unique_ptr<juce::InputStream> sourceStream)
    : source (std::move (sourceStream))
{
}

juce::int64 ShortReadDetector::getTotalLength()
{
    return source->getTotalLength();
}

bool ShortReadDetector::isExhausted()
{
    return source->isExhausted();
}

int ShortReadDetector::read (void* destBuffer, int maxBytesToRead)
{
    const auto bytesRead = source->read (destBuffer, maxBytesToRead);

    if (bytesRead < maxBytesToRead)
        shortRead = true;

    return bytesRead;
}

juce::int64 ShortReadDetector::getPosition()
{
    return source->getPosition();
}

bool ShortReadDetector::setPosition (juce::int64 newPosition)
{
    return source->setPosition (newPosition);
}
