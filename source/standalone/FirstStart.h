#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

/** The app's first start, prepared before JUCE's standalone holder reads the
    settings. A running JACK server is taken over ALSA's default device, and
    then the input is live: whoever runs JACK routes their own monitoring. On
    ALSA's default device, usually a desktop's microphone and speakers, the
    input stays muted with JUCE's notice until the user unmutes it. Either
    choice is saved, so later starts keep what the user last had. */
class FirstStart
{
public:
    /** Fills in the device and the input state where the settings have none. */
    static void prepare (juce::PropertySet& settings);

    /** The keys under which JUCE's standalone holder keeps these two. */
    static constexpr const char* audioSetupKey = "audioSetup";
    static constexpr const char* muteInputKey = "shouldMuteInput";

private:
    /** The device setup of a running JACK server's default ports, or none. */
    static std::unique_ptr<juce::XmlElement> runningJackSetup();
};
