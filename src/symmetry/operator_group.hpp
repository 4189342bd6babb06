#pragma once

// Symmetry operators as elements of a group: composed, compared and closed,
// their translations taken modulo whole cell translations.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "symmetry/symmetry_operator.hpp"

namespace cif2at {

// Files write translations as decimals (0.3333, .667) as often as fractions;
// two translations that differ by less than this, modulo 1, are one.
inline constexpr double kTranslationTolerance = 2e-3;

// The most operators of one space-group setting (F m -3 m), and so of any group
// the listed operators can make.
inline constexpr std::size_t kMaxGroupOrder = 192;

SymmetryOperator identity_operator();

// `first` after `second`: x -> first(second(x)), its translation in [0, 1).
SymmetryOperator compose(const SymmetryOperator& first, const SymmetryOperator& second);

// Whether two operators are one operation of the crystal: the same rotation,
// and translations equal modulo whole cell translations.
bool same_operation(const SymmetryOperator& a, const SymmetryOperator& b);

// A set of operators, looked up by rotation: composing every pair of a group
// of 192 is done in a millisecond.
class OperatorSet {
 public:
  explicit OperatorSet(std::span<const SymmetryOperator> operators = {});

  // Adds `op` unless the set holds its operation; whether it was added.
  bool add(const SymmetryOperator& op);
  bool holds(const SymmetryOperator& op) const;
  std::size_t size() const { return operators_.size(); }
  const std::vector<SymmetryOperator>& operators() const { return operators_; }  // in the order added

 private:
  std::vector<SymmetryOperator> operators_;
  std::vector<std::pair<std::uint32_t, std::size_t>> by_rotation_;  // a number for each rotation, sorted
};

// The indices of the operators of `operators` in the order given, each operation once.
std::vector<std::size_t> distinct_operations(std::span<const SymmetryOperator> operators);

// Two operators of a set whose product the set lacks.
struct MissingProduct {
  std::size_t first = 0;
  std::size_t second = 0;
};

// Whether `operators` (each operation once) are closed under composition, so
// a group. Each product is looked up as the group is built from the fewest
// generators: a few thousand products for 192 operators, where every pair
// would be 36,864.
bool is_closed(std::span<const SymmetryOperator> operators);

// The first pair (first, second), in the order of `operators`, whose product
// first∘second is not among them; nothing when the set is closed.
std::optional<MissingProduct> missing_product(std::span<const SymmetryOperator> operators);

// The group that `operators` make, the given ones first; nothing when it
// would hold more than kMaxGroupOrder operations.
std::optional<std::vector<SymmetryOperator>> closure(std::span<const SymmetryOperator> operators);

}  // namespace cif2at
