// Every thread a host may use, at once: the audio thread processes without a
// pause while other threads automate every parameter, save and restore state,
// and the message thread opens, runs and closes editors. Built on its own
// under ThreadSanitizer, where any data race or lock-order problem fails it.

#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "support/MessageLoop.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 128;

class ConcurrencyStress : public testing::Test
{
protected:
    void SetUp() override
    {
        processor.prepareToPlay (sampleRate, blockSize);
    }

    /** Processes until the other threads are done, and at least minimumBlocks. */
    void runAudioThread (int minimumBlocks)
    {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        juce::Random random (1);

        for (int block = 0; block < minimumBlocks || ! othersDone.load(); ++block)
        {
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                for (int n = 0; n < blockSize; ++n)
                    buffer.setSample (ch, n, random.nextFloat() * 2.0f - 1.0f);

            processor.processBlock (buffer, midi);

            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                for (int n = 0; n < blockSize; ++n)
                    if (! std::isfinite (buffer.getSample (ch, n)))
                        nonFiniteSamples.fetch_add (1);

            processedBlocks.fetch_add (1);
        }
    }

    void automateEveryParameter (int rounds, juce::int64 seed)
    {
        juce::Random random (seed);

        for (int round = 0; round < rounds; ++round)
            for (auto* parameter : processor.getParameters())
            {
                parameter->beginChangeGesture();
                parameter->setValueNotifyingHost (random.nextFloat());
                parameter->endChangeGesture();
            }
    }

    void saveAndRestore (int rounds)
    {
        juce::MemoryBlock first, second;
        processor.getStateInformation (first);

        for (int round = 0; round < rounds; ++round)
        {
            processor.getStateInformation (second);
            processor.setStateInformation (first.getData(), (int) first.getSize());
            std::swap (first, second);
        }
    }

    void cycleEditors (int editors)
    {
        for (int i = 0; i < editors; ++i)
        {
            std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
            ASSERT_NE (editor, nullptr);
            editor->setVisible (true);
            testsupport::pumpMessagesFor (40);
            editor->createComponentSnapshot (editor->getLocalBounds());
        }
    }

    /** Saves and restores until told to stop, and at least minimumRounds times. */
    void saveAndRestoreUntil (const std::atomic<bool>& stop, int minimumRounds)
    {
        juce::MemoryBlock first, second;
        processor.getStateInformation (first);

        for (int round = 0; round < minimumRounds || ! stop.load(); ++round)
        {
            processor.getStateInformation (second);
            processor.setStateInformation (first.getData(), (int) first.getSize());
            std::swap (first, second);
        }
    }

    FilterAudioProcessor processor;
    std::atomic<bool> othersDone { false };
    std::atomic<int> processedBlocks { 0 };
    std::atomic<int> nonFiniteSamples { 0 };
};
} // namespace

TEST_F (ConcurrencyStress, EveryThreadAtOnce)
{
    constexpr int minimumBlocks = 400;

    std::thread audio ([this] { runAudioThread (minimumBlocks); });
    std::thread automation ([this] { automateEveryParameter (300, 2); });
    std::thread secondAutomation ([this] { automateEveryParameter (300, 3); });
    std::thread state ([this] { saveAndRestore (150); });

    cycleEditors (12);
    automateEveryParameter (100, 4);

    automation.join();
    secondAutomation.join();
    state.join();
    othersDone = true;
    audio.join();

    EXPECT_GE (processedBlocks.load(), minimumBlocks);
    EXPECT_EQ (nonFiniteSamples.load(), 0);

    // The restores and automation must leave a state that still saves and loads.
    juce::MemoryBlock saved, reloaded;
    processor.getStateInformation (saved);
    FilterAudioProcessor fresh;
    fresh.setStateInformation (saved.getData(), (int) saved.getSize());
    fresh.getStateInformation (reloaded);
    EXPECT_EQ (reloaded, saved);
}

namespace
{
juce::Component* findById (juce::Component& parent, const juce::String& id)
{
    for (auto* child : parent.getChildren())
    {
        if (child->getComponentID() == id)
            return child;

        if (auto* found = findById (*child, id))
            return found;
    }

    return nullptr;
}

/** Clicks the labels and the track of the phase switch of an open editor, as a user does. */
void clickPhaseSwitch (FilterAudioProcessor& processor, int clicks)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    editor->setVisible (true);

    auto* phaseSwitch = dynamic_cast<PhaseSwitch*> (findById (*editor, "phaseSwitch"));
    ASSERT_NE (phaseSwitch, nullptr);
    const auto layout = phaseSwitch->layout();
    const float xs[] { layout.filterX + 5.0f, layout.mixX + 3.0f, layout.trackX + 22.0f };

    for (int click = 0; click < clicks; ++click)
    {
        phaseSwitch->mouseUp (testsupport::mouseEventAt (*phaseSwitch, { xs[click % 3], 8.0f }));

        // Lets the display and the switch follow restored modes between clicks.
        if (click % 10 == 0)
            testsupport::pumpMessagesFor (5);
    }
}
} // namespace

TEST_F (ConcurrencyStress, PhaseSwitchClickedWhileOtherThreadsSaveAndRestore)
{
    // A host saving and restoring on one thread and saving on another. Each
    // restore brings back the phase view of an earlier save, so the mode in
    // force and the saved one keep changing under each other.
    std::atomic<bool> clicksDone { false };
    std::thread audio ([this] { runAudioThread (100); });
    std::thread state ([this, &clicksDone] { saveAndRestoreUntil (clicksDone, 50); });
    std::thread saving ([this, &clicksDone]
    {
        for (int round = 0; round < 50 || ! clicksDone.load(); ++round)
        {
            juce::MemoryBlock block;
            processor.getStateInformation (block);
        }
    });

    clickPhaseSwitch (processor, 300);

    clicksDone = true;
    state.join();
    saving.join();
    othersDone = true;
    audio.join();

    EXPECT_EQ (nonFiniteSamples.load(), 0);
}
