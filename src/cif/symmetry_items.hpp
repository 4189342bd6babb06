#pragma once

// What the structure block says of its symmetry, for the atoms of the whole cell.

#include <string>
#include <string_view>
#include <vector>

#include "cif/cif_reader.hpp"
#include "cif2at/symmetry_items.hpp"

namespace cif2at {

// The symmetry items of the block that begins at `block_start`, each in any
// of the spellings of the dictionaries: the first list of each kind of
// operators (_space_group_symop_operation_xyz or _symmetry_equiv_pos_as_xyz;
// the magnetic operations and centrings), in file order; the first
// superspace operator; and the Hall symbol, the Hermann-Mauguin symbol, the
// space-group number and the reference symbol (_space_group_name_H-M_ref),
// each from its first occurrence outside a loop. The block is read until it
// has given its operator list and a symbol, or to its end. A value ? or .
// (unknown, not applicable) is no value.
SymmetryItems read_symmetry_items(CifReader& cif, const CifMark& block_start);

// The same items, gathered from the items and loops that the readers of the
// cell and of the atom sites pass anyway, so that a block need not be read a
// second time for them. Fed in file order from the block's start (an item or
// loop passed twice changes nothing, as the first occurrence counts), it
// gathers what read_symmetry_items reads and stops where that stops.
class SymmetryWatch {
 public:
  // Strict: a value that cannot be used is a Failure, as for
  // read_symmetry_items. Notice: gathered for gives_symmetry_beyond_identity
  // alone. A value that cannot be used ends the gathering and is remembered,
  // the reader being left where a reader that ignores symmetry would be; a
  // list ends at its first operator other than x,y,z, after which the
  // notice can only say yes, and the rest of its loop is passed over unread.
  enum class Mode { Strict, Notice };
  explicit SymmetryWatch(Mode mode) : mode_(mode) {}

  // Whether a data name may be one of the items: those alone need their
  // values kept.
  static bool may_name_symmetry(std::string_view name) { return name.size() > 1 && (name[1] == 's' || name[1] == 'S'); }

  // An item outside a loop, with its value.
  void item(const CifReader& cif, std::string_view name, const CifToken& value);

  // After loop_ and the loop's data names (as read_loop_names gives them):
  // reads the loop's values and returns true when the loop lists operators
  // still wanted; otherwise reads nothing and returns false.
  bool loop(CifReader& cif, const std::vector<std::string>& names);

  // A new data block opens: what the one before said does not count.
  void restart() { *this = SymmetryWatch(mode_); }

  // Reads on from where the reader stands until the gathering ends or the block does.
  void read_rest_of_block(CifReader& cif);

  // Nothing more counts: the operator list and a symbol are known, or (notice) a value could not be used.
  bool done() const { return complete_ || unusable_; }
  bool found_unusable() const { return unusable_; }
  const SymmetryItems& items() const { return items_; }

 private:
  Mode mode_;
  SymmetryItems items_;
  bool complete_ = false;
  bool unusable_ = false;
};

}  // namespace cif2at
