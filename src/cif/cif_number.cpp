/*
 * Parses one CIF number: an optional sign, a mantissa, an optional exponent, and an optional
 * standard uncertainty in parentheses, which is checked but not used. Any other trailing text
 * gives no value. A quick conversion is tried first, and the full decimal conversion is used when
 * that gives nothing.
 */
#include "cif/cif_number.hpp"

#include "common/ascii.hpp"
#include "common/decimal.hpp"

namespace cif2at {

std::optional<float> parse_cif_number(std::string_view text) {
  std::size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) ++i;
  const std::size_t number_begin = i;

  const Mantissa mantissa = scan_mantissa(text, number_begin);
  if (mantissa.digit_count == 0) return std::nullopt;
  i = mantissa.end;

  long exponent = 0;
  bool quick = true;  // the value may be found from the mantissa's digits
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    const bool exponent_negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t exponent_begin = i;
    i = skip_digits(text, i);
    if (i == exponent_begin) return std::nullopt;
    // An exponent such as "1e00001" has five digits, so it skips the quick path.
    quick = i - exponent_begin <= 4;  // longer ones are left to nearest_float
    for (std::size_t k = exponent_begin; quick && k < i; ++k) exponent = exponent * 10 + (text[k] - '0');
    if (exponent_negative) exponent = -exponent;
  }
  const std::size_t number_end = i;

  // For example, "1.234(5)" gives 1.234, while "1.234(" or "1.234()" gives nothing.
  if (i < text.size() && text[i] == '(') {  // the standard uncertainty, never read
    const std::size_t uncertainty = i + 1;
    i = skip_digits(text, uncertainty);
    if (i == uncertainty || i == text.size() || text[i] != ')') return std::nullopt;
    ++i;
  }
  if (i != text.size()) return std::nullopt;

  std::optional<float> value = quick ? nearest_float_quickly(mantissa, exponent) : std::nullopt;
  if (!value) value = nearest_float(text.substr(number_begin, number_end - number_begin));
  if (!value) return std::nullopt;
  // The sign is applied last, so "-0" gives negative zero.
  return negative ? -*value : *value;
}

}  // namespace cif2at
