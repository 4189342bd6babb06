#pragma once

// A symmetry operator of a space group, as a CIF writes it: "x-y, -y, 1/2+z".

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace cif2at {

// x' = rotation * x + translation, in fractional coordinates.
struct SymmetryOperator {
  std::array<std::array<int, 3>, 3> rotation{};  // row i: the coefficients of x, y, z in component i
  std::array<double, 3> translation{};
};

struct OperatorParse {
  std::optional<SymmetryOperator> symmetry;
  std::string problem;  // what is wrong with the text when `symmetry` is empty
};

// Reads three comma-separated expressions in x, y and z, in any case and with
// blanks anywhere. Each is a sum of terms: a variable with an optional whole
// coefficient ("x", "-y", "+2z", "2*x") or a translation written as a whole
// number, a fraction of whole numbers ("1/2") or a decimal (".5", "0.25"),
// before, between or after the variables. A matrix that maps the lattice
// onto a lattice of another volume (determinant other than 1 or -1) is no
// symmetry operation and refused.
OperatorParse parse_operator(std::string_view text);

// The same, with a text that cannot be read refused as a BadValue naming the
// operator and where it stands in `file`.
SymmetryOperator read_operator(std::string_view text, const std::string& file, long line);

}  // namespace cif2at
