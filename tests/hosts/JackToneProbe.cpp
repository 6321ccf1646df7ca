// Plays a tone into one JACK port and prints, in dB relative to what it sends,
// the level at which the tone comes back from another port.
//
//   hpf-jack-probe SEND_TO RECEIVE_FROM FREQUENCY
//
// FREQUENCY is in whole hertz, so that a second of the tone loops seamlessly.

#include "support/JackProbe.h"
#include "support/SineFit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace
{
constexpr double amplitude = 0.25;
// What comes back first is still the host's response to the tone's start.
constexpr double settleSeconds = 0.5;
constexpr double measureSeconds = 1.0;
constexpr int timeLimitMs = 30000;

std::vector<float> tone (int frequency, double sampleRate)
{
    std::vector<float> signal ((size_t) sampleRate);
    for (size_t i = 0; i < signal.size(); ++i)
        signal[i] = (float) (amplitude * std::sin (2.0 * M_PI * frequency * (double) i / sampleRate));
    return signal;
}
} // namespace

int main (int argc, char** argv)
{
    char* end = nullptr;
    const auto frequency = argc == 4 ? std::strtol (argv[3], &end, 10) : 0;
    if (argc != 4 || *end != '\0' || frequency <= 0)
    {
        std::fprintf (stderr, "usage: %s SEND_TO RECEIVE_FROM FREQUENCY (whole hertz)\n", argv[0]);
        return 2;
    }

    try
    {
        JackProbe probe ([&] (double sampleRate) { return tone ((int) frequency, sampleRate); },
                         settleSeconds + measureSeconds, timeLimitMs);

        if (! probe.connect (probe.portName (true, 0), argv[1]) || ! probe.connect (argv[2], probe.portName (false, 0)))
        {
            std::fprintf (stderr, "could not connect to %s and %s\n", argv[1], argv[2]);
            return 1;
        }
        probe.restartRecording();
        if (! probe.waitForRecording (timeLimitMs))
        {
            std::fprintf (stderr, "no audio came back within %d s\n", timeLimitMs / 1000);
            return 1;
        }

        const auto sampleRate = probe.sampleRate();
        const auto skipped = (size_t) std::lround (settleSeconds * sampleRate);
        const auto& recorded = probe.recorded (0);
        const auto fitted = fitSine (recorded.data() + skipped, (int) (recorded.size() - skipped), (double) frequency, sampleRate);
        std::printf ("%.2f\n", 20.0 * std::log10 (std::max (std::abs (fitted) / amplitude, 1e-12)));
        return 0;
    }
    catch (const std::runtime_error& error)
    {
        std::fprintf (stderr, "%s\n", error.what());
        return 1;
    }
}
