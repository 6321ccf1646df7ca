// Prints the level of each given tone in a stretch of a mono recording, in dB
// relative to full scale, one line per tone. The recording comes on standard
// input as raw 32-bit floats (sox converts any file to that).
//
//   hpf-tone-levels RATE START SECONDS FREQUENCY...

#include "support/SineFit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main (int argc, char** argv)
{
    if (argc < 5)
    {
        std::fprintf (stderr, "usage: %s RATE START SECONDS FREQUENCY...\n", argv[0]);
        return 2;
    }

    const auto sampleRate = std::atof (argv[1]);
    const auto first = static_cast<long> (std::atof (argv[2]) * sampleRate);
    const auto count = static_cast<long> (std::atof (argv[3]) * sampleRate);

    std::vector<float> samples;
    float sample;
    while (std::fread (&sample, sizeof sample, 1, stdin) == 1)
        samples.push_back (sample);

    if (first < 0 || count <= 0 || first + count > static_cast<long> (samples.size()))
    {
        std::fprintf (stderr, "the recording holds %zu samples, fewer than asked for\n", samples.size());
        return 1;
    }

    // Over a whole number of seconds, tones of whole hertz are orthogonal: each
    // fit sees its own tone alone.
    for (int i = 4; i < argc; ++i)
    {
        const auto amplitude = std::abs (fitSine (samples.data() + first, static_cast<int> (count), std::atof (argv[i]), sampleRate));
        std::printf ("%.2f\n", 20.0 * std::log10 (std::max (amplitude, 1e-12)));
    }
    return 0;
}
