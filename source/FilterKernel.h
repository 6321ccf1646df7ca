#pragma once

#include <cmath>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
 #include <emmintrin.h>
 #define HPF_KERNEL_SSE2 1
#else
 #define HPF_KERNEL_SSE2 0
#endif

/** The three high-pass paths of the signal path, for up to two channels at once.

    Each step is the arithmetic of JUCE's FirstOrderTPTFilter and
    StateVariableTPTFilter (high-pass outputs), operation for operation, so the
    results are the same floats; the channels sit side by side in the lanes of
    one register. The caller holds the state and the coefficients.
*/
namespace filterkernel
{
/** Two channels, one per lane. Only +, - and * on whole lanes: IEEE single
    precision in every lane, in the order written. */
#if HPF_KERNEL_SSE2
struct Lanes
{
    __m128 v;

    static Lanes all (float x) noexcept { return { _mm_set1_ps (x) }; }
    static Lanes channels (float left, float right) noexcept { return { _mm_setr_ps (left, right, 0.0f, 0.0f) }; }

    float channel0() const noexcept { return _mm_cvtss_f32 (v); }
    float channel1() const noexcept { return _mm_cvtss_f32 (_mm_shuffle_ps (v, v, _MM_SHUFFLE (1, 1, 1, 1))); }

    /** Channel sums of a and of b, in lanes 0 and 2. */
    static void sumChannels (Lanes a, Lanes b, float& sumOfA, float& sumOfB) noexcept
    {
        const auto both = _mm_movelh_ps (a.v, b.v);
        const auto sums = _mm_add_ps (both, _mm_shuffle_ps (both, both, _MM_SHUFFLE (2, 3, 0, 1)));
        sumOfA = _mm_cvtss_f32 (sums);
        sumOfB = _mm_cvtss_f32 (_mm_movehl_ps (sums, sums));
    }

    /** The same lanes with the given channel's set to zero. */
    Lanes withChannelCleared (int channel) const noexcept
    {
        alignas (16) float lanes[4];
        _mm_store_ps (lanes, v);
        lanes[channel] = 0.0f;
        return { _mm_load_ps (lanes) };
    }

    friend Lanes operator+ (Lanes a, Lanes b) noexcept { return { _mm_add_ps (a.v, b.v) }; }
    friend Lanes operator- (Lanes a, Lanes b) noexcept { return { _mm_sub_ps (a.v, b.v) }; }
    friend Lanes operator* (Lanes a, Lanes b) noexcept { return { _mm_mul_ps (a.v, b.v) }; }
};
#else
struct Lanes
{
    float v[2];

    static Lanes all (float x) noexcept { return { { x, x } }; }
    static Lanes channels (float left, float right) noexcept { return { { left, right } }; }

    float channel0() const noexcept { return v[0]; }
    float channel1() const noexcept { return v[1]; }

    static void sumChannels (Lanes a, Lanes b, float& sumOfA, float& sumOfB) noexcept
    {
        sumOfA = a.v[0] + a.v[1];
        sumOfB = b.v[0] + b.v[1];
    }

    Lanes withChannelCleared (int channel) const noexcept
    {
        auto copy = *this;
        copy.v[channel] = 0.0f;
        return copy;
    }

    friend Lanes operator+ (Lanes a, Lanes b) noexcept { return { { a.v[0] + b.v[0], a.v[1] + b.v[1] } }; }
    friend Lanes operator- (Lanes a, Lanes b) noexcept { return { { a.v[0] - b.v[0], a.v[1] - b.v[1] } }; }
    friend Lanes operator* (Lanes a, Lanes b) noexcept { return { { a.v[0] * b.v[0], a.v[1] * b.v[1] } }; }
};
#endif

/** Prewarped gain tan(pi fc / fs), the one tangent that all four filters share.
    The product is taken in double and rounded to float, as the framework does. */
inline float prewarpedGain (float cutoff, double sampleRate) noexcept
{
    constexpr double pi = 3.141592653589793238;
    return static_cast<float> (std::tan (pi * cutoff / sampleRate));
}

/** One state-variable section: 1/Q and the two values derived from it and g. */
struct SectionCoefficients
{
    float inverseQ = 0.0f;
    float gPlusInverseQ = 0.0f; // the framework forms (g + R2) before multiplying
    float h = 0.0f;

    void setInverseQ (float q) noexcept { inverseQ = static_cast<float> (1.0 / q); }

    void update (float g) noexcept
    {
        gPlusInverseQ = g + inverseQ;
        h = static_cast<float> (1.0 / (1.0 + inverseQ * g + g * g));
    }
};

/** Coefficients of all paths, once for every channel. */
struct Coefficients
{
    float g = 0.0f;
    float onePoleGain = 0.0f;
    SectionCoefficients second, cascadeLower, cascadeUpper;

    /** After g or any section's inverseQ changed. */
    void update() noexcept
    {
        onePoleGain = g / (1 + g);
        second.update (g);
        cascadeLower.update (g);
        cascadeUpper.update (g);
    }
};

/** The coefficients spread over the lanes, as the per-sample step reads them. */
struct LaneCoefficients
{
    struct Section
    {
        Lanes gPlusInverseQ, h;
    };

    Lanes g, onePoleGain;
    Section second, cascadeLower, cascadeUpper;

    static LaneCoefficients from (const Coefficients& c) noexcept
    {
        auto section = [] (const SectionCoefficients& s) { return Section { Lanes::all (s.gPlusInverseQ), Lanes::all (s.h) }; };
        return { Lanes::all (c.g), Lanes::all (c.onePoleGain), section (c.second), section (c.cascadeLower),
                 section (c.cascadeUpper) };
    }
};

/** Integrator states of all four filters. */
struct State
{
    struct Section
    {
        Lanes s1, s2;
    };

    Lanes onePole;
    Section second, cascadeLower, cascadeUpper;

    void reset() noexcept { *this = zero(); }

    /** Starts one channel afresh, leaving the other as it is. */
    void resetChannel (int channel) noexcept
    {
        auto clear = [channel] (Lanes& lanes) { lanes = lanes.withChannelCleared (channel); };
        clear (onePole);

        for (auto* section : { &second, &cascadeLower, &cascadeUpper })
        {
            clear (section->s1);
            clear (section->s2);
        }
    }

    static State zero() noexcept
    {
        const auto z = Lanes::all (0.0f);
        return { z, { z, z }, { z, z }, { z, z } };
    }
};

/** High-pass outputs of the three paths for one input sample. */
struct PathOutputs
{
    Lanes firstOrder, secondOrder, fourthOrder;
};

inline Lanes stateVariableHighPass (State::Section& s, const LaneCoefficients::Section& c, Lanes g, Lanes x) noexcept
{
    const auto highPass = c.h * (x - s.s1 * c.gPlusInverseQ - s.s2);
    const auto bandPass = highPass * g + s.s1;
    s.s1 = highPass * g + bandPass;
    const auto lowPass = bandPass * g + s.s2;
    s.s2 = bandPass * g + lowPass;
    return highPass;
}

inline PathOutputs step (State& state, const LaneCoefficients& c, Lanes x) noexcept
{
    const auto v = c.onePoleGain * (x - state.onePole);
    const auto lowPass = v + state.onePole;
    state.onePole = lowPass + v;

    const auto second = stateVariableHighPass (state.second, c.second, c.g, x);
    const auto lower = stateVariableHighPass (state.cascadeLower, c.cascadeLower, c.g, x);
    const auto fourth = stateVariableHighPass (state.cascadeUpper, c.cascadeUpper, c.g, lower);
    return { x - lowPass, second, fourth };
}
} // namespace filterkernel
