#include "symmetry/crowded_cell.hpp"

#include <vector>

#include "symmetry/close_atoms.hpp"

namespace cif2at {

namespace {

// A site that is there only in part, or one of the parts of a disordered
// place, sits beside its alternatives by design: that is the file's
// disorder, for --disorder to settle, not a sign of operators that do not fit.
bool is_alternative(const AtomSite& atom) { return !(atom.occupancy >= 1) || atom.disorder_group != 0 || atom.dummy; }

}  // namespace

bool is_crowded(const AtomTable& atoms, const Metric& metric) {
  std::vector<Point> points;
  points.reserve(atoms.size());
  for (const AtomSite& atom : atoms) points.push_back({atom.x, atom.y, atom.z});
  return !visit_close_pairs(points, metric, kCrowdedDistance, [&](std::size_t i, std::size_t j, double) {
    return is_alternative(atoms[i]) || is_alternative(atoms[j]);  // going on past alternatives only
  });
}

}  // namespace cif2at
