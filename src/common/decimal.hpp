#pragma once

// Decimal numbers: where their digits stand, and the nearest single-precision value.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace cif2at {

// The digits of a number with at most one decimal point, "12", "1.5", ".5"
// or "5.", as found from some index of a text.
struct Mantissa {
  std::size_t end = 0;          // the index after its last digit or point
  std::size_t digit_count = 0;  // 0: no number there
  std::size_t fraction_digits = 0;
  bool has_point = false;
  std::uint64_t digits = 0;  // all its digits as one whole number, when there are at most 19
};

// The mantissa that begins at `begin` (after any sign).
Mantissa scan_mantissa(std::string_view text, std::size_t begin);

// The float nearest to mantissa * 10^exponent, found quickly where one
// rounding of a double is enough: most numbers of a CIF, with a few digits and
// no exponent. Nothing where the full parser must decide; never an overflow.
std::optional<float> nearest_float_quickly(const Mantissa& mantissa, long exponent);

// The float nearest to a decimal number written without sign: digits with an
// optional point and an optional exponent, already checked. Nothing when the
// value overflows single precision; a value below its range rounds to zero.
std::optional<float> nearest_float(std::string_view number);

}  // namespace cif2at
