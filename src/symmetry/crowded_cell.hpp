#pragma once

// Whether a filled cell is sound: no two of its atoms on top of each other.

#include "cif2at/records.hpp"
#include "symmetry/cell_metric.hpp"

namespace cif2at {

// Atoms closer than this, in angstroms, are no structure: the shortest bonds
// (O-H) are about 0.9 angstroms long. A filling under operators the sites were
// not refined with puts images this close.
inline constexpr double kCrowdedDistance = 0.5;

// Whether two atoms of `atoms` lie closer than kCrowdedDistance, across the
// periodic copies of the cell of `metric`, neither of them partial or in a
// disorder group: full atoms on top of each other.
bool is_crowded(const AtomTable& atoms, const Metric& metric);

}  // namespace cif2at
