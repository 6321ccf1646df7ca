// Opens the editor of a VST3 bundle in a real window at a given size, the way
// a host does, and writes what the window shows as a PNG. Built for Linux and
// for Windows, so that the two builds' editors can be compared picture to
// picture (tests/windows runs the Windows one under Wine).
//
//   hpf-editor-snapshot <bundle> <percent of the design size> <output.png> [state.vstpreset]
//
// A saved state fixes the settings and the instance's accent colour, which is
// otherwise drawn at random for every new instance.

#include "PluginHosting.h"
#include "support/MessageLoop.h"
#include "support/WindowCapture.h"

#if JUCE_LINUX
 #include "support/BareDisplay.h"
#endif

#include <iostream>

namespace
{
constexpr int designWidth = 640, designHeight = 436;

/** A host's plug-in window: a native window that follows the editor's size. */
struct HostWindow : juce::DocumentWindow
{
    explicit HostWindow (juce::AudioProcessorEditor& editor)
        : juce::DocumentWindow ("Highpass Filter", juce::Colours::black, 0)
    {
        setUsingNativeTitleBar (true);
        setContentNonOwned (&editor, true);
        setTopLeftPosition (40, 40);
        setVisible (true);
    }
};

/** Loads a VST3 preset through the hosted plug-in's VST3 interface, as a host does. */
struct PresetLoader : juce::ExtensionsVisitor
{
    explicit PresetLoader (const juce::MemoryBlock& presetToLoad) : preset (presetToLoad) {}

    void visitVST3Client (const VST3Client& client) override { loaded = client.setPreset (preset); }

    const juce::MemoryBlock& preset;
    bool loaded = false;
};

int fail (const juce::String& message)
{
    std::cerr << "hpf-editor-snapshot: " << message << std::endl;
    return 1;
}

int run (const juce::StringArray& arguments)
{
    if (arguments.size() < 3)
        return fail ("usage: hpf-editor-snapshot <bundle> <percent> <output.png> [state.vstpreset]");

    const auto bundle = juce::File::getCurrentWorkingDirectory().getChildFile (arguments[0]);
    const auto percent = arguments[1].getIntValue();
    const auto output = juce::File::getCurrentWorkingDirectory().getChildFile (arguments[2]);

    if (percent < 75 || percent > 200)
        return fail ("the size must be 75 to 200 percent, not '" + arguments[1] + "'");

    juce::String error;
    auto plugin = pluginhosting::loadBundle (bundle, 48000.0, 512, error);

    if (plugin == nullptr)
        return fail (error);

    if (! pluginhosting::prepare (*plugin, juce::AudioChannelSet::stereo(), 48000.0, 512))
        return fail ("the plug-in refuses stereo");

    if (arguments.size() > 3)
    {
        juce::MemoryBlock preset;
        const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (arguments[3]);

        if (! file.loadFileAsData (preset))
            return fail ("cannot read " + file.getFullPathName());

        PresetLoader loader (preset);
        plugin->getExtensions (loader);

        if (! loader.loaded)
            return fail (file.getFullPathName() + " is not a saved state of the plug-in");
    }

    // A VST3 processor takes parameter changes in its next block.
    juce::AudioBuffer<float> silence (2, 512);
    silence.clear();
    juce::MidiBuffer noMidi;
    plugin->processBlock (silence, noMidi);

    // The pointer is kept off the window, so that no control shows its hover state.
    juce::Desktop::getInstance().getMainMouseSource().setScreenPosition ({ 0.0f, 0.0f });

    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin->createEditorIfNeeded());

    if (editor == nullptr)
        return fail ("the plug-in has no editor");

    HostWindow window (*editor);
    editor->setSize (designWidth * percent / 100, designHeight * percent / 100);

    // The window is shown afresh at its new size. Under Wine the part of a
    // resized editor that was already on screen keeps its old picture until
    // something else repaints it; this picture is of the editor as opened.
    testsupport::pumpMessagesFor (200);
    window.setVisible (false);
    testsupport::pumpMessagesFor (200);
    window.setVisible (true);
    const testsupport::WindowCapture pictures (window);

    // The editor paints on its own timer; the host's black in the middle, or a
    // frame of another size, means it has not drawn at this size yet.
    juce::Image image;
    const auto drawn = testsupport::pumpMessagesUntil ([&]
    {
        image = pictures.capture();
        return image.getWidth() == editor->getWidth() && image.getHeight() == editor->getHeight()
               && image.getPixelAt (image.getWidth() / 2, image.getHeight() / 2) != juce::Colours::black;
    }, 20000);

    if (! drawn)
        return fail ("the editor did not draw at " + juce::String (editor->getWidth()) + " x "
                     + juce::String (editor->getHeight()));

    // Let every fade and repaint that the first frame started settle.
    testsupport::pumpMessagesFor (500);
    image = pictures.capture();

    output.deleteFile();
    juce::FileOutputStream stream (output);
    juce::PNGImageFormat png;

    if (! stream.openedOk() || ! png.writeImageToStream (image, stream))
        return fail ("cannot write " + output.getFullPathName());

    window.clearContentComponent();
    editor.reset();
    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
   #if JUCE_LINUX
    testsupport::prepareBareDisplay();
   #endif
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    juce::StringArray arguments;

    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    return run (arguments);
}
