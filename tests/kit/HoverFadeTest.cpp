/*
 * Checks HoverFade, a float that steps from 0 toward 1, or back toward 0, as its boolean target
 * says, once per timer tick. It calls onChange on every tick and takes a new accent colour each
 * time it is switched on. Most tests call timerCallback by hand through CountedFade, so tick
 * counts and values are exact. The timer tests instead pump the message loop until the fade lands,
 * then keep pumping past one more tick, so a timer left running would show up as an extra onChange
 * call.
 */
#include "HoverFade.h"

#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using zelkor::HoverFade;

/** A fade whose onChange counts its calls, as an owner's repaint would. */
struct CountedFade
{
    // The lambda captures this, so a CountedFade must stay where it was built; a copy or move
    // would leave onChange counting into the old object.
    CountedFade()
    {
        fade.onChange = [this] { ++changes; };
    }

    /** Ticks by hand until the value reaches the target; returns the tick count. */
    int ticksToTarget()
    {
        const auto end = fade.target ? 1.0f : 0.0f;
        auto ticks = 0;

        // The loop relies on the fade landing exactly on 0 or 1. The cap of 100 ticks ends it if
        // the fade never does, and the test then fails on the returned count.
        while (fade.value != end && ticks < 100)
        {
            fade.timerCallback();
            ++ticks;
        }

        return ticks;
    }

    HoverFade fade;
    int changes = 0;
};

/** Longer than the fade's tick of 1/60 s: any tick still to come falls due before it. */
constexpr int longerThanATick = 50;

// True only when the colour equals an opaque HSL colour with saturation 0.85 and lightness 0.65 at
// one of the 360 whole-degree hues.
bool isWholeDegreeAccent (juce::Colour colour)
{
    for (auto degrees = 0; degrees < 360; ++degrees)
        if (colour == juce::Colour::fromHSL ((float) degrees / 360.0f, 0.85f, 0.65f, 1.0f))
            return true;

    return false;
}

// The default step is 1/12 per tick, so after tick n the value is n/12 within rounding. Twelve
// single-precision steps sum to just under 1, so a thirteenth tick is needed to land exactly on 1.
// The way down also takes 13 ticks, and onChange fires once per tick, giving 13 + 13 = 26 changes.
TEST (HoverFadeTest, FullGlideTakesThirteenTicksEitherWay)
{
    CountedFade counted;
    auto& fade = counted.fade;

    fade.setTarget (true);
    EXPECT_EQ (fade.value, 0.0f) << "switching on must leave the value to the timer";

    for (auto tick = 1; tick <= 12; ++tick)
    {
        fade.timerCallback();
        EXPECT_NEAR (fade.value, (float) tick / 12.0f, 1.0e-5f);
    }

    EXPECT_LT (fade.value, 1.0f) << "twelve single-precision steps end short of 1";
    fade.timerCallback();
    EXPECT_EQ (fade.value, 1.0f);

    fade.setTarget (false);
    EXPECT_EQ (counted.ticksToTarget(), 13);
    EXPECT_EQ (fade.value, 0.0f);
    EXPECT_EQ (counted.changes, 26);
}

TEST (HoverFadeTest, LongerDurationTakesSmallerSteps)
{
    CountedFade counted;
    // The step follows the duration: at 60 ticks a second, 0.3 s gives 18 steps, so one tick moves
    // the value by 1/18.
    counted.fade.seconds = 0.3;
    counted.fade.setTarget (true);
    counted.fade.timerCallback();

    EXPECT_NEAR (counted.fade.value, 1.0f / 18.0f, 1.0e-6f);
}

TEST (HoverFadeTest, ReversalContinuesFromTheCurrentValue)
{
    CountedFade counted;
    auto& fade = counted.fade;

    // After six ticks up the value is 6/12 = 0.5. Switching off steps down from there rather than
    // jumping, so the next tick gives 5/12 and the rest takes about five more, six at most
    // allowing for rounding.
    fade.setTarget (true);

    for (auto tick = 0; tick < 6; ++tick)
        fade.timerCallback();

    EXPECT_NEAR (fade.value, 0.5f, 1.0e-5f);

    fade.setTarget (false);
    fade.timerCallback();
    EXPECT_NEAR (fade.value, 5.0f / 12.0f, 1.0e-5f);
    EXPECT_LE (counted.ticksToTarget(), 6);
    EXPECT_EQ (fade.value, 0.0f);
}

// At rest, with value 0 and target false, one tick still calls onChange once and leaves the value
// at 0.
TEST (HoverFadeTest, TickAtTheTargetStillReportsOnce)
{
    CountedFade counted;
    counted.fade.timerCallback();

    EXPECT_EQ (counted.changes, 1);
    EXPECT_EQ (counted.fade.value, 0.0f);
}

TEST (HoverFadeTest, RunningTimerGlidesAndStopsAtTheTarget)
{
    CountedFade counted;
    counted.fade.setTarget (true);

    // With the real timer, pump until the value reaches 1, then past one more tick. Thirteen
    // changes means the timer ran the same 13 ticks counted by hand above and then stopped.
    ASSERT_TRUE (testsupport::pumpMessagesUntil ([&] { return counted.fade.value == 1.0f; }));
    ASSERT_TRUE (testsupport::pumpMessagesUntilTimersDueWithin (longerThanATick));

    EXPECT_EQ (counted.changes, 13) << "the timer must stop on the tick that reaches the target";
}

TEST (HoverFadeTest, EnterAndLeaveWithinOneTickReturnsToZeroAndStops)
{
    CountedFade counted;
    // Switching on and off before any tick runs leaves the target false with the value still 0, so
    // the first tick already sits at the target.
    counted.fade.setTarget (true);
    counted.fade.setTarget (false);

    ASSERT_TRUE (testsupport::pumpMessagesUntil ([&] { return counted.changes > 0; }));
    ASSERT_TRUE (testsupport::pumpMessagesUntilTimersDueWithin (longerThanATick));

    EXPECT_EQ (counted.fade.value, 0.0f);
    EXPECT_EQ (counted.changes, 1) << "heading back to 0 from 0 takes one tick, then the timer stops";
}

TEST (HoverFadeTest, SameTargetIsANoOp)
{
    CountedFade counted;
    auto& fade = counted.fade;

    // The target is false at construction, so this call matches it.
    fade.setTarget (false);
    ASSERT_TRUE (testsupport::pumpMessagesUntilTimersDueWithin (longerThanATick));
    EXPECT_EQ (counted.changes, 0) << "no timer may start for the current target";
    EXPECT_EQ (fade.accent, juce::Colour()) << "no accent is drawn without a switch-on";

    // No messages are pumped, so the timer cannot tick here. Changes stays 0, and only the accent
    // shows whether a repeated setTarget(true) acted.
    fade.setTarget (true);
    const auto firstAccent = fade.accent;

    for (auto attempt = 0; attempt < 50; ++attempt)
        fade.setTarget (true);

    EXPECT_EQ (fade.accent, firstAccent);
    EXPECT_EQ (counted.changes, 0);
}

TEST (HoverFadeTest, EverySwitchOnDrawsAFreshWholeDegreeAccent)
{
    // A plain fade with no onChange and no pumping, so only what setTarget does at once is
    // checked.
    HoverFade fade;
    std::set<juce::uint32> accents;

    for (auto round = 0; round < 20; ++round)
    {
        fade.setTarget (true);
        const auto accent = fade.accent;
        EXPECT_TRUE (isWholeDegreeAccent (accent)) << accent.toString();

        fade.setTarget (false);
        EXPECT_EQ (fade.accent, accent) << "switching off keeps the last accent";
        // ARGB values go into the set, so equal colours count once.
        accents.insert (accent.getARGB());
    }

    // Twenty draws of 360 hues all landing on one is a one in 10^49 chance.
    EXPECT_GT (accents.size(), 1u);
}

TEST (HoverFadeTest, ResetDropsTheHighlightAtOnce)
{
    CountedFade counted;
    auto& fade = counted.fade;

    fade.setTarget (true);

    // Five ticks leave the value at 5/12, mid-glide with the timer running.
    for (auto tick = 0; tick < 5; ++tick)
        fade.timerCallback();

    const auto accent = fade.accent;
    // Zeroed so the count covers only what reset does.
    counted.changes = 0;
    // reset must set the target to false and the value to 0 at once, keep the accent, call
    // onChange once itself and stop the timer.
    fade.reset();

    EXPECT_FALSE (fade.target);
    EXPECT_EQ (fade.value, 0.0f);
    EXPECT_EQ (fade.accent, accent);
    EXPECT_EQ (counted.changes, 1);

    ASSERT_TRUE (testsupport::pumpMessagesUntilTimersDueWithin (longerThanATick));
    EXPECT_EQ (counted.changes, 1) << "reset must stop the timer";
}
} // namespace
