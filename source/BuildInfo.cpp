#include "BuildInfo.h"

#include <expat.h>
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

    // The version of the library linked in, which may differ from its header's.
    const auto expat = XML_ExpatVersionInfo();
    const auto expatVersion = juce::String (expat.major) + "." + juce::String (expat.minor) + "." + juce::String (expat.micro);

    return { "JUCE " + juceVersion, "Steinberg VST3 SDK " + sdkVersion, "Expat " + expatVersion };
}
} // namespace buildinfo
