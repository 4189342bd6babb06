#include "symmetry/cell_filling.hpp"

#include <cmath>
#include <optional>
#include <vector>

#include "cif2at/failure.hpp"
#include "symmetry/cell_metric.hpp"

namespace cif2at {

namespace {

// The least value that five decimals write as 1.00000. No float lies within
// the double's rounding of this decimal, so the comparison is exact.
constexpr double kWrittenAsOne = 0.999995;

Point image_of(const SymmetryOperator& op, const Point& site) {
  Point image{};
  for (std::size_t i = 0; i < 3; ++i) {
    double value = op.translation[i];
    for (std::size_t j = 0; j < 3; ++j) value += op.rotation[i][j] * site[j];
    // Into [0, 1), as written: a coordinate is written to five decimals
    // from its single-precision value, and one that would read 1.00000
    // (0.33333 + 2/3) is the 0.00000 of the same place.
    double wrapped = value - std::floor(value);
    if (static_cast<double>(static_cast<float>(wrapped)) >= kWrittenAsOne) wrapped = 0.0;
    image[i] = wrapped;
  }
  return image;
}

}  // namespace

// A user whose cell is over the limit needs the count to raise it to, at
// once: counted to the end, as far as at.dat can count.
Failure too_many_atoms(std::size_t count, std::size_t max_atoms, const std::string& file_name) {
  if (count > static_cast<std::size_t>(kMostCount)) {
    return Failure(FailureKind::BadValue, file_name, 0,
                   "the whole cell holds more than " + std::to_string(kMostCount) + " atoms: at.dat counts at most " +
                       std::to_string(kMostCount));
  }
  return Failure(FailureKind::BadValue, file_name, 0,
                 "the whole cell holds " + std::to_string(count) + " atoms, over the limit of " +
                     std::to_string(max_atoms) + ": --max-atoms " + std::to_string(count) + " writes it");
}

AtomTable fill_cell(const AtomTable& sites, const CellParameters& cell, std::span<const SymmetryOperator> operators,
                    std::size_t max_atoms, const std::string& file_name) {
  const std::optional<Metric> metric = cell_metric(cell);
  if (!metric) {
    throw Failure(FailureKind::BadValue, file_name, 0,
                  "the cell encloses no volume (check its lengths and angles): the whole cell cannot be filled");
  }
  constexpr double kMergeSquared = kMergeDistance * kMergeDistance;
  AtomTable atoms;
  std::vector<Point> kept;  // the images of the current site
  std::size_t beyond = 0;   // atoms over max_atoms, counted only
  for (const AtomSite& site : sites) {
    kept.clear();
    const Point position{site.x, site.y, site.z};
    for (const SymmetryOperator& op : operators) {
      const Point image = image_of(op, position);
      bool near_kept = false;
      for (const Point& other : kept) {
        if (periodic_distance_squared(*metric, image, other) < kMergeSquared) {
          near_kept = true;
          break;
        }
      }
      if (near_kept) continue;
      kept.push_back(image);
      if (atoms.size() == max_atoms) {
        if (max_atoms + ++beyond > static_cast<std::size_t>(kMostCount)) {
          throw too_many_atoms(max_atoms + beyond, max_atoms, file_name);
        }
        continue;
      }
      AtomSite atom = site;
      atom.x = static_cast<float>(image[0]);
      atom.y = static_cast<float>(image[1]);
      atom.z = static_cast<float>(image[2]);
      atoms.push_back(atom);
    }
  }
  if (beyond > 0) throw too_many_atoms(max_atoms + beyond, max_atoms, file_name);
  return atoms;
}

}  // namespace cif2at
