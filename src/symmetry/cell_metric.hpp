#pragma once

// Lengths in a unit cell: the metric of its edges, and the distance between
// two points of the cell across its periodic copies.

#include <array>
#include <optional>

#include "cif2at/records.hpp"

namespace cif2at {

using Point = std::array<double, 3>;                  // fractional coordinates
using Metric = std::array<std::array<double, 3>, 3>;  // the scalar products of the cell edges

// The metric of `cell`, or nothing for a cell that encloses no volume (an
// edge not positive, or angles that lie in a plane).
std::optional<Metric> cell_metric(const CellParameters& cell);

// The square of the distance, in square angstroms, between the nearest
// periodic copies of two points of the cell: each difference taken to
// [-0.5, 0.5]. That finds the nearest copy whenever it lies closer than half
// the spacing of every set of lattice planes, which holds for the distances
// of a few tenths of an angstrom that tell one atom from two in any real cell.
double periodic_distance_squared(const Metric& metric, const Point& p, const Point& q);

}  // namespace cif2at
