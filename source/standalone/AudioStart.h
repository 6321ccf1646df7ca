#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

/** The device and the input's mute of each start, set in the settings before
    JUCE's standalone holder reads them.

    A running JACK server is always taken: whoever runs JACK wants the app in
    their graph. Without one the app opens ALSA's device (the one saved last,
    else the default). The input's mute is kept per backend: under JACK it is
    live until the user mutes it, since JACK users route their own monitoring;
    on ALSA, usually a desktop's microphone beside its speakers, it is muted
    until the user unmutes it. So a mute chosen under one backend never
    carries over to the other; nor does a start under JACK make the next one
    without it forget the device chosen there. */
class AudioStart
{
public:
    /** Chooses the backend and sets the mute that JUCE's holder will read. */
    static void prepare (juce::PropertySet& settings);

    /** Keeps the mute the holder saved as that of the backend it had open;
        call after the holder has saved its state. */
    static void keepMute (juce::PropertySet& settings);

    /** The keys under which JUCE's standalone holder keeps these two. */
    static constexpr const char* audioSetupKey = "audioSetup";
    static constexpr const char* muteInputKey = "shouldMuteInput";
    /** Where the device setup of the last start without JACK waits while JACK runs. */
    static constexpr const char* setupWithoutJackKey = "audioSetupWithoutJack";

    static constexpr const char* jackTypeName = "JACK";

private:
    static bool isJack (const juce::PropertySet& settings);
    static juce::String muteKeyFor (bool jack);

    /** The device setup of a running JACK server's default ports, or none. */
    static std::unique_ptr<juce::XmlElement> runningJackSetup();
};
