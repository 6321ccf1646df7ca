/*
 * Pulls the input in blocks of at most blockSize samples, measures each block before and after the
 * plug-in processes it in place, writes it out and advances the progress bar; the first failed
 * read or write ends the render with that result.
 */
#include "RenderLoop.h"

#include "ProgressBar.h"

namespace
{
// Shorter files render faster than a bar could be read.
constexpr double progressBarMinimumSeconds = 10.0;
} // namespace

juce::Result renderFile (AudioInput& input, PluginSession& session, AudioOutput& output,
                         int blockSize, RenderLevels& levels)
{
    const auto& reader = input.getReader();
    const auto length = reader.lengthInSamples;
    ProgressBar progress (length, (double) length / reader.sampleRate >= progressBarMinimumSeconds);

    juce::AudioBuffer<float> buffer ((int) reader.numChannels, blockSize);

    for (juce::int64 position = 0; position < length; position += blockSize)
    {
        // Only the last block can be shorter: 1000 samples at blockSize 512 give 512, then 488.
        const auto numSamples = (int) std::min<juce::int64> (blockSize, length - position);

        if (auto result = input.read (buffer, position, numSamples); result.failed())
            return result;

        // The plug-in must see a block of exactly this length.
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), numSamples);

        // The input level is taken here because process overwrites these samples with the
        // plug-in's output.
        levels.input.add (block, numSamples);
        session.process (block);
        levels.output.add (block, numSamples);

        if (auto result = output.write (block, numSamples); result.failed())
            return result;

        progress.update (position + numSamples);
    }

    return juce::Result::ok();
}
