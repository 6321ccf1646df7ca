#include "JackProbe.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <thread>

namespace
{
template <typename Condition>
bool waitFor (Condition condition, int timeLimitMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeLimitMs);
    while (! condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
    }
    return true;
}
} // namespace

JackProbe::JackProbe (const SignalMaker& makeSignal, double recordSeconds, int timeLimitMs)
{
    const auto opened = waitFor ([this] {
        client = jack_client_open ("hpf-probe", JackNoStartServer, nullptr);
        return client != nullptr;
    },
                                 timeLimitMs);
    if (! opened)
        throw std::runtime_error ("no JACK server took a client");

    signal = makeSignal (sampleRate());
    for (auto& channel : recording)
        channel.resize ((size_t) std::lround (recordSeconds * sampleRate()));

    for (int channel = 0; channel < 2; ++channel)
    {
        const auto number = std::to_string (channel + 1);
        outputs[channel] = jack_port_register (client, ("out_" + number).c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        inputs[channel] = jack_port_register (client, ("in_" + number).c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    }

    jack_set_process_callback (client, process, this);
    jack_activate (client);
}

JackProbe::~JackProbe()
{
    jack_deactivate (client);
    jack_client_close (client);
}

int JackProbe::process (jack_nframes_t numFrames, void* self)
{
    auto& probe = *static_cast<JackProbe*> (self);

    if (probe.restart.exchange (false))
        probe.numRecorded = 0;

    for (int channel = 0; channel < 2; ++channel)
    {
        auto* out = static_cast<float*> (jack_port_get_buffer (probe.outputs[channel], numFrames));
        for (jack_nframes_t i = 0; i < numFrames; ++i)
            out[i] = probe.signal[(probe.played + i) % probe.signal.size()];

        const auto* in = static_cast<const float*> (jack_port_get_buffer (probe.inputs[channel], numFrames));
        const auto room = probe.recording[channel].size() - probe.numRecorded;
        std::copy_n (in, std::min<size_t> (numFrames, room), probe.recording[channel].begin() + (long) probe.numRecorded);
    }

    probe.played += numFrames;
    probe.numRecorded = std::min (probe.numRecorded + numFrames, probe.recording[0].size());
    return 0;
}

bool JackProbe::waitForConnectedPort (const std::string& name, int timeLimitMs)
{
    return waitFor ([&] {
        auto* port = jack_port_by_name (client, name.c_str());
        return port != nullptr && jack_port_connected (port) > 0;
    },
                    timeLimitMs);
}

bool JackProbe::connect (const std::string& source, const std::string& destination)
{
    return jack_connect (client, source.c_str(), destination.c_str()) == 0;
}

std::string JackProbe::portName (bool output, int channel) const
{
    return jack_port_name (output ? outputs[channel] : inputs[channel]);
}

void JackProbe::restartRecording()
{
    restart = true;
}

bool JackProbe::waitForRecording (int timeLimitMs)
{
    return waitFor ([this] { return ! restart && numRecorded == recording[0].size(); }, timeLimitMs);
}

double JackProbe::sampleRate() const
{
    return jack_get_sample_rate (client);
}
