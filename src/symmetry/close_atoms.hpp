#pragma once

// Pairs of atoms closer than a few tenths of an angstrom, found through a
// grid laid over the unit cell: a cell of 100,000 atoms is searched in a few
// milliseconds, where comparing every pair would take minutes.

#include <cstddef>
#include <functional>
#include <span>
#include <vector>

#include "symmetry/cell_metric.hpp"

namespace cif2at {

// Calls `visit(i, j, distance_squared)` for each pair of points (i < j,
// indices into `points`) whose periodic distance is below `cutoff` angstroms,
// each pair once, in an order fixed by the points; stops when `visit` returns
// false, and then returns false. Points may lie outside [0, 1). Meant for
// cutoffs far below the spacing of the cell's lattice planes (see
// periodic_distance_squared); a cutoff that is not positive finds nothing.
bool visit_close_pairs(std::span<const Point> points, const Metric& metric, double cutoff,
                       const std::function<bool(std::size_t, std::size_t, double)>& visit);

struct ClosePair {
  std::size_t first = 0;  // first < second
  std::size_t second = 0;
  double distance_squared = 0;  // square angstroms

  bool operator==(const ClosePair&) const = default;
};

// The pairs that visit_close_pairs() visits, sorted by first, then second:
// all of them, or `most` + 1 of them where there are more (atoms stacked on
// one spot make a pair of every two, and the memory must stay bounded).
std::vector<ClosePair> close_pairs(std::span<const Point> points, const Metric& metric, double cutoff,
                                   std::size_t most);

}  // namespace cif2at
