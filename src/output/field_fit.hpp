#pragma once

// Whether the values of a structure fit the fixed columns of "at.dat". cif2at
// writes a value too wide as asterisks, as its format always has; a program
// that can refuse the structure instead asks here first.

#include <optional>
#include <string>

#include "cif2at/records.hpp"

namespace cif2at {

// A value that does not fit its field, and the field.
struct TooWide {
  std::size_t index = 0;  // of the value: a, b, c, alpha, beta, gamma, or x, y, z
  std::string field;      // as "F7.4 (at most 99.9999)"
};

// The first of the six cell values whose field of the cell line cannot hold it.
std::optional<TooWide> cell_value_too_wide(const CellParameters& cell);

// The first coordinate whose field of an atom line cannot hold it.
std::optional<TooWide> coordinate_too_wide(const Coordinates& xyz);

// The shortest decimal text that reads back as `value`, without an exponent:
// what a message shows of a value, and what a CIF written for reading back holds.
std::string exact_decimal(float value);

}  // namespace cif2at
