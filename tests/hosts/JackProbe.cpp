// Plays a tone into one JACK port and prints, in dB relative to what it sends,
// the level at which the tone comes back from another port.
//
//   hpf-jack-probe SEND_TO RECEIVE_FROM FREQUENCY

#include "support/SineFit.h"

#include <jack/jack.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace
{
constexpr double amplitude = 0.25;
// What comes back first is still the host's response to the tone's start.
constexpr double settleSeconds = 0.5;
constexpr double recordSeconds = 1.0;
constexpr auto timeout = std::chrono::seconds (30);

struct Probe
{
    jack_port_t* output = nullptr;
    jack_port_t* input = nullptr;
    double phase = 0.0;
    double phaseStep = 0.0;
    std::atomic<bool> listening { false };
    long samplesToSkip = 0;
    std::vector<float> recording;
    std::atomic<size_t> recorded { 0 };
};

int process (jack_nframes_t numFrames, void* arg)
{
    auto& probe = *static_cast<Probe*> (arg);
    auto* out = static_cast<float*> (jack_port_get_buffer (probe.output, numFrames));
    const auto* in = static_cast<const float*> (jack_port_get_buffer (probe.input, numFrames));

    for (jack_nframes_t i = 0; i < numFrames; ++i)
    {
        out[i] = static_cast<float> (amplitude * std::sin (probe.phase));
        probe.phase = std::fmod (probe.phase + probe.phaseStep, 2.0 * M_PI);
    }

    if (! probe.listening.load())
        return 0;

    for (jack_nframes_t i = 0; i < numFrames; ++i)
    {
        if (probe.samplesToSkip > 0)
        {
            --probe.samplesToSkip;
            continue;
        }
        const auto index = probe.recorded.load (std::memory_order_relaxed);
        if (index < probe.recording.size())
        {
            probe.recording[index] = in[i];
            probe.recorded.store (index + 1, std::memory_order_release);
        }
    }
    return 0;
}

bool waitForRecording (const Probe& probe)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (probe.recorded.load (std::memory_order_acquire) < probe.recording.size())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
    return true;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf (stderr, "usage: %s SEND_TO RECEIVE_FROM FREQUENCY\n", argv[0]);
        return 2;
    }
    const auto frequency = std::atof (argv[3]);

    auto* client = jack_client_open ("hpf-probe", JackNoStartServer, nullptr);
    if (client == nullptr)
    {
        std::fprintf (stderr, "no JACK server to connect to\n");
        return 1;
    }

    Probe probe;
    const double sampleRate = jack_get_sample_rate (client);
    probe.phaseStep = 2.0 * M_PI * frequency / sampleRate;
    probe.samplesToSkip = static_cast<long> (settleSeconds * sampleRate);
    probe.recording.resize (static_cast<size_t> (recordSeconds * sampleRate));
    probe.output = jack_port_register (client, "out", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
    probe.input = jack_port_register (client, "in", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    jack_set_process_callback (client, process, &probe);

    auto ok = probe.output != nullptr && probe.input != nullptr && jack_activate (client) == 0
              && jack_connect (client, jack_port_name (probe.output), argv[1]) == 0
              && jack_connect (client, argv[2], jack_port_name (probe.input)) == 0;
    if (! ok)
        std::fprintf (stderr, "could not connect to %s and %s\n", argv[1], argv[2]);

    probe.listening = ok;
    if (ok && ! waitForRecording (probe))
    {
        std::fprintf (stderr, "no audio came back within %lld s\n", static_cast<long long> (timeout.count()));
        ok = false;
    }
    jack_client_close (client);

    if (! ok)
        return 1;

    const auto fitted = fitSine (probe.recording.data(), static_cast<int> (probe.recording.size()), frequency, sampleRate);
    std::printf ("%.2f\n", 20.0 * std::log10 (std::max (std::abs (fitted) / amplitude, 1e-12)));
    return 0;
}
