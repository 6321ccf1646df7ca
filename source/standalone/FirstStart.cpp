#include "FirstStart.h"

void FirstStart::prepare (juce::PropertySet& settings)
{
    if (settings.containsKey (audioSetupKey))
        return;

    if (auto jack = runningJackSetup())
    {
        settings.setValue (audioSetupKey, jack.get());

        if (! settings.containsKey (muteInputKey))
            settings.setValue (muteInputKey, false);
    }
}

std::unique_ptr<juce::XmlElement> FirstStart::runningJackSetup()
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
