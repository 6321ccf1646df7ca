// The suite's own test list, as --gtest_list_tests and CTest show it: every case
// of a parameterised test says which case it is.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

TEST (TestList, ParameterisedCasesHaveReadableNamesAndValues)
{
    const auto& unit = *testing::UnitTest::GetInstance();
    int parameterised = 0;

    for (int i = 0; i < unit.total_test_suite_count(); ++i)
    {
        const auto& suite = *unit.GetTestSuite (i);

        for (int j = 0; j < suite.total_test_count(); ++j)
        {
            const auto& test = *suite.GetTestInfo (j);

            if (test.value_param() == nullptr)
                continue;

            ++parameterised;
            const std::string name = test.name();
            const auto caseName = name.substr (name.rfind ('/') + 1);
            const std::string value = test.value_param();
            const auto fullName = std::string (suite.name()) + "." + name;

            EXPECT_FALSE (std::all_of (caseName.begin(), caseName.end(), [] (char c) { return std::isdigit ((unsigned char) c) != 0; }))
                << fullName << " is named by its index only";
            EXPECT_EQ (value.find ("-byte object"), std::string::npos) << fullName << " prints its value as " << value;
        }
    }

    // The check above saw the suite's parameterised tests at all.
    EXPECT_GT (parameterised, 0);
}
