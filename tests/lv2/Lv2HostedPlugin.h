#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <lilv/lilv.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

/** The built LV2 bundle as a host sees it through lilv: the folder HPF_LV2_PATH
    as LV2_PATH, the plug-in found by its URI, instantiated, its control and
    stereo audio ports connected and activated. A failure to load is recorded as
    a test failure.

    lilv's world is not safe to use from several threads at once; instances
    made on different threads take turns with it, as a host's threads do. */
class Lv2HostedPlugin
{
public:
    /** What the host offers: nothing at all, or the URID map. */
    enum class Features
    {
        none,
        uridMap
    };

    explicit Lv2HostedPlugin (double sampleRate = 48000.0, Features features = Features::uridMap);
    ~Lv2HostedPlugin();

    bool isLoaded() const { return instance != nullptr; }

    /** Sets a control port, found by its symbol, for the runs that follow. */
    void set (const std::string& symbol, float value);
    float get (const std::string& symbol) const;

    /** Runs the stereo buffer through the plug-in in place, in runs of blockSize. */
    void process (juce::AudioBuffer<float>& buffer, int blockSize);

    /** One run of numSamples from the connected buffers; see input() and output(). */
    void run (int numSamples);
    float* input (int channel) { return audioIn[(size_t) channel].data(); }
    const float* output (int channel) const { return audioOut[(size_t) channel].data(); }

    /** The most samples one run takes. */
    static constexpr int maxRun = 16384;

    /** A state property as the plug-in stores it. */
    struct Property
    {
        std::string type;
        std::vector<char> value;
        bool operator== (const Property& other) const { return type == other.type && value == other.value; }
    };

    /** What the plug-in stores through its state interface, by key URI, and the status it returns. */
    LV2_State_Status saveProperties (std::map<std::string, Property>& properties);

    /** A lilv snapshot of the instance (ports and properties), as a host saves a session. */
    LilvState* snapshot();

    /** Restores a snapshot, with its port values too or the ports left as they are. */
    void restore (const LilvState& state, bool portValues);

    /** A state parsed from turtle, as a host loads a preset file. */
    static LilvState* stateFromTurtle (const std::string& turtle);

    /** The scale points of a control port, value and label, in ascending order of value. */
    static std::vector<std::pair<float, std::string>> scalePoints (const std::string& symbol);

    static LilvWorld* world();
    static const LilvPlugin* plugin();
    static LV2_URID_Map* uridMap();
    static std::string unmap (LV2_URID urid);

private:
    /** Held while lilv's world is in use. */
    static std::recursive_mutex& worldLock();

    uint32_t portIndex (const std::string& symbol) const;

    LilvInstance* instance = nullptr;
    std::vector<float> controls;
    std::vector<std::vector<float>> audioIn, audioOut;
};
