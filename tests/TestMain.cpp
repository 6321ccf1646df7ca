#include "support/BareDisplay.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// JUCE objects under test (timers, parameter trees, components, hosted plug-ins)
// need the message manager that a host would provide.
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    testsupport::prepareBareDisplay();
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
