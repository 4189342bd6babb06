#include "symmetry/operator_group.hpp"

#include <algorithm>
#include <cmath>

namespace cif2at {

namespace {

std::array<int, 9> rotation_key(const SymmetryOperator& op) {
  std::array<int, 9> key{};
  for (std::size_t i = 0; i < 3; ++i) {
    for (std::size_t j = 0; j < 3; ++j) key[3 * i + j] = op.rotation[i][j];
  }
  return key;
}

double into_cell(double t) {
  const double wrapped = t - std::floor(t);
  return wrapped > 1 - kTranslationTolerance ? 0.0 : wrapped;
}

bool same_translation(const SymmetryOperator& a, const SymmetryOperator& b) {
  for (std::size_t i = 0; i < 3; ++i) {
    const double d = a.translation[i] - b.translation[i];
    if (std::abs(d - std::round(d)) > kTranslationTolerance) return false;
  }
  return true;
}

}  // namespace

SymmetryOperator identity_operator() {
  SymmetryOperator identity;
  for (std::size_t i = 0; i < 3; ++i) identity.rotation[i][i] = 1;
  return identity;
}

SymmetryOperator compose(const SymmetryOperator& first, const SymmetryOperator& second) {
  SymmetryOperator product;
  for (std::size_t i = 0; i < 3; ++i) {
    double t = first.translation[i];
    for (std::size_t k = 0; k < 3; ++k) t += first.rotation[i][k] * second.translation[k];
    product.translation[i] = into_cell(t);
    for (std::size_t j = 0; j < 3; ++j) {
      int r = 0;
      for (std::size_t k = 0; k < 3; ++k) r += first.rotation[i][k] * second.rotation[k][j];
      product.rotation[i][j] = r;
    }
  }
  return product;
}

bool same_operation(const SymmetryOperator& a, const SymmetryOperator& b) {
  return a.rotation == b.rotation && same_translation(a, b);
}

OperatorSet::OperatorSet(std::span<const SymmetryOperator> operators) {
  for (const SymmetryOperator& op : operators) add(op);
}

bool OperatorSet::holds(const SymmetryOperator& op) const {
  const std::array<int, 9> key = rotation_key(op);
  auto it = std::lower_bound(by_rotation_.begin(), by_rotation_.end(), std::make_pair(key, std::size_t{0}));
  for (; it != by_rotation_.end() && it->first == key; ++it) {
    if (same_translation(operators_[it->second], op)) return true;
  }
  return false;
}

bool OperatorSet::add(const SymmetryOperator& op) {
  if (holds(op)) return false;
  const auto entry = std::make_pair(rotation_key(op), operators_.size());
  by_rotation_.insert(std::upper_bound(by_rotation_.begin(), by_rotation_.end(), entry), entry);
  operators_.push_back(op);
  return true;
}

std::vector<std::size_t> distinct_operations(std::span<const SymmetryOperator> operators) {
  OperatorSet seen;
  std::vector<std::size_t> kept;
  for (std::size_t i = 0; i < operators.size(); ++i) {
    if (seen.add(operators[i])) kept.push_back(i);
  }
  return kept;
}

std::optional<MissingProduct> missing_product(std::span<const SymmetryOperator> operators) {
  const OperatorSet set(operators);
  for (std::size_t i = 0; i < operators.size(); ++i) {
    for (std::size_t j = 0; j < operators.size(); ++j) {
      if (!set.holds(compose(operators[i], operators[j]))) return MissingProduct{i, j};
    }
  }
  return std::nullopt;
}

std::optional<std::vector<SymmetryOperator>> closure(std::span<const SymmetryOperator> operators) {
  OperatorSet group(operators);
  // Each new operator is composed with every one before it, both ways, and
  // with itself, so every product of the set is tried once it is complete.
  for (std::size_t n = 0; n < group.size(); ++n) {
    for (std::size_t m = 0; m <= n; ++m) {
      const SymmetryOperator a = group.operators()[n];
      const SymmetryOperator b = group.operators()[m];
      group.add(compose(a, b));
      group.add(compose(b, a));
      if (group.size() > kMaxGroupOrder) return std::nullopt;
    }
  }
  return group.operators();
}

}  // namespace cif2at
