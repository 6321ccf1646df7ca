#pragma once

#include "ShortReadDetector.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>

/** The audio file to render: a mono or stereo WAV or AIFF file whose name says
    what it holds, opened and checked before anything is written.
*/
class AudioInput
{
public:
    /** Opens the file; a failure says in one line what is wrong with it. */
    juce::Result open (const juce::File& file);

    const juce::AudioFormatReader& getReader() const { return *reader; }

    /** The format that recognised the file's content. */
    juce::AudioFormat& getFormat() const { return *format; }

    /** Reads numSamples from start into the buffer's first samples; fails if the
        file ends before the samples its header announces.
    */
    juce::Result read (juce::AudioBuffer<float>& buffer, juce::int64 start, int numSamples);

    /** The name's form for a format, e.g. "WAV" for WavAudioFormat. */
    static juce::String shortName (const juce::AudioFormat& format);

private:
    juce::Result openReader();
    juce::String describeUnreadableContent() const;

    juce::File file;
    juce::WavAudioFormat wav;
    juce::AiffAudioFormat aiff;
    juce::AudioFormat* format = nullptr;
    std::unique_ptr<juce::AudioFormatReader> reader;
    ShortReadDetector* stream = nullptr; ///< owned by the reader
};
