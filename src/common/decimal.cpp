#include "common/decimal.hpp"

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "common/ascii.hpp"

namespace cif2at {

namespace {

// The digits from `i` on, added to `digits`; returns the index after them.
std::size_t add_digits(std::string_view text, std::size_t i, std::uint64_t& digits) {
  for (; i < text.size() && is_digit(text[i]); ++i) digits = digits * 10 + static_cast<unsigned>(text[i] - '0');
  return i;
}

// The powers of ten a double holds exactly: 5^22 is below 2^53.
constexpr std::array<double, 23> kExactPowersOfTen = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// An exponent written with more digits than this is left to the full parser.
constexpr std::size_t kMaxQuickExponentDigits = 4;

}  // namespace

Mantissa scan_mantissa(std::string_view text, std::size_t begin) {
  // Gathered in locals: the text's characters might alias the result's
  // members, and the compiler stored those at every digit.
  std::uint64_t digits = 0;
  std::size_t i = add_digits(text, begin, digits);
  const std::size_t whole_digits = i - begin;
  const bool has_point = i < text.size() && text[i] == '.';
  std::size_t fraction_digits = 0;
  if (has_point) {
    const std::size_t fraction = i + 1;
    i = add_digits(text, fraction, digits);
    fraction_digits = i - fraction;
  }
  return {i, whole_digits + fraction_digits, fraction_digits, has_point, digits};
}

// from_chars took about a tenth of a conversion. When the digits make a whole
// number w of at most 2^53 and the power of ten e is within 22, w and 10^|e|
// are exact doubles, so w / 10^-e (or w * 10^e) is the double nearest the
// decimal value, rounded once. Rounding that double to float gives the float
// nearest the decimal value unless the double lies exactly halfway between
// two floats: the decimal value may then lie on either side of it, so that
// case is left to the full parser.
std::optional<float> nearest_float_quickly(const Mantissa& mantissa, long exponent) {
  constexpr std::size_t kMaxDigits = 19;  // 10^19 - 1 still fits in 64 bits
  constexpr std::uint64_t kExactLimit = std::uint64_t{1} << 53;
  constexpr long kLargest = static_cast<long>(kExactPowersOfTen.size()) - 1;
  const long power = exponent - static_cast<long>(mantissa.fraction_digits);
  if (mantissa.digit_count > kMaxDigits || mantissa.digits > kExactLimit || power < -kLargest || power > kLargest) {
    return std::nullopt;
  }
  const auto whole = static_cast<double>(mantissa.digits);
  const double nearest = power < 0 ? whole / kExactPowersOfTen[static_cast<std::size_t>(-power)]
                                   : whole * kExactPowersOfTen[static_cast<std::size_t>(power)];
  // Every such value is zero or a normal float, from 10^-22 to 2^53 * 10^22. A
  // double halfway between two normal floats has the lowest 29 of its 52
  // fraction bits 1 and then zeros.
  constexpr std::uint64_t kBelowFloat = (std::uint64_t{1} << 29) - 1;
  constexpr std::uint64_t kHalfway = std::uint64_t{1} << 28;
  if ((std::bit_cast<std::uint64_t>(nearest) & kBelowFloat) == kHalfway) return std::nullopt;
  return static_cast<float>(nearest);
}

std::optional<float> nearest_float(std::string_view number) {
  // The quick path takes digits with an optional point and exponent, wholly.
  const Mantissa mantissa = scan_mantissa(number, 0);
  std::size_t i = mantissa.end;
  long exponent = 0;
  if (mantissa.digit_count > 0 && i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
    const bool negative = ++i < number.size() && number[i] == '-';
    if (i < number.size() && (number[i] == '+' || number[i] == '-')) ++i;
    std::uint64_t written = 0;
    const std::size_t begin = i;
    i = add_digits(number, i, written);
    if (i == begin || i - begin > kMaxQuickExponentDigits) i = 0;  // not taken
    exponent = negative ? -static_cast<long>(written) : static_cast<long>(written);
  }
  if (mantissa.digit_count > 0 && i == number.size()) {
    if (const std::optional<float> value = nearest_float_quickly(mantissa, exponent)) return value;
  }
  float value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (error == std::errc::result_out_of_range) {
    // from_chars refuses both ends of the range; strtof tells them apart.
    const std::string text(number);
    value = std::strtof(text.c_str(), nullptr);
    if (std::isinf(value)) return std::nullopt;
    return value;
  }
  if (error != std::errc() || end != number.data() + number.size()) return std::nullopt;
  return value;
}

}  // namespace cif2at
