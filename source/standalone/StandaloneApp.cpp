#include "StandaloneApp.h"

#include "FirstStart.h"

StandaloneApp::StandaloneApp()
{
    properties.setStorageParameters (settingsOptions());
}

juce::PropertiesFile::Options StandaloneApp::settingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "settings";
    options.filenameSuffix = ".xml";
    // An absolute folder: JUCE's Linux default would be a dot folder in home.
    options.folderName = configurationHome().getChildFile (HPF_APP_COMMAND).getFullPathName();
    return options;
}

// JUCE's userApplicationDataDirectory reads only ~/.config/user-dirs.dirs, not
// the variable itself.
juce::File StandaloneApp::configurationHome()
{
    const auto configured = juce::SystemStats::getEnvironmentVariable ("XDG_CONFIG_HOME", {});
    return juce::File::isAbsolutePath (configured) ? juce::File (configured) : juce::File ("~/.config");
}

const juce::String StandaloneApp::getApplicationName()
{
    return JucePlugin_Name;
}

const juce::String StandaloneApp::getApplicationVersion()
{
    return JucePlugin_VersionString;
}

bool StandaloneApp::moreThanOneInstanceAllowed()
{
    return true;
}

void StandaloneApp::initialise (const juce::String&)
{
    auto* settings = properties.getUserSettings();
    FirstStart::prepare (*settings);

    const auto background = juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
    window = std::make_unique<juce::StandaloneFilterWindow> (getApplicationName(), background, settings, false);
    window->setVisible (true);
}

// Every way out (the close button, the desktop asking, Ctrl+C in a terminal)
// ends here, so the filter's settings are kept however the app was left.
void StandaloneApp::shutdown()
{
    saveState();
    window = nullptr;
    properties.saveIfNeeded();
}

void StandaloneApp::systemRequestedQuit()
{
    saveState();

    // An open dialog is dismissed first; the quit is asked again once it has gone.
    if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
        juce::Timer::callAfterDelay (100, [] { juce::JUCEApplicationBase::getInstance()->systemRequestedQuit(); });
    else
        quit();
}

void StandaloneApp::saveState()
{
    if (window != nullptr)
        window->pluginHolder->savePluginState();
}

START_JUCE_APPLICATION (StandaloneApp)
