/*
 * Checks checkedTrunc, which truncates a double toward zero and gives an empty optional when the
 * result does not fit, and saturatingTrunc, which clamps to the type's limits and gives 0 for NaN.
 */
#include "model/NumericCast.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

TEST(NumericCast, TruncatesWhatFitsAndRefusesTheRest) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr int32_t max32 = std::numeric_limits<int32_t>::max();
    constexpr int32_t min32 = std::numeric_limits<int32_t>::min();
    struct Case {
        const char* name;
        double value;
        std::optional<int32_t> checked;
        int32_t saturated;
    };
    // 2147483647.9 still truncates to the maximum itself, while 2147483648.0, one past it, is
    // refused.
    const Case cases[] = {
        {"toward zero", 2.9, 2, 2},
        {"negative toward zero", -2.9, -2, -2},
        {"largest", 2147483647.9, max32, max32},
        {"smallest", -2147483648.9, min32, min32},
        {"one past the largest", 2147483648.0, std::nullopt, max32},
        {"one past the smallest", -2147483649.0, std::nullopt, min32},
        {"huge", 1e30, std::nullopt, max32},
        {"infinity", inf, std::nullopt, max32},
        {"minus infinity", -inf, std::nullopt, min32},
        {"not a number", nan, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(checkedTrunc<int32_t>(c.value), c.checked) << c.name;
        EXPECT_EQ(saturatingTrunc<int32_t>(c.value), c.saturated) << c.name;
    }
}

TEST(NumericCast, SixtyFourBitBoundsAreExact) {
    // 2^63 is exact in a double: -2^63 is the int64 minimum and fits, while +2^63 is one past the
    // maximum and is refused. The int64 maximum has no exact double, so 1e300 reaches it only by
    // saturating.
    constexpr double twoTo63 = 9223372036854775808.0;
    EXPECT_EQ(checkedTrunc<int64_t>(-twoTo63), std::numeric_limits<int64_t>::min());
    EXPECT_FALSE(checkedTrunc<int64_t>(twoTo63));
    EXPECT_EQ(saturatingTrunc<int64_t>(1e300), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(checkedTrunc<int64_t>(9.2e18), int64_t(9.2e18));
}
