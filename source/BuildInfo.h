#pragma once

#include <juce_core/juce_core.h>

/** What the build decided: the product page address and the versions of the
    libraries compiled into the plug-in, for the about panel. */
namespace buildinfo
{
/** The product page, set by the build's HPF_PRODUCT_URL cache variable. */
juce::String productUrl();

/** "JUCE <version>", "Steinberg VST3 SDK <version>" and "Expat <version>" of
    the code actually built in. */
juce::StringArray dependencies();
} // namespace buildinfo
