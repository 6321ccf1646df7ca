// Runs the benchmarks' audio scenario for a fixed number of frames, for counting
// instructions under callgrind, where a timed benchmark would run for ever:
//
//   valgrind --tool=callgrind --toggle-collect='FilterAudioProcessor::processBlock*' HighpassFilterInstructionCount 512 steady analyser
//
// The collected total divided by the frames printed is the cost per stereo frame.
// "reference" in place of the block size's mode runs the reference kernel instead
// (collect 'ReferenceKernel::processNextBlock*').

#include "AudioScenario.h"
#include "ReferenceKernel.h"

#include <cstdio>
#include <cstring>

int main (int argc, char** argv)
{
    if (argc < 4)
    {
        std::fprintf (stderr, "usage: %s <block size> steady|gliding analyser|quiet [reference]\n", argv[0]);
        return 2;
    }

    const auto blockSize = std::max (1, std::atoi (argv[1]));
    const auto gliding = std::strcmp (argv[2], "gliding") == 0;
    const auto analyser = std::strcmp (argv[3], "analyser") == 0;
    const auto reference = argc > 4 && std::strcmp (argv[4], "reference") == 0;
    // Two seconds of audio: the sweep passes its whole triangle twice.
    const auto numBlocks = (int) (2.0 * scenario::sampleRate) / blockSize;

    juce::ScopedJuceInitialiser_GUI juce;
    juce::ScopedNoDenormals noDenormals;

    if (reference)
    {
        ReferenceKernel kernel (blockSize, gliding);

        for (int b = 0; b < numBlocks; ++b)
            kernel.processNextBlock();
    }
    else
    {
        FilterAudioProcessor processor;
        scenario::prepare (processor, blockSize, analyser);
        scenario::ProcessorRun run (processor, blockSize, gliding);

        for (int b = 0; b < numBlocks; ++b)
            run.processNextBlock();
    }

    std::printf ("%lld frames\n", (long long) numBlocks * blockSize);
    return 0;
}
