#include "symmetry/operator_group.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace cif2at {

namespace {

// The rotations of crystals have entries -1, 0 and 1 in any usual setting:
// such a rotation is numbered in base 3, any other shares the last number and
// is told apart by its entries.
constexpr std::uint32_t kOtherRotation = 19683;  // 3^9

std::uint32_t rotation_key(const SymmetryOperator& op) {
  std::uint32_t key = 0;
  for (const auto& row : op.rotation) {
    for (const int entry : row) {
      if (entry < -1 || entry > 1) return kOtherRotation;
      key = key * 3 + static_cast<std::uint32_t>(entry + 1);
    }
  }
  return key;
}

double into_cell(double t) {
  const double wrapped = t - std::floor(t);
  return wrapped > 1 - kTranslationTolerance ? 0.0 : wrapped;
}

// The whole number nearest `d`, without a call into the math library: this
// is the innermost comparison of every closure. Translations are small.
double nearest_whole(double d) { return static_cast<double>(static_cast<long long>(d < 0 ? d - 0.5 : d + 0.5)); }

bool same_translation(const SymmetryOperator& a, const SymmetryOperator& b) {
  for (std::size_t i = 0; i < 3; ++i) {
    const double d = a.translation[i] - b.translation[i];
    if (std::abs(d - nearest_whole(d)) > kTranslationTolerance) return false;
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
  const std::uint32_t key = rotation_key(op);
  auto it = std::lower_bound(by_rotation_.begin(), by_rotation_.end(), std::make_pair(key, std::size_t{0}));
  for (; it != by_rotation_.end() && it->first == key; ++it) {
    if (same_operation(operators_[it->second], op)) return true;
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

bool is_closed(std::span<const SymmetryOperator> operators) {
  const OperatorSet given(operators);
  if (!given.holds(identity_operator())) return operators.empty();
  // `group` is the group that `generators` make, and within `given` as long
  // as every product found is: when every operator is in it, `given` is it.
  OperatorSet group(std::vector<SymmetryOperator>{identity_operator()});
  std::vector<SymmetryOperator> generators;
  for (const SymmetryOperator& op : operators) {
    if (group.holds(op)) continue;
    generators.push_back(op);
    // The elements already there, times the earlier generators, are in the
    // group: they need the new generator alone; new elements need every one.
    const std::size_t earlier = group.size();
    for (std::size_t i = 0; i < group.size(); ++i) {
      for (std::size_t g = i < earlier ? generators.size() - 1 : 0; g < generators.size(); ++g) {
        const SymmetryOperator product = compose(group.operators()[i], generators[g]);
        if (!given.holds(product)) return false;
        group.add(product);
      }
    }
  }
  return true;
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
