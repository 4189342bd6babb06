#pragma once

// The symmetry operators of a structure, from what its block says of them.

#include <optional>
#include <string>
#include <vector>

#include "cif2at/conversion_notes.hpp"
#include "cif2at/records.hpp"
#include "cif2at/symmetry_items.hpp"
#include "symmetry/symmetry_operator.hpp"

namespace cif2at {

// One reading of the block's symmetry: the operators and where they come from.
struct OperatorChoice {
  std::vector<SymmetryOperator> operators;
  OperatorSource source = OperatorSource::None;
};

// The settings of a symbol between which only a filling can choose (its two
// origin choices), and the parts of its refusal when none or both fit.
struct SettingTrial {
  std::vector<OperatorChoice> settings;
  ItemText symbol;     // the item that names them
  std::string named;   // "names 2 settings, origin choice 1 and origin choice 2"
  std::string advice;  // "end the symbol with ':1' or ':2', or list the symmetry operators"
};

struct StructureSymmetry {
  OperatorChoice operators;  // what fills the cell, unless `completion` or `trial` decide
  // A group named by a symbol of the block that holds every listed operator
  // and more (the list lacks the identity, is not closed, or is a subgroup
  // such as C c without its centring): it fills the cell when the cell it
  // fills is sound, and `operators` do otherwise.
  std::optional<OperatorChoice> completion;
  // Settings of which exactly one must give a sound cell; `operators` is then empty.
  std::optional<SettingTrial> trial;
};

// Where the operators come from, in this order:
// - The listed operators (_space_group_symop_operation_xyz), else the
//   magnetic operations each composed with every magnetic centring (their
//   time reversal left aside). Each must keep the cell's lengths and angles
//   and have order at most 6; an operation listed twice counts once. A
//   symbol of the block (Hall, Hermann-Mauguin, number, reference symbol, the
//   first that names a setting holding all of them) that names a larger group
//   is offered as `completion`. A list that is not closed under composition
//   is otherwise completed to the group it makes, when that has at most 192
//   operations, and refused naming two operators whose product is missing
//   when it has more.
// - Superspace operators alone: refused, the structure is modulated.
// - The setting named by the Hall symbol, else the Hermann-Mauguin symbol,
//   else the number, else the reference symbol: the first that names exactly
//   one setting, where a rhombohedral symbol without suffix takes the axes of
//   the cell. Else the first that names two origin choices, as a `trial`.
//   When some are given and none does, a BadValue naming `file` and the first
//   given, with its problem.
// - Nothing given: the identity alone; the sites are the whole cell.
// A text that is no operator is a BadValue naming `file` and its line.
StructureSymmetry structure_operators(const SymmetryItems& items, const CellParameters& cell, const std::string& file);

}  // namespace cif2at
