#include "symmetry/crowded_cell.hpp"

#include <vector>

#include "symmetry/close_atoms.hpp"

namespace cif2at {

bool is_crowded(const AtomTable& atoms, const Metric& metric) {
  std::vector<Point> points;
  points.reserve(atoms.size());
  for (const AtomSite& atom : atoms) points.push_back({atom.x, atom.y, atom.z});
  return !visit_close_pairs(points, metric, kCrowdedDistance, [](std::size_t, std::size_t, double) { return false; });
}

}  // namespace cif2at
