// Parameter texts for values a host may hand over that no knob produces. In the
// UndefinedBehaviorSanitizer build a conversion of NaN to an integer stops it.

#include "PluginProcessor.h"

#include <gtest/gtest.h>

#include <limits>

TEST (ParameterText, NotANumberHasATextForEveryParameter)
{
    FilterAudioProcessor processor;
    const auto nan = std::numeric_limits<float>::quiet_NaN();

    for (const auto* id : { "resonance", "mix" })
        EXPECT_EQ (processor.parameters.getParameter (id)->getText (nan, 128), "nan %") << id;

    for (const auto* id : { "cutoff", "slope", "output" })
        EXPECT_TRUE (processor.parameters.getParameter (id)->getText (nan, 128).isNotEmpty()) << id;
}
