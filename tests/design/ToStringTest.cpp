/*
 * Checks the text that toStringWithPrecision makes of a double: rounding, sign, number of
 * decimals, independence from the global locale, and infinities.
 */
#include "source/utils/ToString.h"

#include <gtest/gtest.h>

#include <limits>

// -12.25 is an exact tie in binary and goes to the even digit, giving -12.2. The double nearest to
// 0.05 lies slightly above it and so gives 0.1. -0.04 rounds to zero but keeps its sign, and a
// precision of -2 acts like 0.
TEST (ToStringWithPrecision, FixedNotationWithExactlyThatManyDecimals)
{
    struct Case
    {
        double value;
        int precision;
        const char* text;
    };
    const Case cases[] = {
        {3.14159, 2, "3.14"}, {12.0, 0, "12"},      {-0.04, 1, "-0.0"},          {0.0, 1, "0.0"},
        {2.5, 3, "2.500"},    {-12.25, 1, "-12.2"}, {1234567.0, 1, "1234567.0"}, {1e-7, 2, "0.00"},
        {-60.0, 0, "-60"},    {0.05, 1, "0.1"},     {99.95, 1, "100.0"},         {1.0, -2, "1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ (qm::utils::toStringWithPrecision (c.value, c.precision), c.text)
            << c.value << " at " << c.precision;
}

TEST (ToStringWithPrecision, PrecisionZeroPrintsNoDecimalPoint)
{
    for (const double value : {0.0, 0.4, 7.0, -3.6, 1e6})
        EXPECT_EQ (qm::utils::toStringWithPrecision (value, 0).find ('.'), std::string::npos)
            << value;
}

TEST (ToStringWithPrecision, IgnoresTheGlobalLocale)
{
    struct CommaDecimal : std::numpunct<char>
    {
        char do_decimal_point() const override { return ','; }
    };
    // The new locale owns the facet and deletes it. The old locale is put back before the check,
    // so later tests and their output aren't affected.
    const std::locale previous =
        std::locale::global (std::locale (std::locale(), new CommaDecimal));
    const std::string text = qm::utils::toStringWithPrecision (1.5, 1);
    std::locale::global (previous);
    EXPECT_EQ (text, "1.5");
}

TEST (ToStringWithPrecision, NonFiniteValues)
{
    EXPECT_EQ (qm::utils::toStringWithPrecision (std::numeric_limits<double>::infinity(), 1),
               "inf");
    EXPECT_EQ (qm::utils::toStringWithPrecision (-std::numeric_limits<double>::infinity(), 1),
               "-inf");
}
