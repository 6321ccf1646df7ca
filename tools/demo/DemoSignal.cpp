#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <iostream>

// Writes the demo's test signal: a stereo WAV of low rumble under program-like
// material (a chord progression and hi-hat ticks), so that a high-pass filter
// has something to remove and something to keep.

namespace
{
constexpr double sampleRate = 48000.0;
constexpr double seconds = 8.0;
constexpr double twoPi = 6.283185307179586;

/** Sub-audio rumble: two slowly beating low sines and smoothed noise. */
class Rumble
{
public:
    double next (double t)
    {
        smoothedNoise += 0.004 * (random.nextDouble() * 2.0 - 1.0 - smoothedNoise);
        const auto swell = 0.75 + 0.25 * std::sin (twoPi * 0.3 * t);
        return swell * (0.22 * std::sin (twoPi * 31.0 * t) + 0.12 * std::sin (twoPi * 47.0 * t)) + 1.5 * smoothedNoise;
    }

private:
    juce::Random random { 1 };
    double smoothedNoise = 0.0;
};

/** Four chords of bright harmonic tones, two seconds each, with a soft attack and decay. */
double chords (double t, double detune)
{
    static constexpr double roots[4][3] = {
        { 220.0, 277.18, 329.63 }, { 196.0, 246.94, 293.66 }, { 174.61, 220.0, 261.63 }, { 196.0, 246.94, 329.63 }
    };

    const auto chord = juce::jlimit (0, 3, (int) (t / 2.0));
    const auto inChord = t - 2.0 * chord;
    const auto envelope = std::min (1.0, inChord / 0.05) * std::exp (-0.6 * inChord);
    double sum = 0.0;

    for (const auto root : roots[chord])
        for (int harmonic = 1; harmonic <= 6; ++harmonic)
            sum += std::sin (twoPi * root * detune * harmonic * t) / harmonic;

    return 0.07 * envelope * sum;
}

/** A short burst of high noise every quarter second. */
class HiHat
{
public:
    double next (double t)
    {
        const auto sinceTick = std::fmod (t, 0.25);
        const auto noise = random.nextDouble() * 2.0 - 1.0;
        const auto high = noise - previous;
        previous = noise;
        return 0.12 * std::exp (-sinceTick * 60.0) * high;
    }

private:
    juce::Random random { 2 };
    double previous = 0.0;
};
} // namespace

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: hpf-demo-signal <output.wav>" << std::endl;
        return 1;
    }

    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));
    const auto numSamples = (int) (seconds * sampleRate);
    juce::AudioBuffer<float> buffer (2, numSamples);
    Rumble rumble;
    HiHat leftHat, rightHat;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto t = (double) i / sampleRate;
        const auto low = rumble.next (t);
        buffer.setSample (0, i, (float) (low + chords (t, 1.0) + 0.8 * leftHat.next (t)));
        buffer.setSample (1, i, (float) (low + chords (t, 1.003) + 0.5 * rightHat.next (t)));
    }

    file.deleteFile();
    auto stream = file.createOutputStream();
    std::unique_ptr<juce::AudioFormatWriter> writer (
        stream != nullptr ? juce::WavAudioFormat().createWriterFor (stream.get(), sampleRate, 2, 24, {}, 0) : nullptr);

    if (writer == nullptr)
    {
        std::cerr << "hpf-demo-signal: cannot write " << file.getFullPathName() << std::endl;
        return 1;
    }

    stream.release();
    return writer->writeFromAudioSampleBuffer (buffer, 0, numSamples) ? 0 : 1;
}
