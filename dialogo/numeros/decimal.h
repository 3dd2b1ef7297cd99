// Exact conversions between decimal text and binary floating point, by
// integer arithmetic alone, so that the digits read and written do not depend
// on what the platform's library offers or how it rounds. Neither function
// allocates.
#pragma once

#include <cstddef>
#include <string_view>

namespace dialogo::decimal {

// Digits of a decimal number that are kept exactly on the way to binary32.
// Every point where the rounding to binary32 can change (a multiple of
// 2^-179 with at most 27 significant bits) has fewer than 140 significant
// decimal digits, so past these only whether some further digit is nonzero
// matters to the rounding: one nonzero digit after them rounds exactly as the
// whole tail would.
inline constexpr std::size_t max_cifras = 200;

// Reads `cifras`, decimal digits '0'..'9' only, as a whole number D and
// returns D x 10^exponente correctly rounded to binary32, to nearest with ties
// to even: subnormals below the normal range, zero at and below half the
// least subnormal, +infinity from the midpoint between the largest finite
// value and 2^128 up. Leading zeros are allowed; no digits, or zeros only,
// give +0. Exact for any number of digits (those past `max_cifras` cost a scan
// each) and any `exponente` in [-100000, 100000]. The result is never
// negative: the sign is the caller's.
[[nodiscard]] float a_simple(std::string_view cifras, long long exponente);

// The room `escribe_fijo` needs: the longest text it writes, that of
// -DBL_MAX, is 317 characters.
inline constexpr std::size_t max_fijo = 320;

// Writes the exact value of `x` rounded to six decimals, exact ties to even,
// as "%.6f" does: a minus sign for a negative x, the integer part with at
// least one digit, a point and six decimals. A zero of either sign is written
// "0.000000"; a negative value that rounds to zero keeps its sign. Infinities
// and NaNs are written "inf", "nan", with a minus sign when the sign bit is
// set. Returns the characters written to `destino`, which must hold at least
// `max_fijo`; no terminating NUL is written.
//
// Every result the programs write goes through here: magnitudes below 2^40
// take a road of 64-bit words; the rest, and the non-finite values, the
// exact road of `escribe_fijo_exacto`.
[[nodiscard]] std::size_t escribe_fijo(double x, char* destino);

// The same for any `x` by the exact road alone, kept apart so that the tests
// can hold the two roads against each other.
[[nodiscard]] std::size_t escribe_fijo_exacto(double x, char* destino);

}  // namespace dialogo::decimal
