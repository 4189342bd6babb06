#include "output/field_fit.hpp"

#include <array>
#include <charconv>
#include <cmath>

#include "records/fixed_fields.hpp"

namespace cif2at {

namespace {

// The F fields of kCellLineFormat and kAtomLineFormat.
struct RealField {
  int width;
  int decimals;
};
constexpr RealField kEdgeField{7, 4};
constexpr RealField kAngleField{8, 4};
constexpr RealField kCoordinateField{10, 5};

bool fits(float value, RealField field) {
  std::array<char, 16> text{};
  write_real_field(text.data(), static_cast<std::size_t>(field.width), value, field.decimals);
  return text[static_cast<std::size_t>(field.width) - 1] != '*';
}

// "F7.4 (-9.9999 to 99.9999)": the field, and the values it holds.
std::string describe(RealField field) {
  const int digits = field.width - field.decimals - 1;  // before the point, the sign's column among them
  const std::string nines(static_cast<std::size_t>(field.decimals), '9');
  return "F" + std::to_string(field.width) + "." + std::to_string(field.decimals) + " (" + "-" +
         std::string(static_cast<std::size_t>(digits - 1), '9') + "." + nines + " to " +
         std::string(static_cast<std::size_t>(digits), '9') + "." + nines + ")";
}

}  // namespace

std::optional<TooWide> cell_value_too_wide(const CellParameters& cell) {
  const std::array<float, 6> values{cell.a, cell.b, cell.c, cell.alpha, cell.beta, cell.gamma};
  for (std::size_t i = 0; i < values.size(); ++i) {
    const RealField field = i < 3 ? kEdgeField : kAngleField;
    if (!fits(values[i], field)) return TooWide{i, describe(field)};
  }
  return std::nullopt;
}

std::optional<TooWide> coordinate_too_wide(const Coordinates& xyz) {
  for (std::size_t i = 0; i < xyz.size(); ++i) {
    // Far inside the field's range, as nearly every coordinate is, a value
    // fits whatever its rounding: the text is not made for every atom.
    if (xyz[i] > -999.0f && xyz[i] < 9999.0f) continue;
    if (!fits(xyz[i], kCoordinateField)) return TooWide{i, describe(kCoordinateField)};
  }
  return std::nullopt;
}

std::string exact_decimal(float value) {
  if (!std::isfinite(value)) return std::isnan(value) ? "nan" : value > 0 ? "inf" : "-inf";
  std::array<char, 128> text{};  // the longest fixed text of a float, a denormal, has 47 digits
  const auto result = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  return {text.data(), result.ptr};
}

}  // namespace cif2at
