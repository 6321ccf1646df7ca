#pragma once

#include <jack/jack.h>

#include <atomic>
#include <string>
#include <vector>

/** A JACK client that plays a fixed stereo signal from two outputs and records
    two inputs from the moment it starts, for a fixed length. */
class JackProbe
{
public:
    /** Waits for the server (JACK_DEFAULT_SERVER) to take a client; throws
        when it has not within the time limit. */
    JackProbe (std::vector<float> signal, int numRecordedFrames, int timeLimitMs);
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
