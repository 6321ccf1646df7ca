#include "CpuTime.h"
#include "PlayingProcessor.h"
#include "PluginEditor.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace juce
{
// The builds keep modal loops off, which hides MessageManager::runDispatchLoopUntil;
// its own one-message step is still there.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
constexpr double secondsPerRun = 6.0;
constexpr double frameRate = 30.0;

/** The top-level window a host puts the editor in. Like the VST3 wrapper's own
    content component it fills itself black under the editor; it counts every
    paint that reaches the window. */
class HostWindow : public juce::Component
{
public:
    explicit HostWindow (juce::Component& content)
    {
        addAndMakeVisible (content);
        setSize (content.getWidth(), content.getHeight());
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }
    void paintOverChildren (juce::Graphics&) override { ++frames; }

    int frames = 0;
};

/** Plays noise through the processor in real time on a thread of its own, in
    512-sample blocks at 48 kHz, as a host's audio callback does, and keeps
    account of the processor time it spends. */
class AudioThread
{
public:
    explicit AudioThread (FilterAudioProcessor& processorToPlay)
        : processor (processorToPlay), thread ([this] { run(); })
    {
    }

    ~AudioThread()
    {
        stopping = true;
        thread.join();
    }

    double cpuSecondsSoFar() const { return cpu.load(); }

private:
    void run()
    {
        constexpr int blockSize = 512;
        const auto blockDuration = std::chrono::duration<double> ((double) blockSize / 48000.0);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        juce::Random random (2);
        auto due = std::chrono::steady_clock::now();

        while (! stopping)
        {
            for (int n = 0; n < blockSize; ++n)
            {
                const auto sample = 0.3f * (2.0f * random.nextFloat() - 1.0f);
                buffer.setSample (0, n, sample);
                buffer.setSample (1, n, sample);
            }

            processor.processBlock (buffer, midi);
            cpu = threadCpuSeconds();
            due += std::chrono::duration_cast<std::chrono::steady_clock::duration> (blockDuration);
            std::this_thread::sleep_until (due);
        }
    }

    FilterAudioProcessor& processor;
    std::atomic<bool> stopping { false };
    std::atomic<double> cpu { 0.0 };
    std::thread thread;
};

/** Runs the message loop, as a host's event loop does, for a span of wall time. */
void runMessageLoopFor (double seconds)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + seconds * 1000.0;

    while (juce::Time::getMillisecondCounterHiRes() < end)
        juce::dispatchNextMessageOnSystemQueue (false);
}

/** The open editor as a host shows it: in a top-level window on the display,
    repainted by its own timers while audio plays on another thread. Reports the
    processor time of the whole process, less the audio thread's own, per frame
    that reached the window and as a share of one core at 30 frames a second. */
void editorWindowFrame (benchmark::State& state)
{
    const auto scale = (float) state.range (0) / 100.0f;
    FilterAudioProcessor processor;
    auto editor = std::make_unique<FilterAudioProcessorEditor> (processor);
    playNoise (processor);
    processor.phaseView = (int) state.range (1);
    editor->setSize (juce::roundToInt (640.0f * scale), juce::roundToInt (436.0f * scale));

    HostWindow window (*editor);
    window.addToDesktop (0);
    window.setVisible (true);
    AudioThread audio (processor);

    // The first frames map the window and fill the glyph and image caches.
    runMessageLoopFor (1.0);

    double cpuSeconds = 0.0;
    int frames = 0;

    for (auto _ : state)
    {
        const auto framesBefore = window.frames;
        const auto processBefore = processCpuSeconds();
        const auto audioBefore = audio.cpuSecondsSoFar();

        runMessageLoopFor (secondsPerRun);

        cpuSeconds += (processCpuSeconds() - processBefore) - (audio.cpuSecondsSoFar() - audioBefore);
        frames += window.frames - framesBefore;
    }

    window.removeFromDesktop();

    if (frames == 0)
    {
        state.SkipWithError ("no frame reached the window: is there a display?");
        return;
    }

    const auto secondsPerFrame = cpuSeconds / frames;
    state.counters["frames/s"] = (double) frames / (secondsPerRun * (double) state.iterations());
    state.counters["us/frame"] = secondsPerFrame * 1.0e6;
    state.counters["core%@30Hz"] = secondsPerFrame * frameRate * 100.0;
}

/** What the window costs with nothing in it that repaints: an empty component of
    the editor's size in the same window, no audio. Every editor frame above
    carries this too: the share of a core the process takes over the same time. */
void emptyHostWindow (benchmark::State& state)
{
    juce::Component content;
    content.setSize (640, 436);
    HostWindow window (content);
    window.addToDesktop (0);
    window.setVisible (true);
    runMessageLoopFor (1.0);

    double cpuSeconds = 0.0;

    for (auto _ : state)
    {
        const auto before = processCpuSeconds();
        runMessageLoopFor (secondsPerRun);
        cpuSeconds += processCpuSeconds() - before;
    }

    window.removeFromDesktop();
    state.counters["core%"] = cpuSeconds / (secondsPerRun * (double) state.iterations()) * 100.0;
}
} // namespace

BENCHMARK (editorWindowFrame)
    ->ArgNames ({ "zoom%", "phaseView" })
    ->ArgsProduct ({ { 100, 200 }, { 0, 1, 2 } })
    ->Iterations (1)
    ->Unit (benchmark::kMillisecond);

BENCHMARK (emptyHostWindow)->Iterations (1)->Unit (benchmark::kMillisecond);
