#pragma once

// What the shape of a cell allows: the operators that keep its lengths and
// angles, and the axes in which it is written.

#include <string>

#include "cif2at/records.hpp"
#include "symmetry/cell_metric.hpp"
#include "symmetry/symmetry_operator.hpp"

namespace cif2at {

// Cell lengths and angles are written to four or five significant digits:
// values that agree to this fraction are taken for equal.
inline constexpr double kCellRelativeTolerance = 1e-3;

// Empty when `op` is a symmetry operation of a cell of metric `metric`: its
// rotation keeps every length and angle (R^T G R = G within the precision of
// the cell) and some power of it up to the sixth is the identity, as for every
// rotation of a crystal. Otherwise a phrase that says what is wrong.
std::string cell_symmetry_problem(const SymmetryOperator& op, const Metric& metric);

// Hexagonal axes: a = b, alpha = beta = 90 and gamma = 120.
bool has_hexagonal_axes(const CellParameters& cell);

// Rhombohedral axes: a = b = c and alpha = beta = gamma.
bool has_rhombohedral_axes(const CellParameters& cell);

}  // namespace cif2at
