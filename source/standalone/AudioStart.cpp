#include "AudioStart.h"

void AudioStart::prepare (juce::PropertySet& settings)
{
    if (auto jack = runningJackSetup())
    {
        if (! isJack (settings))
        {
            // The device chosen without JACK is kept for the next start without it.
            if (const auto alsa = settings.getXmlValue (audioSetupKey))
                settings.setValue (setupWithoutJackKey, alsa.get());

            settings.setValue (audioSetupKey, jack.get());
        }
    }
    else if (isJack (settings))
    {
        // JUCE would fall back to ALSA's default by itself, but with the mute
        // read for JACK; without a saved setup it opens that default anyway.
        if (const auto alsa = settings.getXmlValue (setupWithoutJackKey))
            settings.setValue (audioSetupKey, alsa.get());
        else
            settings.removeValue (audioSetupKey);
    }

    const auto jack = isJack (settings);
    settings.setValue (muteInputKey, settings.getBoolValue (muteKeyFor (jack), ! jack));
}

void AudioStart::keepMute (juce::PropertySet& settings)
{
    if (settings.containsKey (muteInputKey))
        settings.setValue (muteKeyFor (isJack (settings)), settings.getBoolValue (muteInputKey));
}

bool AudioStart::isJack (const juce::PropertySet& settings)
{
    const auto setup = settings.getXmlValue (audioSetupKey);
    return setup != nullptr && setup->getStringAttribute ("deviceType") == jackTypeName;
}

juce::String AudioStart::muteKeyFor (bool jack)
{
    return jack ? "muteInputUnderJack" : "muteInputUnderAlsa";
}

std::unique_ptr<juce::XmlElement> AudioStart::runningJackSetup()
{
    std::unique_ptr<juce::AudioIODeviceType> jack (juce::AudioIODeviceType::createAudioIODeviceType_JACK());

    if (jack == nullptr)
        return {};

    // The scan opens a client without starting a server.
    jack->scanForDevices();
    const auto inputs = jack->getDeviceNames (true);
    const auto outputs = jack->getDeviceNames (false);

    if (outputs.isEmpty())
        return {};

    auto setup = std::make_unique<juce::XmlElement> ("DEVICESETUP");
    setup->setAttribute ("deviceType", jack->getTypeName());
    setup->setAttribute ("audioOutputDeviceName", outputs[jack->getDefaultDeviceIndex (false)]);
    setup->setAttribute ("audioInputDeviceName", inputs[jack->getDefaultDeviceIndex (true)]);
    return setup;
}
