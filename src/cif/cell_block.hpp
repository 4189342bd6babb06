#pragma once

// The unit cell of "atom.cif".

#include <array>
#include <string>
#include <string_view>

#include "cif/cif_reader.hpp"
#include "cif/symmetry_items.hpp"
#include "cif2at/records.hpp"

namespace cif2at {

struct CellBlock {
  CellParameters cell;
  CifMark block_start;  // just after the block's "data_", or the file's start when no "data_" came before
  // Where the atom-site search begins: just after the cell items, or the
  // start of the structure block when an atom-site loop came before them.
  CifMark atom_search_start;
  std::string block_name;       // as written after "data_"; empty when no "data_" came before
  std::array<long, 6> lines{};  // of the six values, a to gamma, for messages
};

// Which block holds the structure: the first data block that holds
// _cell_length_a (or _cell.length_a), or the block that begins where the
// reader stands.
enum class CellSearch { FirstWithCell, ThisBlock };

// Finds the structure block and reads its six cell items, in either spelling
// and in any order, each from the first occurrence outside a loop. Reading
// stops once all six are read. An angle below 1 degree is taken as 90 (some
// programs write 0 for an angle they fix). When given, `symmetry` is shown
// the items and loops passed in the structure block, up to its cell items.
CellBlock read_cell_block(CifReader& cif, CellSearch search = CellSearch::FirstWithCell,
                          SymmetryWatch* symmetry = nullptr);

// Whether a data name is that of the cell edge a, in either spelling, which marks a structure block.
bool names_cell_edge_a(std::string_view name);

}  // namespace cif2at
