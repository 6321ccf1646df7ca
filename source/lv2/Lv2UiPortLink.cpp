#include "Lv2UiPortLink.h"

Lv2UiPortLink::Lv2UiPortLink (juce::AudioProcessor& modelToLink, LV2UI_Write_Function writeFunction,
                              LV2UI_Controller hostController, const LV2UI_Touch* touchFeature)
    : model (modelToLink),
      portOfParameter ((size_t) modelToLink.getParameters().size(), -1),
      write (writeFunction),
      controller (hostController),
      hostTouch (touchFeature)
{
    for (int port = 0; port < controls.size(); ++port)
        portOfParameter[(size_t) controls.ports()[(size_t) port].parameter->getParameterIndex()] = port;

    model.addListener (this);
}

Lv2UiPortLink::~Lv2UiPortLink()
{
    model.removeListener (this);
}

void Lv2UiPortLink::portEvent (uint32_t portIndex, float value)
{
    if (portIndex >= (uint32_t) controls.size())
        return;

    const auto& port = controls.ports()[portIndex];
    const juce::ScopedValueSetter<bool> fromHost (applyingHostValue, true);
    // Notifying is what moves the editor's attachments; the flag keeps it from the host.
    port.parameter->setValueNotifyingHost (Lv2ControlPorts::normalisedFor (port, value));
}

void Lv2UiPortLink::audioProcessorParameterChanged (juce::AudioProcessor*, int parameterIndex, float newValue)
{
    const auto port = portOfParameter[(size_t) parameterIndex];

    if (applyingHostValue || port < 0)
        return;

    const auto value = Lv2ControlPorts::portValueFor (controls.ports()[(size_t) port], newValue);
    write (controller, (uint32_t) port, sizeof (float), 0, &value);
}

void Lv2UiPortLink::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int parameterIndex)
{
    touch (parameterIndex, true);
}

void Lv2UiPortLink::audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int parameterIndex)
{
    touch (parameterIndex, false);
}

void Lv2UiPortLink::touch (int parameterIndex, bool grabbed)
{
    const auto port = portOfParameter[(size_t) parameterIndex];

    if (hostTouch != nullptr && hostTouch->touch != nullptr && port >= 0)
        hostTouch->touch (hostTouch->handle, (uint32_t) port, grabbed);
}
