// Exact conversions between decimal text and binary floating point, by
// integer arithmetic alone, so that the digits read and written do not depend
// on what the platform's library offers or how it rounds. Internal to the
// dialogue module. Neither function allocates.
#pragma once

#include <cstddef>
#include <string_view>

namespace dialogo::decimal {

// Digits kept exactly by `a_simple`; past them only whether some further digit
// is nonzero matters to the rounding.
inline constexpr std::size_t max_cifras = 256;

// Reads `cifras`, decimal digits '0'..'9' only, as a whole number D and
// returns D x 10^exponente correctly rounded to binary32, to nearest with ties
// to even: subnormals below the normal range, zero at and below half the
// least subnormal, +infinity from the midpoint between the largest finite
// value and 2^128 up. Leading zeros are allowed; no digits, or zeros only,
// give +0. Exact for any number of digits (those past `max_cifras` cost a scan
// each) and any `exponente` in [-100000, 100000]. The result is never
// negative: the sign is the caller's.
[[nodiscard]] float a_simple(std::string_view cifras, long long exponente);

// Writes the exact value of `x` rounded to six decimals, exact ties to even,
// as "%.6f" does: a minus sign for a negative x, the integer part with at
// least one digit, a point and six decimals. A zero of either sign is written
// "0.000000"; a negative value that rounds to zero keeps its sign. Infinities
// and NaNs are written "inf", "nan", with a minus sign when the sign bit is
// set. Returns the characters written to `destino`, at most 317, which must
// hold at least 320; no terminating NUL is written.
[[nodiscard]] std::size_t escribe_fijo(double x, char* destino);

}  // namespace dialogo::decimal
