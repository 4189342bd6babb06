#include "symmetry/close_atoms.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace cif2at {
namespace {

using Pairs = std::set<std::pair<std::size_t, std::size_t>>;

Pairs grid_pairs(const std::vector<Point>& points, const Metric& metric, double cutoff) {
  Pairs found;
  visit_close_pairs(points, metric, cutoff, [&](std::size_t i, std::size_t j, double) {
    EXPECT_LT(i, j);
    EXPECT_TRUE(found.emplace(i, j).second) << "pair seen twice: " << i << ", " << j;
    return true;
  });
  return found;
}

Pairs every_pair(const std::vector<Point>& points, const Metric& metric, double cutoff) {
  Pairs found;
  for (std::size_t i = 0; i < points.size(); ++i) {
    for (std::size_t j = i + 1; j < points.size(); ++j) {
      if (periodic_distance_squared(metric, points[i], points[j]) < cutoff * cutoff) found.emplace(i, j);
    }
  }
  return found;
}

// Random points, some of them near each other and across the cell's faces,
// in cells from a cube to a flat triclinic one and a cell shorter than
// three bins along an axis: the grid finds exactly the pairs that comparing
// every pair finds.
TEST(CloseAtoms, FindsTheSamePairsAsComparingEveryPair) {
  const std::vector<CellParameters> cells{
      {10, 10, 10, 90, 90, 90}, {7.1f, 9.3f, 12.5f, 73, 101, 118}, {1.2f, 30, 4, 90, 95, 90}, {3, 3, 25, 90, 90, 120}};
  std::mt19937 random(7);
  std::uniform_real_distribution<double> anywhere(-0.2, 1.2);
  std::normal_distribution<double> nearby(0, 0.03);
  for (const CellParameters& cell : cells) {
    const Metric metric = *cell_metric(cell);
    std::vector<Point> points;
    for (int n = 0; n < 400; ++n) {
      if (n % 3 == 2) {
        const Point& near = points[points.size() - 1];
        points.push_back({near[0] + nearby(random), near[1] + nearby(random), near[2] + nearby(random)});
      } else {
        points.push_back({anywhere(random), anywhere(random), anywhere(random)});
      }
    }
    for (const double cutoff : {0.1, 0.5, 0.7}) {
      EXPECT_EQ(grid_pairs(points, metric, cutoff), every_pair(points, metric, cutoff))
          << "cell " << cell.a << " " << cell.b << " " << cell.c << ", cutoff " << cutoff;
    }
  }
}

TEST(CloseAtoms, StopsWhenAskedAndFindsNothingWithoutACutoff) {
  const Metric metric = *cell_metric({5, 5, 5, 90, 90, 90});
  const std::vector<Point> stacked(5, Point{0.5, 0.5, 0.5});
  int visits = 0;
  EXPECT_FALSE(visit_close_pairs(stacked, metric, 0.5, [&](std::size_t, std::size_t, double) { return ++visits < 3; }));
  EXPECT_EQ(visits, 3);
  EXPECT_TRUE(visit_close_pairs(stacked, metric, 0, [](std::size_t, std::size_t, double) { return false; }));
}

// 100,000 atoms on a lattice 1 A apart, one pair 0.3 A apart: found at once,
// where comparing every pair would take 5e9 distances.
TEST(CloseAtoms, SearchesALargeCellByItsGrid) {
  const Metric metric = *cell_metric({50, 50, 40, 90, 90, 90});
  std::vector<Point> points;
  for (int i = 0; i < 50; ++i) {
    for (int j = 0; j < 50; ++j) {
      for (int k = 0; k < 40; ++k) points.push_back({i / 50.0, j / 50.0, k / 40.0});
    }
  }
  points.push_back({0.3 / 50, 0, 0});
  const Pairs found = grid_pairs(points, metric, 0.5);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(*found.begin(), std::make_pair(std::size_t{0}, points.size() - 1));
}

}  // namespace
}  // namespace cif2at
