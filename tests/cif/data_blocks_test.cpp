/*
 * Tests listing the data blocks of a file and finding one by name. `next_data_block` yields each
 * block with its name, its line and whether it holds a cell length or atom sites.
 * `find_data_block` matches a name in any case and leaves the reader just after the block's
 * `data_` token. It refuses a block without a cell, or a name that matches no block.
 */
#include "cif/data_blocks.hpp"

#include <gtest/gtest.h>

#include <string>

#include "test_support.hpp"

namespace cif2at {
namespace {

// The quoted 'data_not_a_block' is a value, not a block. "Phase1" and "phase1" differ only in
// case, and the uppercase `_CELL_LENGTH_A` still counts as a cell.
const std::string kBlocks =
    "# before any block\n"
    "data_global\n_publ_section_title 'data_not_a_block'\n"
    "data_Phase1\n_cell_length_a 1\nloop_ _atom_site_label _atom_site_fract_x _atom_site_fract_y _atom_site_fract_z\n"
    "A 0 0 0\n"
    "data_cell_only\n_CELL_LENGTH_A 2\n"
    "data_phase1\nloop_ _atom_site_label _atom_site_fract_x _atom_site_fract_y _atom_site_fract_z\nB 0 0 0\n";

TEST(DataBlocks, EachBlockWithWhatItHolds) {
  testing::TempFile file(kBlocks);
  LineSource source(file.get(), "a.cif");
  CifReader cif(source);
  std::string listed;
  while (const std::optional<DataBlock> block = next_data_block(cif)) {
    listed += block->name + "@" + std::to_string(block->line) + (block->holds_cell ? " cell" : "") +
              (block->holds_atom_sites ? " atoms" : "") + "; ";
  }
  EXPECT_EQ(listed, "global@2; Phase1@4 cell atoms; cell_only@8 cell; phase1@10 atoms; ");
}

TEST(DataBlocks, FindsABlockByNameInAnyCaseAndStopsAtItsStart) {
  testing::TempFile file(kBlocks);
  LineSource source(file.get(), "a.cif");
  CifReader cif(source);
  EXPECT_EQ(find_data_block(cif, "PHASE1").line, 4);
  // The reader stands right after the block's header, so its first item comes next.
  EXPECT_EQ(cif.next().text, "_cell_length_a");

  struct Case {
    const char* name;
    const char* message;
  } cases[] = {
      {"global", "cif2at: a.cif:2: data block 'global' holds no _cell_length_a"},
      {"phase", "cif2at: a.cif: no data block named 'phase'"},
  };
  for (const Case& c : cases) {
    // An empty mark puts the reader back at the file's start, so each failing search reads the
    // whole file.
    cif.seek(CifMark{});
    EXPECT_EQ(testing::diagnostic_of([&] { find_data_block(cif, c.name); }), c.message);
  }
}

}  // namespace
}  // namespace cif2at
