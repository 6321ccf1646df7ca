#include "AppWindow.h"

#include "AudioSettingsPanel.h"

#include <HighpassFilterAppIcon.h>

namespace
{
enum MenuItem
{
    audioSettingsItem = 1,
    saveStateItem,
    loadStateItem,
    resetStateItem
};

// Large enough for a desktop's task switcher; the desktop scales it down.
constexpr int iconSize = 128;

juce::Image drawIcon()
{
    const auto drawable = juce::Drawable::createFromImageData (HighpassFilterAppIcon::icon_svg, HighpassFilterAppIcon::icon_svgSize);
    juce::Image icon (juce::Image::ARGB, iconSize, iconSize, true);

    if (drawable != nullptr)
    {
        juce::Graphics g (icon);
        drawable->drawWithin (g, icon.getBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
    }

    return icon;
}

juce::Colour windowBackground()
{
    return juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
}
} // namespace

//==============================================================================
/** The editor with a notice above it: that no device is open, or that the
    input is muted. */
class AppWindow::Content final : public juce::Component,
                                 private juce::ChangeListener,
                                 private juce::Value::Listener,
                                 private juce::ComponentListener
{
public:
    Content (juce::StandalonePluginHolder& holderToUse, std::function<void()> openSettings)
        : holder (holderToUse),
          editor (holder.processor->createEditorIfNeeded())
    {
        notice.setComponentID ("notice");
        notice.setColour (juce::Label::backgroundColourId, juce::Colours::lightgoldenrodyellow);
        notice.setColour (juce::Label::textColourId, juce::Colours::black);
        settingsButton.onClick = std::move (openSettings);
        addChildComponent (notice);
        addChildComponent (settingsButton);

        editor->addComponentListener (this);
        addAndMakeVisible (editor.get());

        muteInput.referTo (holder.getMuteInputValue());
        muteInput.addListener (this);
        holder.deviceManager.addChangeListener (this);
        updateNotice();
    }

    ~Content() override
    {
        holder.deviceManager.removeChangeListener (this);
        editor->removeComponentListener (this);
        holder.processor->editorBeingDeleted (editor.get());
    }

    /** What the notice says now, or nothing when all is well. */
    juce::String noticeText() const
    {
        if (holder.deviceManager.getCurrentAudioDevice() == nullptr)
            return "No audio device is open: choose one under Options > Audio Settings.";

        if ((bool) muteInput.getValue())
            return "The input is muted, so that a microphone cannot pick up the speakers and howl.";

        return {};
    }

    int noticeHeight() const { return notice.isVisible() ? noticeRowHeight : 0; }

    juce::ComponentBoundsConstrainer* getEditorConstrainer() const { return editor->getConstrainer(); }

    void resized() override
    {
        auto bounds = getLocalBounds();
        auto noticeRow = bounds.removeFromTop (noticeHeight());
        settingsButton.setBounds (noticeRow.removeFromRight (90).reduced (5));
        notice.setBounds (noticeRow);

        // Below the notice, whichever of the two sets the size.
        if (followingEditor)
            editor->setTopLeftPosition (bounds.getPosition());
        else
            editor->setBoundsConstrained (bounds);
    }

private:
    static constexpr int noticeRowHeight = 30;

    void updateNotice()
    {
        const auto text = noticeText();
        notice.setText (text, juce::dontSendNotification);
        notice.setVisible (text.isNotEmpty());
        settingsButton.setVisible (text.isNotEmpty());
        fitEditor();
    }

    void fitEditor()
    {
        const juce::ScopedValueSetter<bool> following (followingEditor, true);
        setSize (editor->getWidth(), editor->getHeight() + noticeHeight());
        resized();
    }

    void changeListenerCallback (juce::ChangeBroadcaster*) override { updateNotice(); }
    void valueChanged (juce::Value&) override { updateNotice(); }
    void componentMovedOrResized (juce::Component&, bool, bool wasResized) override
    {
        if (wasResized)
            fitEditor();
    }

    juce::StandalonePluginHolder& holder;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    juce::Label notice;
    juce::TextButton settingsButton { "Settings..." };
    juce::Value muteInput;
    bool followingEditor = false;
};

//==============================================================================
/** Keeps a size the desktop asks for within what the editor accepts, with
    the notice and the menu bar around it. */
class AppWindow::EditorConstrainer final : public juce::ComponentBoundsConstrainer
{
public:
    explicit EditorConstrainer (AppWindow& windowToFit) : window (windowToFit) {}

    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previous, const juce::Rectangle<int>& limits,
                      bool stretchingTop, bool stretchingLeft, bool stretchingBottom, bool stretchingRight) override
    {
        auto* editorConstrainer = window.content != nullptr ? window.content->getEditorConstrainer() : nullptr;

        if (editorConstrainer == nullptr)
        {
            ComponentBoundsConstrainer::checkBounds (bounds, previous, limits, stretchingTop, stretchingLeft, stretchingBottom, stretchingRight);
            return;
        }

        const auto border = window.borderAroundEditor();
        const auto requested = bounds;
        border.subtractFrom (bounds);
        editorConstrainer->checkBounds (bounds, border.subtractedFrom (previous), limits, stretchingTop, stretchingLeft, stretchingBottom, stretchingRight);
        border.addTo (bounds);

        // The edges not dragged stay where they were.
        bounds = bounds.withPosition (requested.getPosition());

        if (stretchingTop && ! stretchingBottom)
            bounds = bounds.withBottomY (previous.getBottom());
        if (stretchingLeft && ! stretchingRight)
            bounds = bounds.withRightX (previous.getRight());
    }

private:
    AppWindow& window;
};

//==============================================================================
AppWindow::AppWindow (const juce::String& title, juce::PropertySet& settingsToUse)
    : DocumentWindow (title, windowBackground(), DocumentWindow::minimiseButton | DocumentWindow::closeButton, false),
      settings (settingsToUse),
      pluginHolder (std::make_unique<juce::StandalonePluginHolder> (&settings, false)),
      constrainer (std::make_unique<EditorConstrainer> (*this))
{
    // With no device anywhere JUCE leaves the type unset, and the settings
    // would show no type to pick a device under.
    auto& devices = pluginHolder->deviceManager;
    if (devices.getCurrentAudioDeviceType().isEmpty())
        devices.setCurrentAudioDeviceType ("ALSA", false);

    // All set before the native window exists: changing the title bar or the
    // resizability of one on the desktop makes a new one and shows it at once.
    setUsingNativeTitleBar (true);
    setMenuBar (this);
    setConstrainer (constrainer.get());
    showContent();
    setResizable (true, false);
    placeOnScreen();

    addToDesktop();
    if (auto* peer = getPeer())
        peer->setIcon (drawIcon());
}

AppWindow::~AppWindow()
{
    settings.setValue ("windowX", getX());
    settings.setValue ("windowY", getY());

    pluginHolder->stopPlaying();
    clearContentComponent();
    setMenuBar (nullptr);
    pluginHolder = nullptr;
}

void AppWindow::closeButtonPressed()
{
    juce::JUCEApplicationBase::quit();
}

void AppWindow::saveFilterState()
{
    pluginHolder->savePluginState();
}

void AppWindow::showAudioSettings()
{
    // JUCE lists each backend's devices once, at start: a JACK server started
    // or a card plugged in since then is offered only after a new scan. An open
    // device is not scanned again, which could drop it from its own list.
    auto& devices = pluginHolder->deviceManager;
    if (devices.getCurrentAudioDevice() == nullptr)
        for (auto* type : devices.getAvailableDeviceTypes())
            type->scanForDevices();

    const auto channelsOf = [this] (bool isInput)
    {
        auto* bus = pluginHolder->processor->getBus (isInput, 0);
        return bus != nullptr ? bus->getDefaultLayout().size() : 0;
    };

    juce::DialogWindow::LaunchOptions options;
    options.content.setOwned (new AudioSettingsPanel (pluginHolder->deviceManager, channelsOf (true), channelsOf (false), pluginHolder->getMuteInputValue()));
    options.dialogTitle = AudioSettingsPanel::title;
    options.dialogBackgroundColour = windowBackground();
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = false;
    options.launchAsync();
}

juce::StringArray AppWindow::getMenuBarNames()
{
    return { "Options" };
}

juce::PopupMenu AppWindow::getMenuForIndex (int, const juce::String&)
{
    juce::PopupMenu menu;
    menu.addItem (audioSettingsItem, juce::String (AudioSettingsPanel::title) + "...");
    menu.addSeparator();
    menu.addItem (saveStateItem, "Save Current State...");
    menu.addItem (loadStateItem, "Load a Saved State...");
    menu.addSeparator();
    menu.addItem (resetStateItem, "Reset to Default State");
    return menu;
}

void AppWindow::menuItemSelected (int itemId, int)
{
    switch (itemId)
    {
        case audioSettingsItem:
            showAudioSettings();
            break;
        case saveStateItem:
            pluginHolder->askUserToSaveState();
            break;
        case loadStateItem:
            pluginHolder->askUserToLoadState();
            break;
        case resetStateItem:
            resetFilter();
            break;
        default:
            break;
    }
}

void AppWindow::showContent()
{
    content = new Content (*pluginHolder, [this] { showAudioSettings(); });
    setContentOwned (content, true);
}

// A new filter with its parameters' defaults, as on a first start.
void AppWindow::resetFilter()
{
    pluginHolder->stopPlaying();
    clearContentComponent();
    content = nullptr;
    pluginHolder->deletePlugin();
    settings.removeValue ("filterState");
    pluginHolder->createPlugin();
    showContent();
    pluginHolder->startPlaying();
}

juce::BorderSize<int> AppWindow::borderAroundEditor()
{
    juce::BorderSize<int> frame;

    if (auto* peer = getPeer())
        if (const auto frameSize = peer->getFrameSizeIfPresent())
            frame = *frameSize;

    return frame.addedTo (getContentComponentBorder())
        .addedTo (juce::BorderSize<int> { content != nullptr ? content->noticeHeight() : 0, 0, 0, 0 });
}

// Where the window was last left, kept on a screen; else in the middle.
void AppWindow::placeOnScreen()
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto size = getBounds().withZeroOrigin();
    const auto x = settings.getIntValue ("windowX", std::numeric_limits<int>::min());
    const auto y = settings.getIntValue ("windowY", std::numeric_limits<int>::min());

    if (x != std::numeric_limits<int>::min() && y != std::numeric_limits<int>::min())
    {
        const auto saved = size.withPosition (x, y);
        setBounds (saved.constrainedWithin (displays.getDisplayForRect (saved)->userArea));
    }
    else
    {
        setBounds (size.withCentre (displays.getPrimaryDisplay()->userArea.getCentre()));
    }
}
