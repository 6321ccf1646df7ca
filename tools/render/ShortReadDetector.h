#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** Passes everything through to another stream and remembers whether a read
    returned fewer bytes than asked for. Audio readers fill such gaps with
    silence; while samples are read, a short read means that the file ends before
    the data its header announces.
*/
class ShortReadDetector final : public juce::InputStream
{
public:
    explicit ShortReadDetector (std::unique_ptr<juce::InputStream> source);

    bool hadShortRead() const noexcept { return shortRead; }

    /** Forgets earlier short reads, such as those of a reader probing the header. */
    void reset() noexcept { shortRead = false; }

    juce::int64 getTotalLength() override;
    bool isExhausted() override;
    int read (void* destBuffer, int maxBytesToRead) override;
    juce::int64 getPosition() override;
    bool setPosition (juce::int64 newPosition) override;

private:
    std::unique_ptr<juce::InputStream> source;
    bool shortRead = false;
};
