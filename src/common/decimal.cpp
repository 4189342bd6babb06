#include "common/decimal.hpp"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "common/ascii.hpp"

namespace cif2at {

Mantissa scan_mantissa(std::string_view text, std::size_t begin) {
  Mantissa mantissa;
  std::size_t i = skip_digits(text, begin);
  mantissa.digit_count = i - begin;
  if (i < text.size() && text[i] == '.') {
    mantissa.has_point = true;
    const std::size_t fraction = i + 1;
    i = skip_digits(text, fraction);
    mantissa.digit_count += i - fraction;
  }
  mantissa.end = i;
  return mantissa;
}

std::optional<float> nearest_float(std::string_view number) {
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
