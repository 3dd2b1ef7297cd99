// The shortest digits of a binary value, as the working writes them: the
// digits and the exponent of the first, without sign or form. Two roads to
// the same digits: exact arithmetic on natural numbers for any value, and a
// faster one by a table of powers of five for the values a calculation
// shows (binary32 below 2^25, binary64 from about 6.3e-30 to 2^54).
#pragma once

#include <cstdint>

namespace dialogo::cifras {

// The shortest decimal that reads back to a finite nonzero value, as
// cifras x 10^exponente with no zero at the end of cifras (at most 17
// digits). Of the decimals as short, the nearest to the value, and of two
// as near, the one whose last digit is even.
struct Decimal {
  std::uint64_t cifras = 0;
  int exponente = 0;
};

// For the value m x 2^e, m nonzero; `frontera` where the value below is
// nearer than the one above (a power of two whose field is not the lowest),
// so that the distance below is half the one above.
[[nodiscard]] Decimal exactas(std::uint64_t m, int e, bool frontera);

// The same digits, for a binary32 value m x 2^e with m below 2^24 and e
// below 2 (the value below 2^25): by one product of a table's power of five
// and a few divisions by ten. Returns false, and leaves `c` alone, for a
// value outside that range.
[[nodiscard]] bool de_binario32(std::uint32_t m, int e, bool frontera, Decimal& c);

// The same digits, for a binary64 value m x 2^e with m below 2^53 and e
// from -149 to 1 (the value from about 6.3e-30 up to 2^54), by one product
// with a power of five held exactly. Returns false, and leaves `c` alone,
// for a value outside that range.
[[nodiscard]] bool de_binario64(std::uint64_t m, int e, bool frontera, Decimal& c);

}  // namespace dialogo::cifras
