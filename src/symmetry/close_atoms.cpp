#include "symmetry/close_atoms.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace cif2at {

namespace {

// Bins per axis at most, and in all at most a few per point: the grid's
// memory stays within that of the points whatever the cutoff.
constexpr std::size_t kMaxBinsPerAxis = 1024;

using Bins = std::array<std::size_t, 3>;

// The reciprocal lengths |a*|, |b*|, |c*|: a displacement of length r moves a
// point by at most r |a*| along the fractional axis a.
std::array<double, 3> reciprocal_lengths(const Metric& g) {
  const double det = g[0][0] * (g[1][1] * g[2][2] - g[1][2] * g[2][1]) -
                     g[0][1] * (g[1][0] * g[2][2] - g[1][2] * g[2][0]) +
                     g[0][2] * (g[1][0] * g[2][1] - g[1][1] * g[2][0]);
  const std::array<double, 3> cofactors{g[1][1] * g[2][2] - g[1][2] * g[2][1], g[0][0] * g[2][2] - g[0][2] * g[2][0],
                                        g[0][0] * g[1][1] - g[0][1] * g[1][0]};
  std::array<double, 3> lengths{};
  for (std::size_t i = 0; i < 3; ++i) lengths[i] = std::sqrt(std::max(cofactors[i] / det, 0.0));
  return lengths;
}

// As many bins along each axis as keep a bin at least `cutoff` wide across
// its planes, so that two points closer than that lie in neighbouring bins.
Bins grid_for(const Metric& metric, double cutoff, std::size_t points) {
  const std::array<double, 3> reciprocal = reciprocal_lengths(metric);
  Bins bins{};
  std::size_t total = 1;
  const std::size_t most = std::max<std::size_t>(8 * points, 27);
  for (std::size_t i = 0; i < 3; ++i) {
    const double fit = 1.0 / (cutoff * reciprocal[i]);
    bins[i] = fit >= static_cast<double>(kMaxBinsPerAxis) ? kMaxBinsPerAxis
                                                          : std::max<std::size_t>(1, static_cast<std::size_t>(fit));
    while (total * bins[i] > most && bins[i] > 1) bins[i] /= 2;  // fewer, wider bins stay correct
    total *= bins[i];
  }
  return bins;
}

std::size_t bin_along(double coordinate, std::size_t bins) {
  const double wrapped = coordinate - std::floor(coordinate);
  return std::min(static_cast<std::size_t>(wrapped * static_cast<double>(bins)), bins - 1);
}

// The distinct offsets -1, 0, 1 modulo `bins`: with fewer than three bins
// some coincide, and a pair must not be seen twice.
std::vector<std::size_t> neighbour_offsets(std::size_t bins) {
  std::vector<std::size_t> offsets;
  for (const std::size_t step : {bins - 1, std::size_t{0}, std::size_t{1}}) {
    const std::size_t offset = step % bins;
    if (std::find(offsets.begin(), offsets.end(), offset) == offsets.end()) offsets.push_back(offset);
  }
  return offsets;
}

}  // namespace

bool visit_close_pairs(std::span<const Point> points, const Metric& metric, double cutoff,
                       const std::function<bool(std::size_t, std::size_t, double)>& visit) {
  if (!(cutoff > 0) || points.size() < 2) return true;
  const Bins bins = grid_for(metric, cutoff, points.size());
  const auto bin_of = [&](const Point& p) {
    return (bin_along(p[0], bins[0]) * bins[1] + bin_along(p[1], bins[1])) * bins[2] + bin_along(p[2], bins[2]);
  };
  // The points sorted by bin (a counting sort): bin b holds order[start[b]] to order[start[b + 1]].
  std::vector<std::size_t> start(bins[0] * bins[1] * bins[2] + 1, 0);
  std::vector<std::size_t> bin(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) ++start[(bin[i] = bin_of(points[i])) + 1];
  for (std::size_t b = 1; b < start.size(); ++b) start[b] += start[b - 1];
  std::vector<std::size_t> order(points.size());
  std::vector<std::size_t> next(start.begin(), start.end() - 1);
  for (std::size_t i = 0; i < points.size(); ++i) order[next[bin[i]]++] = i;

  const std::array<std::vector<std::size_t>, 3> offsets{neighbour_offsets(bins[0]), neighbour_offsets(bins[1]),
                                                        neighbour_offsets(bins[2])};
  const double cutoff_squared = cutoff * cutoff;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Point& p = points[i];
    const Bins home{bin_along(p[0], bins[0]), bin_along(p[1], bins[1]), bin_along(p[2], bins[2])};
    for (const std::size_t dx : offsets[0]) {
      for (const std::size_t dy : offsets[1]) {
        for (const std::size_t dz : offsets[2]) {
          const std::size_t b =
              (((home[0] + dx) % bins[0]) * bins[1] + (home[1] + dy) % bins[1]) * bins[2] + (home[2] + dz) % bins[2];
          for (std::size_t k = start[b]; k < start[b + 1]; ++k) {
            const std::size_t j = order[k];
            if (j <= i) continue;
            const double d2 = periodic_distance_squared(metric, p, points[j]);
            if (d2 < cutoff_squared && !visit(i, j, d2)) return false;
          }
        }
      }
    }
  }
  return true;
}

std::vector<ClosePair> close_pairs(std::span<const Point> points, const Metric& metric, double cutoff) {
  std::vector<ClosePair> pairs;
  visit_close_pairs(points, metric, cutoff, [&pairs](std::size_t i, std::size_t j, double d2) {
    pairs.push_back({i, j, d2});
    return true;
  });
  std::sort(pairs.begin(), pairs.end(), [](const ClosePair& p, const ClosePair& q) {
    return p.first != q.first ? p.first < q.first : p.second < q.second;
  });
  return pairs;
}

}  // namespace cif2at
