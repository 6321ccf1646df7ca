#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#if HPF_PREPARE_BARE_DISPLAY
 #include "support/BareDisplay.h"
#endif

// Benchmarks that build processors or paint components need the message
// manager and the font system that a host would provide.
int main (int argc, char** argv)
{
   #if HPF_PREPARE_BARE_DISPLAY
    testsupport::prepareBareDisplay();
   #endif
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
