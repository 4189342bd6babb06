/*
 * Reads fixed-width number fields by first dropping blanks with squeeze and then checking what
 * remains. Integers are parsed with std::from_chars. Reals are rebuilt as mantissa text plus a
 * decimal exponent and handed to nearest_float, so implied decimals and D exponents all reach one
 * standard form.
 */
#include "records/number_fields.hpp"

#include <charconv>
#include <string>

#include "common/ascii.hpp"
#include "common/decimal.hpp"

namespace cif2at {

namespace {

// The field's characters without its blanks.
std::string squeeze(std::string_view text, int width) {
  std::string kept;
  for (char c : text.substr(0, static_cast<std::size_t>(width))) {
    if (c != ' ') kept += c;
  }
  return kept;
}

}  // namespace

std::optional<std::int32_t> read_int_field(std::string_view text, int width) {
  const std::string s = squeeze(text, width);
  if (s.empty()) return 0;
  // This is the index where the digits must begin; a field holding only a sign fails, since no
  // digit follows it.
  const std::size_t digits = (s[0] == '+' || s[0] == '-') ? 1 : 0;
  if (digits == s.size() || skip_digits(s, digits) != s.size()) return std::nullopt;
  std::int32_t value = 0;
  // from_chars takes a leading minus but not a plus, so only the plus is skipped; a value beyond
  // the int32 range gives an error and so nothing.
  const char* first = s.data() + (s[0] == '+' ? 1 : 0);
  const auto [end, error] = std::from_chars(first, s.data() + s.size(), value);
  if (error != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return value;
}

std::optional<float> read_real_field(std::string_view text, int width, int decimals) {
  const std::string s = squeeze(text, width);
  if (s.empty()) return 0.0f;

  const bool negative = s[0] == '-';
  const std::size_t mantissa_begin = (s[0] == '+' || s[0] == '-') ? 1 : 0;
  const Mantissa scanned = scan_mantissa(s, mantissa_begin);
  if (scanned.digit_count == 0) return std::nullopt;
  std::size_t i = scanned.end;
  const std::string_view mantissa = std::string_view(s).substr(mantissa_begin, i - mantissa_begin);

  long exponent = 0;
  if (i < s.size()) {
    const char c = s[i];
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd')
      ++i;
    else if (c != '+' && c != '-')
      return std::nullopt;
    bool exponent_negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) exponent_negative = s[i++] == '-';
    const std::size_t exponent_begin = i;
    i = skip_digits(s, i);
    if (i == exponent_begin || i != s.size()) return std::nullopt;
    for (std::size_t k = exponent_begin; k < i; ++k) {
      // The cap also keeps a long run of exponent digits from overflowing long.
      exponent = std::min(exponent * 10 + (s[k] - '0'), 100000L);  // far beyond any float
    }
    if (exponent_negative) exponent = -exponent;
  }
  // For example, "15+2" with 2 decimals has exponent 2, lowered to 0 here, and reads 15.
  if (!scanned.has_point) exponent -= decimals;  // implied decimals

  // The sign is not in the mantissa text; it is put back after rounding.
  const std::string normalised = std::string(mantissa) + 'e' + std::to_string(exponent);
  const std::optional<float> value = nearest_float(normalised);
  if (!value) return std::nullopt;
  return negative ? -*value : *value;
}

}  // namespace cif2at
