/*
 * Rational media times, a 64-bit count over a 32-bit timescale. Products and sums are formed in
 * 128-bit integers and only then saturated back to 64 bits. Rescaling rounds to nearest with
 * halves away from zero, and comparison is exact by cross-multiplication.
 */
#include "model/MediaTime.h"

#include "model/NumericCast.h"

#include <cmath>
#include <limits>
#include <numeric>

namespace {

using i128 = __int128;

// Saturates instead of wrapping, so an overflowing sum keeps its sign.
int64_t clampTo64(i128 v) {
    if (v > std::numeric_limits<int64_t>::max()) {
        return std::numeric_limits<int64_t>::max();
    }
    if (v < std::numeric_limits<int64_t>::min()) {
        return std::numeric_limits<int64_t>::min();
    }
    return int64_t(v);
}

// value × to / from rounded to nearest, halves away from zero.
i128 rescale(int64_t value, int32_t from, int32_t to) {
    const i128 num = i128(value) * to;
    const i128 q = num / from;
    const i128 r = num % from;
    // The remainder carries the sign of num, hence its magnitude is taken: from 3 to 2, value 1
    // gives num 2 and remainder 2, and 4 ≥ 3 rounds to 1; value -1 rounds to -1.
    if (2 * (r < 0 ? -r : r) >= from) {
        return num < 0 ? q - 1 : q + 1;
    }
    return q;
}

MediaTime combine(const MediaTime& a, const MediaTime& b, int sign) {
    if (!a.isValid() || !b.isValid()) {
        return MediaTime::invalid();
    }
    if (a.isIndefinite() || b.isIndefinite()) {
        return MediaTime::indefinite();
    }
    if (a.timescale() == b.timescale()) {
        return MediaTime(clampTo64(i128(a.value()) + sign * i128(b.value())), a.timescale());
    }
    // Unequal scales meet at their least common multiple (2 and 3 at 6); when that exceeds int32,
    // the larger scale is used and the other side is rounded onto it.
    const int64_t lcm = std::lcm(int64_t(a.timescale()), int64_t(b.timescale()));
    const int32_t scale = lcm <= std::numeric_limits<int32_t>::max()
                              ? int32_t(lcm)
                              : std::max(a.timescale(), b.timescale());
    const i128 va = rescale(a.value(), a.timescale(), scale);
    const i128 vb = rescale(b.value(), b.timescale(), scale);
    return MediaTime(clampTo64(va + sign * vb), scale);
}

} // namespace

MediaTime MediaTime::fromSeconds(double seconds, int32_t timescale) {
    if (timescale <= 0) {
        return invalid();
    }
    // NaN, infinities and counts beyond int64 give invalid; 1.5 s at 600 gives 900.
    const std::optional<int64_t> units = checkedTrunc<int64_t>(std::round(seconds * timescale));
    return units ? MediaTime(*units, timescale) : invalid();
}

double MediaTime::seconds() const {
    if (!isNumeric()) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    return double(value_) / double(timescale_);
}

MediaTime MediaTime::convertScale(int32_t timescale) const {
    if (!isNumeric() || timescale <= 0) {
        return isIndefinite() ? *this : invalid();
    }
    return MediaTime(clampTo64(rescale(value_, timescale_, timescale)), timescale);
}

std::strong_ordering operator<=>(const MediaTime& a, const MediaTime& b) {
    // Mixed or non-numeric kinds are ordered by Kind alone, so two indefinite times compare equal.
    if (a.kind_ != b.kind_ || a.kind_ != MediaTime::Kind::Numeric) {
        return a.kind_ <=> b.kind_;
    }
    // Exact in 128 bits, so 1/2 equals 15/30.
    return i128(a.value_) * b.timescale_ <=> i128(b.value_) * a.timescale_;
}

MediaTime operator+(const MediaTime& a, const MediaTime& b) {
    return combine(a, b, +1);
}
MediaTime operator-(const MediaTime& a, const MediaTime& b) {
    return combine(a, b, -1);
}
