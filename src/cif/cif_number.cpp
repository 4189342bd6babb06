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

  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    const std::size_t exponent = i;
    i = skip_digits(text, i);
    if (i == exponent) return std::nullopt;
  }
  const std::size_t number_end = i;

  if (i < text.size() && text[i] == '(') {  // the standard uncertainty, never read
    const std::size_t uncertainty = i + 1;
    i = skip_digits(text, uncertainty);
    if (i == uncertainty || i == text.size() || text[i] != ')') return std::nullopt;
    ++i;
  }
  if (i != text.size()) return std::nullopt;

  const auto value = nearest_float(text.substr(number_begin, number_end - number_begin));
  if (!value) return std::nullopt;
  return negative ? -*value : *value;
}

}  // namespace cif2at
