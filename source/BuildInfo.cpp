#include "BuildInfo.h"

#include <pluginterfaces/vst/vsttypes.h>

namespace buildinfo
{
juce::String productUrl()
{
    return HPF_PRODUCT_URL;
}

juce::StringArray dependencies()
{
    const auto juceVersion = juce::String (JUCE_MAJOR_VERSION) + "." + juce::String (JUCE_MINOR_VERSION)
                             + "." + juce::String (JUCE_BUILDNUMBER);
    // The SDK names itself "VST 3.x.y".
    const auto sdkVersion = juce::String (kVstVersionString).fromFirstOccurrenceOf (" ", false, false);

    return { "JUCE " + juceVersion, "Steinberg VST3 SDK " + sdkVersion };
}
} // namespace buildinfo
