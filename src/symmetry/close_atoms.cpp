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
constexpr std::size_t kBinsPerPoint = 4;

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
// its planes, so that two points closer than that lie in neighbouring bins;
// fewer, wider bins where that would give far more bins than points (about
// one point to a bin is fastest), but three along an axis wherever the
// cutoff allows, which the Cartesian search needs.
Bins grid_for(const Metric& metric, double cutoff, std::size_t points) {
  const std::array<double, 3> reciprocal = reciprocal_lengths(metric);
  std::array<double, 3> fit{};
  double product = 1;
  for (std::size_t i = 0; i < 3; ++i) {
    fit[i] = std::clamp(std::floor(1.0 / (cutoff * reciprocal[i])), 1.0, static_cast<double>(kMaxBinsPerAxis));
    product *= fit[i];
  }
  const double most = static_cast<double>(std::max<std::size_t>(kBinsPerPoint * points, 27));
  const double scale = product > most ? std::cbrt(most / product) : 1.0;
  Bins bins{};
  for (std::size_t i = 0; i < 3; ++i) {
    const double wanted = std::max(std::floor(fit[i] * scale), std::min(3.0, fit[i]));
    bins[i] = static_cast<std::size_t>(std::min(wanted, fit[i]));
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

// Any grid, however few its bins: each point against the points of its own
// and its neighbouring bins, by the periodic distance.
bool visit_by_fractions(std::span<const Point> points, const Metric& metric, double cutoff, const Bins& bins,
                        const std::function<bool(std::size_t, std::size_t, double)>& visit) {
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

// The rows of L in metric = L L^T: the cell edges in Cartesian coordinates,
// a along x, b in the xy plane.
std::array<std::array<double, 3>, 3> cell_edges(const Metric& g) {
  std::array<std::array<double, 3>, 3> l{};
  l[0][0] = std::sqrt(g[0][0]);
  l[1][0] = g[1][0] / l[0][0];
  l[1][1] = std::sqrt(std::max(g[1][1] - l[1][0] * l[1][0], 0.0));
  l[2][0] = g[2][0] / l[0][0];
  l[2][1] = (g[2][1] - l[2][0] * l[1][0]) / l[1][1];
  l[2][2] = std::sqrt(std::max(g[2][2] - l[2][0] * l[2][0] - l[2][1] * l[2][1], 0.0));
  return l;
}

// A grid of at least three bins along each axis: the points are placed once
// in Cartesian coordinates, sorted by bin, and each bin is compared with
// itself and with the 13 of its 26 neighbours that come after it, so that
// each pair of bins is compared once; a neighbour across a face of the cell
// is moved by the cell edge. A pair closer than the cutoff lies in one such
// pair of bins, by its only copy nearer than a third of the cell along each
// axis: the copy periodic_distance_squared takes.
bool visit_by_cartesian(std::span<const Point> points, const Metric& metric, double cutoff, const Bins& bins,
                        const std::function<bool(std::size_t, std::size_t, double)>& visit) {
  const auto edges = cell_edges(metric);
  const std::size_t count = points.size();
  // A batch searches a cell for each structure: its buffers are kept from
  // one search to the next on each thread, where allocating them anew cost
  // more than the search (fresh pages from the kernel, each time).
  struct Placed {
    double x, y, z;
    std::size_t index;
  };
  struct Scratch {
    std::vector<std::size_t> start, bin;
    std::vector<Placed> unsorted, placed;
  };
  thread_local Scratch scratch;
  std::vector<std::size_t>& start = scratch.start;
  std::vector<std::size_t>& bin = scratch.bin;
  std::vector<Placed>& unsorted = scratch.unsorted;
  std::vector<Placed>& placed = scratch.placed;
  start.assign(bins[0] * bins[1] * bins[2] + 1, 0);
  bin.resize(count);
  unsorted.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    std::array<double, 3> f{};
    std::size_t b = 0;
    for (std::size_t a = 0; a < 3; ++a) {
      const double c = points[i][a];
      // Most points lie in the cell already (the whole cell is wrapped), and floor() is slow.
      f[a] = c >= 0 && c < 1 ? c : c - std::floor(c);
      // Below 1024 bins along an axis: a conversion to int is one instruction, to size_t a few and a branch.
      const auto along = static_cast<std::size_t>(static_cast<int>(f[a] * static_cast<double>(bins[a])));
      b = b * bins[a] + std::min(along, bins[a] - 1);
    }
    bin[i] = b;
    ++start[b + 1];
    unsorted[i] = {f[0] * edges[0][0] + f[1] * edges[1][0] + f[2] * edges[2][0],
                   f[1] * edges[1][1] + f[2] * edges[2][1], f[2] * edges[2][2], i};
  }
  for (std::size_t b = 1; b < start.size(); ++b) start[b] += start[b - 1];
  placed.resize(count);
  for (std::size_t i = 0; i < count; ++i) placed[start[bin[i]]++] = unsorted[i];
  // Placing moved each bin's start to the next bin's: move them back.
  for (std::size_t b = start.size() - 1; b > 0; --b) start[b] = start[b - 1];
  start[0] = 0;
  const double cutoff_squared = cutoff * cutoff;
  const auto compare = [&](const Placed& p, const Placed& q, double sx, double sy, double sz) {
    const double dx = q.x + sx - p.x;
    const double dy = q.y + sy - p.y;
    const double dz = q.z + sz - p.z;
    const double d2 = dx * dx + dy * dy + dz * dz;
    if (d2 >= cutoff_squared) return true;
    return visit(std::min(p.index, q.index), std::max(p.index, q.index), d2);
  };
  // Along x and y, for each bin and step -1, 0, 1: the neighbour's share of
  // the bin index, and whether it lies across a face (0: before, 1: none, 2: after).
  std::array<std::vector<std::size_t>, 2> part;
  std::array<std::vector<unsigned char>, 2> across;
  const std::array<std::size_t, 2> stride{bins[1] * bins[2], bins[2]};
  for (std::size_t a = 0; a < 2; ++a) {
    part[a].resize(3 * bins[a]);
    across[a].resize(3 * bins[a]);
    for (std::size_t h = 0; h < bins[a]; ++h) {
      for (std::size_t step = 0; step < 3; ++step) {
        const std::size_t moved = h + step + bins[a] - 1;  // h + step - 1, kept positive
        part[a][3 * h + step] = (moved % bins[a]) * stride[a];
        across[a][3 * h + step] = static_cast<unsigned char>(moved < bins[a] ? 0 : moved >= 2 * bins[a] ? 2 : 1);
      }
    }
  }
  // The move of a neighbour for each way of lying across faces, in Cartesian coordinates.
  std::array<std::array<double, 3>, 27> shift{};
  for (std::size_t w = 0; w < 27; ++w) {
    const std::array<double, 3> edge_count{static_cast<double>(w / 9) - 1, static_cast<double>(w / 3 % 3) - 1,
                                           static_cast<double>(w % 3) - 1};
    for (std::size_t j = 0; j < 3; ++j) {
      for (std::size_t a = 0; a < 3; ++a) shift[w][j] += edge_count[a] * edges[a][j];
    }
  }
  // The points of bins from..to - 1 of one row, moved by `move`, against those of the home bin.
  std::size_t first = 0;
  std::size_t last = 0;
  const auto against = [&](std::size_t from, std::size_t to, const std::array<double, 3>& move) {
    for (std::size_t l = start[from]; l < start[to]; ++l) {
      for (std::size_t k = first; k < last; ++k) {
        if (!compare(placed[k], placed[l], move[0], move[1], move[2])) return false;
      }
    }
    return true;
  };
  // The rows after a bin's own: (dx, dy) of the 13 neighbours after it,
  // each row taken whole from z - 1 to z + 1, which are neighbours in the
  // sorted points unless they lie across a face along z.
  constexpr std::array<std::array<std::size_t, 2>, 4> kRows{{{1, 2}, {2, 0}, {2, 1}, {2, 2}}};  // steps + 1
  const std::size_t nz = bins[2];
  for (std::size_t bx = 0; bx < bins[0]; ++bx) {
    for (std::size_t by = 0; by < bins[1]; ++by) {
      const std::size_t row = bx * stride[0] + by * stride[1];
      // The neighbouring rows and the faces they lie across are those of the
      // whole row: found once for it, not for each of its bins.
      std::array<std::size_t, kRows.size()> others{};
      std::array<std::size_t, kRows.size()> faces_of{};
      for (std::size_t r = 0; r < kRows.size(); ++r) {
        const std::size_t ix = 3 * bx + kRows[r][0];
        const std::size_t iy = 3 * by + kRows[r][1];
        others[r] = part[0][ix] + part[1][iy];
        faces_of[r] = across[0][ix] * 9u + across[1][iy] * 3u;
      }
      last = start[row];
      for (std::size_t bz = 0; bz < nz; ++bz) {
        first = last;
        last = start[row + bz + 1];
        if (first == last) continue;
        for (std::size_t k = first; k < last; ++k) {
          for (std::size_t l = k + 1; l < last; ++l) {
            if (!compare(placed[k], placed[l], 0, 0, 0)) return false;
          }
        }
        const std::size_t in_plane = 9 * 1 + 3 * 1;  // no face crossed along x and y
        if (bz + 1 < nz ? !against(row + bz + 1, row + bz + 2, shift[in_plane + 1])
                        : !against(row, row + 1, shift[in_plane + 2])) {
          return false;
        }
        for (std::size_t r = 0; r < kRows.size(); ++r) {
          const std::size_t other = others[r];
          const std::size_t faces = faces_of[r];
          const bool ok =
              bz == 0 ? against(other + nz - 1, other + nz, shift[faces]) && against(other, other + 2, shift[faces + 1])
              : bz + 1 == nz
                  ? against(other + nz - 2, other + nz, shift[faces + 1]) && against(other, other + 1, shift[faces + 2])
                  : against(other + bz - 1, other + bz + 2, shift[faces + 1]);
          if (!ok) return false;
        }
      }
    }
  }
  return true;
}

}  // namespace

bool visit_close_pairs(std::span<const Point> points, const Metric& metric, double cutoff,
                       const std::function<bool(std::size_t, std::size_t, double)>& visit) {
  if (!(cutoff > 0) || points.size() < 2) return true;
  const Bins bins = grid_for(metric, cutoff, points.size());
  if (bins[0] >= 3 && bins[1] >= 3 && bins[2] >= 3) return visit_by_cartesian(points, metric, cutoff, bins, visit);
  return visit_by_fractions(points, metric, cutoff, bins, visit);
}

std::vector<ClosePair> close_pairs(std::span<const Point> points, const Metric& metric, double cutoff,
                                   std::size_t most) {
  std::vector<ClosePair> pairs;
  visit_close_pairs(points, metric, cutoff, [&pairs, most](std::size_t i, std::size_t j, double d2) {
    pairs.push_back({i, j, d2});
    return pairs.size() <= most;
  });
  std::sort(pairs.begin(), pairs.end(), [](const ClosePair& p, const ClosePair& q) {
    return p.first != q.first ? p.first < q.first : p.second < q.second;
  });
  return pairs;
}

}  // namespace cif2at
