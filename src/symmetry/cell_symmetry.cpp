#include "symmetry/cell_symmetry.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace cif2at {

namespace {

using Rotation = std::array<std::array<int, 3>, 3>;

// The greatest order of a rotation of a crystal.
constexpr int kMaxOrder = 6;

bool close(double a, double b) {
  return std::abs(a - b) <= kCellRelativeTolerance * std::max(std::abs(a), std::abs(b));
}

Rotation product(const Rotation& a, const Rotation& b) {
  Rotation p{};
  for (std::size_t i = 0; i < 3; ++i) {
    for (std::size_t j = 0; j < 3; ++j) {
      for (std::size_t k = 0; k < 3; ++k) p[i][j] += a[i][k] * b[k][j];
    }
  }
  return p;
}

bool keeps_metric(const Rotation& r, const Metric& g) {
  for (std::size_t i = 0; i < 3; ++i) {
    for (std::size_t j = 0; j < 3; ++j) {
      double image = 0;  // (R^T G R)_ij
      for (std::size_t k = 0; k < 3; ++k) {
        for (std::size_t l = 0; l < 3; ++l) image += r[k][i] * g[k][l] * r[l][j];
      }
      // An entry is a product of two lengths and a cosine, each written to
      // the cell's precision: twice its relative error, on the scale of the lengths.
      if (std::abs(image - g[i][j]) > 2 * kCellRelativeTolerance * std::sqrt(g[i][i] * g[j][j])) return false;
    }
  }
  return true;
}

}  // namespace

std::string cell_symmetry_problem(const SymmetryOperator& op, const Metric& metric) {
  if (!keeps_metric(op.rotation, metric)) {
    return "it changes the lengths or angles of the cell, so it is no symmetry operation of this cell";
  }
  const Rotation identity{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  Rotation power = op.rotation;
  for (int order = 1; order <= kMaxOrder; ++order, power = product(power, op.rotation)) {
    if (power == identity) return {};
  }
  return "its order is more than " + std::to_string(kMaxOrder) + ", so it is no symmetry operation of a crystal";
}

bool has_hexagonal_axes(const CellParameters& cell) {
  return close(cell.a, cell.b) && close(cell.alpha, 90) && close(cell.beta, 90) && close(cell.gamma, 120);
}

bool has_rhombohedral_axes(const CellParameters& cell) {
  return close(cell.a, cell.b) && close(cell.b, cell.c) && close(cell.alpha, cell.beta) && close(cell.beta, cell.gamma);
}

}  // namespace cif2at
