#pragma once

#include "Lv2ControlPorts.h"

#include <lv2/ui/ui.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

/** The UI's side of the control ports: every change the editor makes to the
    UI's processor goes to the host as a write of its port's value, each knob
    gesture as a touch where the host offers one; a port value from the host
    moves the parameter, and so the editor, without going back to the host.
*/
class Lv2UiPortLink : private juce::AudioProcessorListener
{
public:
    Lv2UiPortLink (juce::AudioProcessor& model, LV2UI_Write_Function write, LV2UI_Controller controller,
                   const LV2UI_Touch* touch);
    ~Lv2UiPortLink() override;

    /** A control port's value as the host reports it; other ports are not ours. */
    void portEvent (uint32_t portIndex, float value);

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int parameterIndex, float newValue) override;
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int parameterIndex) override;
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int parameterIndex) override;

    void touch (int parameterIndex, bool grabbed);

    juce::AudioProcessor& model;
    Lv2ControlPorts controls { model };
    // The port of each of the processor's parameters, -1 where it has none.
    std::vector<int> portOfParameter;
    LV2UI_Write_Function write;
    LV2UI_Controller controller;
    const LV2UI_Touch* hostTouch;
    bool applyingHostValue = false;
};
