#pragma once

#include <jack/jack.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

/** A JACK client that loops a signal from both of its outputs and records both
    of its inputs from the moment it starts, for a fixed length. */
class JackProbe
{
public:
    /** The signal, made for the server's sample rate, loops; make it a whole
        number of cycles long. */
    using SignalMaker = std::function<std::vector<float> (double sampleRate)>;

    /** Waits for the server (JACK_DEFAULT_SERVER) to take a client; throws
        when it has not within the time limit. */
    JackProbe (const SignalMaker& makeSignal, double recordSeconds, int timeLimitMs);
    ~JackProbe();

    /** Waits until the port exists and is connected to another. */
    bool waitForConnectedPort (const std::string& name, int timeLimitMs);
    bool connect (const std::string& source, const std::string& destination);
    std::string portName (bool output, int channel) const;

    /** Starts recording over from the next period on. */
    void restartRecording();
    bool waitForRecording (int timeLimitMs);

    const std::vector<float>& recorded (int channel) const { return recording[channel]; }
    double sampleRate() const;

private:
    static int process (jack_nframes_t numFrames, void* self);

    jack_client_t* client = nullptr;
    jack_port_t* outputs[2] {};
    jack_port_t* inputs[2] {};
    std::vector<float> signal;
    std::vector<float> recording[2];
    std::atomic<size_t> played { 0 }, numRecorded { 0 };
    std::atomic<bool> restart { false };
};
