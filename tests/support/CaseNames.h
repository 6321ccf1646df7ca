#pragma once

#include <gtest/gtest.h>

#include <string>

namespace testsupport
{
/** The text as a test name: letters and digits kept, a point between digits
    written "p", a minus sign "minus", every other run of characters one '_'.
    "slope 2, resonance 0.5" becomes "slope_2_resonance_0p5".
*/
std::string identifierFrom (const std::string& text);

/** Names each case of a parameterised test after its printed form, which the
    case's PrintTo gives; the test list then shows what each case is.
*/
struct ReadableCaseName
{
    template <typename Param>
    std::string operator() (const testing::TestParamInfo<Param>& info) const
    {
        return identifierFrom (testing::PrintToString (info.param));
    }
};
} // namespace testsupport
