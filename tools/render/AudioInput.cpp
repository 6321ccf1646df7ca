#include "AudioInput.h"

#include "FilePaths.h"

#include <cstring>

namespace
{
using filepaths::quoted;

/** The first bytes of the file, to name formats that this build cannot read. */
juce::MemoryBlock readStart (const juce::File& file, int numBytes)
{
    juce::MemoryBlock start;

    if (juce::FileInputStream in (file); in.openedOk())
        in.readIntoMemoryBlock (start, numBytes);

    return start;
}
} // namespace

juce::Result AudioInput::open (const juce::File& inputFile)
{
    file = inputFile;

    if (! file.exists())
        return juce::Result::fail ("input " + quoted (file) + " does not exist");

    if (file.isDirectory())
        return juce::Result::fail ("input " + quoted (file) + " is a folder, not an audio file");

    if (auto regular = filepaths::checkRegularFile (file, "input"); regular.failed())
        return regular;

    if (juce::FileInputStream in (file); in.failedToOpen())
        return juce::Result::fail ("cannot read input " + quoted (file) + ": " + in.getStatus().getErrorMessage());

    if (file.getSize() == 0)
        return juce::Result::fail ("input " + quoted (file) + " is empty");

    if (auto opened = openReader(); opened.failed())
        return opened;

    if (! format->canHandleFile (file))
        return juce::Result::fail ("input " + quoted (file) + " holds " + shortName (*format)
                                   + " audio but its name does not end in "
                                   + format->getFileExtensions().joinIntoString (" or "));

    if (reader->numChannels != 1 && reader->numChannels != 2)
        return juce::Result::fail ("input " + quoted (file) + " has " + juce::String (reader->numChannels)
                                   + " channels; only mono and stereo are supported");

    if (reader->lengthInSamples <= 0)
        return juce::Result::fail ("input " + quoted (file) + " holds no audio samples");

    return juce::Result::ok();
}

juce::Result AudioInput::openReader()
{
    for (auto* candidate : { static_cast<juce::AudioFormat*> (&wav), static_cast<juce::AudioFormat*> (&aiff) })
    {
        auto detector = std::make_unique<ShortReadDetector> (file.createInputStream());
        auto* candidateReader = candidate->createReaderFor (detector.get(), false);

        if (candidateReader != nullptr)
        {
            reader.reset (candidateReader);
            stream = detector.release();
            stream->reset();
            format = candidate;
            return juce::Result::ok();
        }
    }

    return juce::Result::fail ("input " + quoted (file) + " " + describeUnreadableContent());
}

juce::String AudioInput::describeUnreadableContent() const
{
    const auto start = readStart (file, 4);

    const auto startsWith = [&start] (const char* magic)
    {
        const auto length = std::strlen (magic);
        return start.getSize() >= length && std::memcmp (start.getData(), magic, length) == 0;
    };

    if (startsWith ("fLaC"))
        return "is a FLAC file: only WAV and AIFF are supported (no FLAC)";

    if (startsWith ("OggS"))
        return "is an Ogg file: only WAV and AIFF are supported";

    if (startsWith ("ID3"))
        return "is an MP3 file: only WAV and AIFF are supported";

    if (startsWith ("RIFF") || startsWith ("RF64") || startsWith ("FORM"))
        return "is damaged or uses an encoding this tool cannot read (WAV and AIFF with PCM or float samples only)";

    return "is not a WAV or AIFF audio file";
}

juce::Result AudioInput::read (juce::AudioBuffer<float>& buffer, juce::int64 start, int numSamples)
{
    reader->read (&buffer, 0, numSamples, start, true, true);

    if (stream->hadShortRead())
        return juce::Result::fail ("input " + quoted (file) + " ends before the "
                                   + juce::String (reader->lengthInSamples)
                                   + " samples its header announces (truncated file)");

    return juce::Result::ok();
}

juce::String AudioInput::shortName (const juce::AudioFormat& audioFormat)
{
    return audioFormat.getFormatName().upToFirstOccurrenceOf (" ", false, false);
}
