#pragma once

#include <cmath>
#include <concepts>
#include <limits>
#include <optional>

// Doubles to integers without undefined behaviour: a plain cast of NaN, an infinity or a value
// beyond the integer's range is undefined, and times and rates read from files can be any of
// those.

// The value truncated toward zero; nothing when it is not finite or does not fit.
template <std::signed_integral Int> std::optional<Int> checkedTrunc(double value) {
    // The bounds -2^(n-1) and 2^(n-1) are exact in a double; NaN fails both comparisons.
    constexpr double lower = double(std::numeric_limits<Int>::min());
    const double truncated = std::trunc(value);
    if (!(truncated >= lower && truncated < -lower)) {
        return std::nullopt;
    }
    return Int(truncated);
}

// The value truncated toward zero, held at the integer's limits; NaN gives 0.
template <std::signed_integral Int> Int saturatingTrunc(double value) {
    if (const std::optional<Int> fits = checkedTrunc<Int>(value)) {
        return *fits;
    }
    if (std::isnan(value)) {
        return 0;
    }
    return value > 0 ? std::numeric_limits<Int>::max() : std::numeric_limits<Int>::min();
}
