#include "symmetry/cell_metric.hpp"

#include <cmath>
#include <cstddef>
#include <numbers>

namespace cif2at {

namespace {

// Below this, the cell's volume over the product of its edges is taken for
// none: the angles lie in a plane, and every distance would be nearly zero.
constexpr double kFlatCell = 1e-9;

}  // namespace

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

double periodic_distance_squared(const Metric& metric, const Point& p, const Point& q) {
  Point d{};
  for (std::size_t i = 0; i < 3; ++i) {
    d[i] = p[i] - q[i];
    d[i] -= std::round(d[i]);
  }
  double sum = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    for (std::size_t j = 0; j < 3; ++j) sum += metric[i][j] * d[i] * d[j];
  }
  return sum;
}

}  // namespace cif2at
