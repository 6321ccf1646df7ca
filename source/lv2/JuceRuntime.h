#pragma once

#include <memory>

/** JUCE's library state for as long as any instance lives in the host: the
    message manager and a thread that runs its loop, as JUCE's own plug-in
    clients set them up on Linux. The host gives us no message thread of its own;
    the processor's parameter tree and any editor post their work there. */
class JuceRuntime
{
public:
    JuceRuntime();
    ~JuceRuntime();

    JuceRuntime (const JuceRuntime&) = delete;
    JuceRuntime& operator= (const JuceRuntime&) = delete;

private:
    struct Parts;
    std::unique_ptr<Parts> parts;
};
