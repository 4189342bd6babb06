#include "symmetry/cell_filling.hpp"

#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "cif2at/failure.hpp"

namespace cif2at {

namespace {

using Point = std::array<double, 3>;
using Metric = std::array<std::array<double, 3>, 3>;  // the scalar products of the cell edges

// Below this, the cell's volume over the product of its edges is taken for
// none: the angles lie in a plane, and every distance would be nearly zero.
constexpr double kFlatCell = 1e-9;

std::optional<Metric> cell_metric(const CellParameters& cell) {
  const std::array<double, 3> edge{cell.a, cell.b, cell.c};
  const auto cosine = [](float degrees) { return std::cos(static_cast<double>(degrees) * std::numbers::pi / 180.0); };
  const double ca = cosine(cell.alpha);
  const double cb = cosine(cell.beta);
  const double cg = cosine(cell.gamma);
  const double volume_factor = 1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg;
  for (const double length : edge) {
    if (!(length > 0) || !std::isfinite(length)) return std::nullopt;
  }
  if (!(volume_factor > kFlatCell)) return std::nullopt;
  Metric metric{};
  const std::array<std::array<double, 3>, 3> cosines{{{1, cg, cb}, {cg, 1, ca}, {cb, ca, 1}}};
  for (std::size_t i = 0; i < 3; ++i) {
    for (std::size_t j = 0; j < 3; ++j) metric[i][j] = edge[i] * edge[j] * cosines[i][j];
  }
  return metric;
}

Point image_of(const SymmetryOperator& op, const Point& site) {
  Point image{};
  for (std::size_t i = 0; i < 3; ++i) {
    double value = op.translation[i];
    for (std::size_t j = 0; j < 3; ++j) value += op.rotation[i][j] * site[j];
    // Into [0, 1). Just below an integer, the difference can round up to 1,
    // and a value that single precision rounds to 1 would be written as 1.
    double wrapped = value - std::floor(value);
    if (wrapped >= 1.0 || static_cast<float>(wrapped) == 1.0f) wrapped = 0.0;
    image[i] = wrapped;
  }
  return image;
}

// The square of the distance between the nearest periodic copies of two
// points of the cell: each difference taken to [-0.5, 0.5]. That finds the
// nearest copy whenever it lies closer than half the spacing of every set of
// lattice planes, which holds for kMergeDistance in any real cell.
double periodic_distance_squared(const Metric& metric, const Point& p, const Point& q) {
  Point d{};
  for (std::size_t i = 0; i < 3; ++i) {
    d[i] = p[i] - q[i];  // in (-1, 1), both points being in [0, 1)
    if (d[i] > 0.5) d[i] -= 1.0;
    if (d[i] < -0.5) d[i] += 1.0;
  }
  double sum = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    for (std::size_t j = 0; j < 3; ++j) sum += metric[i][j] * d[i] * d[j];
  }
  return sum;
}

}  // namespace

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
      if (atoms.size() == max_atoms) {
        throw Failure(FailureKind::BadValue, file_name, 0,
                      "the whole cell holds more than " + std::to_string(max_atoms) + " atoms");
      }
      kept.push_back(image);
      AtomSite atom = site;
      atom.x = static_cast<float>(image[0]);
      atom.y = static_cast<float>(image[1]);
      atom.z = static_cast<float>(image[2]);
      atoms.push_back(atom);
    }
  }
  return atoms;
}

}  // namespace cif2at
