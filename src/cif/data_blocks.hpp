#pragma once

// The data blocks of a CIF: a file may hold several structures, one a block.

#include <optional>
#include <string>

#include "cif/cif_reader.hpp"

namespace cif2at {

struct DataBlock {
  std::string name;               // as written after "data_"
  long line = 0;                  // of its "data_"
  CifMark start;                  // just after its "data_"
  bool holds_cell = false;        // _cell_length_a
  bool holds_atom_sites = false;  // an atom-site loop, or one of Cartesian coordinates alone
};

// The next data block from where the reader stands, read to its end: the
// reader is left at the "data_" of the block after it, or at the end of the
// file. Nothing when no block follows.
std::optional<DataBlock> next_data_block(CifReader& cif);

// The first data block named `name`, compared in any case; the reader is
// left at its start. A BadValue when the file has no block of that name, or
// when that block holds no cell.
DataBlock find_data_block(CifReader& cif, std::string_view name);

}  // namespace cif2at
