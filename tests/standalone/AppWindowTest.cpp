// The app's window as the app builds it (its audio start, its window, its
// settings panel), in this process, on a machine without an audio device:
// ALSA given a configuration that names no device, and no JACK server under
// the test's own server name until the test starts one.
#include "AppWindow.h"
#include "AudioSettingsPanel.h"
#include "AudioStart.h"
#include "support/JackProbe.h"
#include "support/MessageLoop.h"
#include "support/Pixels.h"
#include "support/ScopedEnvironment.h"
#include "support/Subprocess.h"
#include "support/WindowCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>

namespace
{
using testsupport::pumpMessagesUntil;

constexpr int timeLimitMs = 60000;
const juce::String noDeviceNotice = "No audio device is open: choose one under Options > Audio Settings.";
const juce::String muteNotice = "The input is muted, so that a microphone cannot pick up the speakers and howl.";
// The notice's own background, which no other part of the window uses.
const juce::Colour noticeBackground = juce::Colours::lightgoldenrodyellow;

template <typename Type>
std::vector<Type*> allOf (juce::Component& root)
{
    std::vector<Type*> found;
    if (auto* match = dynamic_cast<Type*> (&root))
        found.push_back (match);
    for (auto* child : root.getChildren())
        for (auto* match : allOf<Type> (*child))
            found.push_back (match);
    return found;
}

/** Every text a component and its children show: labels, buttons and the
    choices of drop-down lists. */
juce::StringArray textsIn (juce::Component& root)
{
    juce::StringArray texts;
    for (auto* label : allOf<juce::Label> (root))
        texts.add (label->getText());
    for (auto* button : allOf<juce::Button> (root))
        texts.add (button->getButtonText());
    for (auto* list : allOf<juce::ComboBox> (root))
        for (int i = 0; i < list->getNumItems(); ++i)
            texts.add (list->getItemText (i));
    return texts;
}

juce::StringArray textsMentioning (juce::Component& root, const juce::String& word)
{
    juce::StringArray found;
    for (const auto& text : textsIn (root))
        if (text.containsIgnoreCase (word))
            found.add (text);
    return found;
}

juce::DialogWindow* openDialogTitled (const juce::String& title)
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* dialog = dynamic_cast<juce::DialogWindow*> (desktop.getComponent (i)); dialog != nullptr && dialog->getName() == title)
            return dialog;
    return nullptr;
}

class AppWindowWithoutADevice : public testing::Test
{
protected:
    void SetUp() override
    {
        scratch = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("hpf-app-window", "");
        ASSERT_TRUE (scratch.createDirectory());
        const auto alsaConfiguration = scratch.getChildFile ("alsa.conf");
        ASSERT_TRUE (alsaConfiguration.replaceWithText ({}));

        alsa = std::make_unique<testsupport::ScopedEnvironmentVariable> ("ALSA_CONFIG_PATH", alsaConfiguration.getFullPathName().toStdString());
        server = std::make_unique<testsupport::ScopedEnvironmentVariable> ("JACK_DEFAULT_SERVER", "hpf-app-window-" + std::to_string (getpid()));

        // As the app starts: the backend and the mute chosen, then the window.
        AudioStart::prepare (settings);
        window = std::make_unique<AppWindow> ("Highpass Filter", settings);
        window->setVisible (true);
    }

    void TearDown() override
    {
        // The settings go with the window whose devices they show.
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        EXPECT_TRUE (pumpMessagesUntil ([] { return openDialogTitled (AudioSettingsPanel::title) == nullptr; }, timeLimitMs));
        window = nullptr;
        if (jackd != nullptr)
        {
            EXPECT_TRUE (jackd->interruptAndWait()) << "jackd did not stop cleanly";
        }
        alsa = nullptr;
        server = nullptr;
        scratch.deleteRecursively();
    }

    juce::Label& notice() const
    {
        auto* label = dynamic_cast<juce::Label*> (window->getContentComponent()->findChildWithID ("notice"));
        EXPECT_NE (label, nullptr) << "the window has no notice";
        return *label;
    }

    juce::Component& editor() const
    {
        const auto editors = allOf<juce::AudioProcessorEditor> (*window);
        EXPECT_EQ (editors.size(), 1u);
        return *editors.front();
    }

    /** The notice's text while it is shown, else nothing. */
    juce::String shownNotice() const
    {
        return notice().isVisible() ? notice().getText() : juce::String();
    }

    /** Clicks the notice's button and waits for the settings it opens. */
    juce::DialogWindow* openSettingsFromTheNotice() const
    {
        const auto buttons = allOf<juce::TextButton> (*window->getContentComponent());
        const auto settingsButton = std::find_if (buttons.begin(), buttons.end(), [] (auto* button) { return button->isShowing(); });
        EXPECT_NE (settingsButton, buttons.end()) << "the notice offers no button";
        if (settingsButton == buttons.end())
            return nullptr;

        (*settingsButton)->triggerClick();

        juce::DialogWindow* dialog = nullptr;
        pumpMessagesUntil ([&] { return (dialog = openDialogTitled (AudioSettingsPanel::title)) != nullptr; }, timeLimitMs);
        return dialog;
    }

    juce::File scratch;
    juce::PropertySet settings;
    std::unique_ptr<AppWindow> window;
    std::unique_ptr<testsupport::Subprocess> jackd;
    std::unique_ptr<testsupport::ScopedEnvironmentVariable> alsa, server;
};

// The window says that nothing plays and what to do, above the whole editor,
// where the desktop shows it.
TEST_F (AppWindowWithoutADevice, SaysThatNoDeviceIsOpenAndWhatToDo)
{
    ASSERT_EQ (window->getPluginHolder().deviceManager.getCurrentAudioDevice(), nullptr) << "the machine's devices were not hidden from the test";
    EXPECT_EQ (shownNotice(), noDeviceNotice);

    const auto noticeArea = window->getLocalArea (&notice(), notice().getLocalBounds());
    const auto editorArea = window->getLocalArea (&editor(), editor().getLocalBounds());
    EXPECT_LE (noticeArea.getBottom(), editorArea.getY());
    EXPECT_EQ (noticeArea.getX(), editorArea.getX());
    EXPECT_GT (noticeArea.getWidth(), editorArea.getWidth() / 2);

    // On screen: the notice's colour fills its row, and its text is drawn in it.
    testsupport::WindowCapture capture (*window);
    juce::Image shown;
    ASSERT_TRUE (pumpMessagesUntil ([&]
    {
        shown = capture.capture();
        return shown.isValid() && testsupport::countLike (shown, noticeArea, noticeBackground, 2) > noticeArea.getWidth() * noticeArea.getHeight() / 2;
    }, timeLimitMs)) << "the notice is not on screen";
    testsupport::saveForInspection (shown, "app-window-without-a-device");
    EXPECT_FALSE (testsupport::inkBounds (shown, noticeArea.withWidth (noticeArea.getWidth() / 2), noticeBackground).isEmpty()) << "the notice shows no text";
}

// The settings it points to: the device, the channels and the input's mute,
// and nothing of MIDI, which the filter never reads.
TEST_F (AppWindowWithoutADevice, SettingsOfferTheDevicesAndNoMidi)
{
    auto* dialog = openSettingsFromTheNotice();
    ASSERT_NE (dialog, nullptr) << "no settings opened";

    const auto texts = textsIn (*dialog);
    EXPECT_TRUE (texts.contains ("Mute audio input")) << texts.joinIntoString (", ").toStdString();
    EXPECT_TRUE (texts.contains ("ALSA") && texts.contains ("JACK")) << "no choice of backend: " << texts.joinIntoString (", ").toStdString();
    EXPECT_TRUE (textsMentioning (*dialog, "MIDI").isEmpty()) << textsMentioning (*dialog, "MIDI").joinIntoString (", ").toStdString();

    // What the check would see in JUCE's own panel, which lists MIDI inputs.
    juce::AudioDeviceSelectorComponent juceSettings (window->getPluginHolder().deviceManager, 0, 2, 0, 2, true, true, true, false);
    EXPECT_FALSE (textsMentioning (juceSettings, "MIDI").isEmpty());
}

// Once JACK runs and the user chooses it, the window says so no more; the
// mute that the start without a device chose is what it says next, until the
// user lets the input play.
TEST_F (AppWindowWithoutADevice, NoticeFollowsTheDeviceAndTheMute)
{
    const auto heightWithNotice = window->getHeight();
    jackd = std::make_unique<testsupport::Subprocess> (std::vector<std::string> { "jackd", "--no-realtime", "-d", "dummy", "-r", "48000", "-p", "512" });
    JackProbe serverIsUp ([] (double) { return std::vector<float> (1); }, 0.1, timeLimitMs);

    auto* dialog = openSettingsFromTheNotice();
    ASSERT_NE (dialog, nullptr) << "no settings opened";
    const auto lists = allOf<juce::ComboBox> (*dialog);
    const auto backends = std::find_if (lists.begin(), lists.end(), [] (auto* list) { return textsIn (*list).contains ("JACK"); });
    ASSERT_NE (backends, lists.end());

    for (int i = 0; i < (*backends)->getNumItems(); ++i)
        if ((*backends)->getItemText (i) == "JACK")
            (*backends)->setSelectedItemIndex (i);

    EXPECT_TRUE (pumpMessagesUntil ([&] { return shownNotice() == muteNotice; }, timeLimitMs)) << "the notice reads: " << shownNotice();

    const auto toggles = allOf<juce::ToggleButton> (*dialog);
    ASSERT_EQ (toggles.size(), 1u);
    toggles.front()->triggerClick();
    EXPECT_TRUE (pumpMessagesUntil ([&] { return shownNotice().isEmpty(); }, timeLimitMs)) << "the notice reads: " << shownNotice();
    EXPECT_LT (window->getHeight(), heightWithNotice) << "the window kept the notice's row";
}
} // namespace
