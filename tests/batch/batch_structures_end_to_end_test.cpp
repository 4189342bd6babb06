// Runs of the real cif2at-batch with the options that choose what of a file
// is written: the whole cell, the limits, one data block or every one.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "test_support.hpp"

namespace cif2at {
namespace {

using testing::BatchRun;
using testing::files_below;
using testing::run_batch;
using testing::fixture;
using testing::RunResult;
using testing::WorkDir;
using Files = std::map<std::string, std::string>;

// Usage errors end with this text and exit status 2.
const std::string kUsage = "Usage: cif2at-batch [OPTION]... PATH...\nTry 'cif2at-batch --help' for more information.\n";

// The listed sites of rock salt, as cif2at writes them.
const std::string kNaclListed =
    " 5.6402    5.6402    5.6402    90.0000   90.0000   90.0000\n"
    "   1    0.00000   0.00000   0.00000    Na1  Na  \n"
    "   2    0.50000   0.50000   0.50000    Cl1  Cl  \n"
    "\n"
    "    2    1    1    2\n";

std::string symmetry_fixture(const std::string& name) { return fixture("symmetry/" + name); }
std::string expected(const std::string& name) { return fixture("symmetry/expected/" + name); }

// The cell line and a trailer, with `rows` atom-site rows of `species` type symbols in turn.
std::string sites(int rows, int species) {
  std::string text =
      "data_x\n_cell_length_a 5 _cell_length_b 5 _cell_length_c 5\n"
      "_cell_angle_alpha 90 _cell_angle_beta 90 _cell_angle_gamma 90\n"
      "loop_ _atom_site_label _atom_site_type_symbol _atom_site_fract_x _atom_site_fract_y _atom_site_fract_z\n";
  for (int i = 0; i < rows; ++i) {
    text += "A" + std::to_string(i) + " E" + std::to_string(i % species) + " 0." + std::to_string(i) + " 0 0\n";
  }
  return text;
}

// Each input is converted alone with --fill-cell and must exit 0, write nothing to stdout and only
// the summary to stderr. The output takes the input's stem: in.cif gives in.at.dat.
TEST(FillCell, WritesTheAtomsOfTheWholeCell) {
  struct Case {
    const char* input;
    const char* output;
  } cases[] = {
      {"nacl_operators.cif", "nacl.at.dat"},        // 192 listed operators
      {"nacl_symbol.cif", "nacl.at.dat"},           // the Hermann-Mauguin symbol alone
      {"rutile.cif", "rutile.at.dat"},              // special positions; translations as fractions and decimals, before
                                                    // and after the variables
      {"zno_wurtzite.cif", "zno_wurtzite.at.dat"},  // hexagonal operators such as x-y
      {"diamond_origin_2.cif", "diamond_origin_2.at.dat"},
      {"operators_and_symbol_disagree.cif", "operators_and_symbol_disagree.at.dat"},
      {"no_symmetry.cif", "no_symmetry.at.dat"},  // the sites as listed, wrapped into the cell
  };
  for (const Case& c : cases) {
    // run_batch writes the given files to a folder, runs the program with the argument string, and
    // returns the result and the files left there.
    BatchRun run = run_batch({{"in.cif", symmetry_fixture(c.input)}}, "--fill-cell in.cif");
    EXPECT_EQ(run.result.status, 0) << c.input;
    EXPECT_EQ(run.result.out, "") << c.input;
    EXPECT_EQ(run.result.err, "1 converted, 0 failed\n") << c.input;
    EXPECT_EQ(run.files["in.at.dat"], expected(c.output)) << c.input;
  }
}

// Without --fill-cell the batch output matches what the single-file cif2at writes for the same
// input (as at.dat from atom.cif), and that is the listed sites, not the filled cell.
TEST(FillCell, WithoutItTheListedSitesAsCif2atWritesThem) {
  const std::string input = symmetry_fixture("nacl_operators.cif");
  const RunResult single = testing::run_with({{"atom.cif", input}});
  ASSERT_EQ(single.status, 0);
  BatchRun run = run_batch({{"in.cif", input}}, "in.cif");
  EXPECT_EQ(run.files["in.at.dat"], *single.file("at.dat"));
  EXPECT_EQ(run.files["in.at.dat"], kNaclListed);
}

// The bad file comes first and the good one after it: the failure is reported as file:line plus
// the reason, the good file is still written, and the exit status is 1 because one file failed.
TEST(FillCell, SymmetryThatCannotBeUsedFailsThatFileWithWhereAndWhy) {
  struct Case {
    const char* input;
    const char* err;
  } cases[] = {
      {"diamond_no_origin_choice.cif",
       "cif2at-batch: in.cif:8: _space_group_name_H-M_alt 'F d -3 m' names 2 settings, origin choice 1 and origin "
       "choice 2, and the filled cell is sound under each of them: end the symbol with ':1' or ':2', or list the "
       "symmetry operators\n"},
      {"malformed_operator.cif",
       "cif2at-batch: in.cif:11: symmetry operator '-x, y+1/2z, z': a coefficient of x, y or z is not a whole "
       "number in the second expression\n"},
  };
  for (const Case& c : cases) {
    BatchRun run = run_batch({{"in.cif", symmetry_fixture(c.input)}, {"good.cif", symmetry_fixture("nacl_symbol.cif")}},
                             "--fill-cell in.cif good.cif");
    EXPECT_EQ(run.result.status, 1) << c.input;
    EXPECT_EQ(run.result.err, std::string(c.err) + "1 converted, 1 failed\n") << c.input;
    EXPECT_FALSE(run.files.contains("in.at.dat")) << c.input;
    EXPECT_EQ(run.files["good.at.dat"], expected("nacl.at.dat")) << c.input;
  }
}

TEST(FillCell, TakesTheSymmetryTheFileMeans) {
  const std::string kConverted = "1 converted, 0 failed\n";
  // Shown when a listed operator set lacks operations its symbol implies and the symbol's full
  // group was used.
  const std::string kCompleted = "1 converted, 0 failed; 1 with the symbol's group for an incomplete operator list\n";
  struct Case {
    const char* input;
    const char* output;  // nothing: refused
    std::string err;
  } cases[] = {
      {"magnetic.mcif", "magnetic.at.dat", kConverted},  // operations with every centring, time reversal aside
      {"reference_symbol_only.cif", "reference_symbol_only.at.dat", kConverted},
      {"r3_hexagonal_axes.cif", "r3_hexagonal_axes.at.dat", kConverted},
      {"r3_rhombohedral_axes.cif", "r3_rhombohedral_axes.at.dat", kConverted},
      {"pyrochlore_one_origin.cif", "pyrochlore_one_origin.at.dat", kConverted},
      {"cc_without_centring.cif", "cc_without_centring.at.dat", kCompleted},
      {"partly_expanded_sites.cif", "partly_expanded_sites.at.dat", kConverted},  // the list kept
      {"no_identity.cif", "no_identity.at.dat", kConverted},
      {"written_as_one.cif", "written_as_one.at.dat", kConverted},  // 0.9999967 written 0.00000
      {"superspace.cif", nullptr,
       "cif2at-batch: in.cif:13: _space_group_symop_ssg_operation_algebraic 'x1,x2,x3,x4': a superspace operator: the "
       "structure is modulated, and the whole cell cannot be filled from its listed sites (convert it without "
       "--fill-cell)\n0 converted, 1 failed\n"},
      {"fd3m_neither_origin.cif", nullptr,
       "cif2at-batch: in.cif:9: _space_group_name_H-M_alt 'F d -3 m' names 2 settings, origin choice 1 and origin "
       "choice 2, and under each of them, atoms of the filled cell lie closer than 0.5 A: end the symbol with ':1' or "
       "':2', or list the symmetry operators\n0 converted, 1 failed\n"},
      {"shear_operator.cif", nullptr,
       "cif2at-batch: in.cif:11: symmetry operator 'x+y,y,z': it changes the lengths or angles of the cell, so it is "
       "no symmetry operation of this cell\n0 converted, 1 failed\n"},
  };
  for (const Case& c : cases) {
    BatchRun run = run_batch({{"in.cif", symmetry_fixture(c.input)}}, "--fill-cell in.cif");
    // Exit 0 when an output is expected, 1 when the file is refused.
    EXPECT_EQ(run.result.status, c.output != nullptr ? 0 : 1) << c.input;
    EXPECT_EQ(run.result.out, "") << c.input;
    EXPECT_EQ(run.result.err, c.err) << c.input;
    if (c.output != nullptr) {
      EXPECT_EQ(run.files["in.at.dat"], expected(c.output)) << c.input;
    } else {
      EXPECT_FALSE(run.files.contains("in.at.dat")) << c.input;
    }
  }
}

// The messages show defaults of 200 atoms and 10 species. Without --fill-cell, --max-atoms counts
// listed sites (2 for rock salt); with it, the whole cell (8). The two spellings "--max-atoms 7"
// and "--max-atoms=7" are both tested. Each refusal names the value that would let the file
// through.
TEST(Limits, AtomsAndSpeciesAboveAndBelowTheCount) {
  const std::string nacl = symmetry_fixture("nacl_symbol.cif");
  struct Case {
    Files inputs;
    std::string arguments;
    const char* refusal;  // nothing: converted
  } cases[] = {
      {{{"in.cif", nacl}}, "--fill-cell --max-atoms 8", nullptr},
      {{{"in.cif", nacl}},
       "--fill-cell --max-atoms=7",
       "in.cif: the whole cell holds 8 atoms, over the limit of 7: --max-atoms 8 writes it"},
      {{{"in.cif", nacl}}, "--fill-cell --max-species 2", nullptr},
      {{{"in.cif", nacl}},
       "--fill-cell --max-species 1",
       "in.cif:16: the structure holds 2 species, over the limit of 1: --max-species 2 writes it (the first: Na)"},
      {{{"in.cif", nacl}},
       "--max-atoms 1",
       "in.cif:16: the atom-site loop holds 2 sites, over the limit of 1: --max-atoms 2 writes them"},  // the listed
                                                                                                        // sites
      {{{"in.cif", sites(201, 1)}},
       "",
       "in.cif:205: the atom-site loop holds 201 sites, over the limit of 200: --max-atoms 201 writes them"},
      {{{"in.cif", sites(201, 1)}}, "--max-atoms 201", nullptr},
      {{{"in.cif", sites(11, 11)}},
       "",
       "in.cif:15: the structure holds 11 species, over the limit of 10: --max-species 11 writes it (the first: E0, "
       "E1, E2, E3, E4, E5, E6, E7, E8, E9)"},
      {{{"in.cif", sites(11, 11)}}, "--max-species 11", nullptr},
  };
  for (const Case& c : cases) {
    // The limit options come before the input name; an empty argument string tests the defaults.
    BatchRun run = run_batch(c.inputs, c.arguments + " in.cif");
    if (c.refusal == nullptr) {
      EXPECT_EQ(run.result.status, 0) << c.arguments;
      EXPECT_EQ(run.result.err, "1 converted, 0 failed\n") << c.arguments;
      EXPECT_TRUE(run.files.contains("in.at.dat")) << c.arguments;
    } else {
      EXPECT_EQ(run.result.status, 1) << c.arguments;
      EXPECT_EQ(run.result.err, "cif2at-batch: " + std::string(c.refusal) + "\n0 converted, 1 failed\n") << c.arguments;
      EXPECT_FALSE(run.files.contains("in.at.dat")) << c.arguments;
    }
  }
  // Eleven species and their counts in the trailer, which takes a second line past the tenth value.
  constexpr std::size_t kCellAndAtomLines = 59 + 11 * 49;
  EXPECT_EQ(
      run_batch({{"in.cif", sites(11, 11)}}, "--max-species 11 in.cif").files["in.at.dat"].substr(kCellAndAtomLines),
      "\n   11    1    1    1    1    1    1    1    1    1\n\n    1    1   11\n");
}

// Option values are checked before any file is read: status 2, and the folder is left just as it
// was. The limits are 99999 atoms and 9999 species. With a control file that asks for copies,
// 50000 atoms would double to 100000, past at.dat's 99999, so 49999 is the highest. That refusal
// carries no usage text.
TEST(Limits, WiderThanAtDatOrDoubledPastItIsAUsageError) {
  const Files inputs = {{"in.cif", symmetry_fixture("nacl_symbol.cif")}, {"copies", "    1 1.00 1.00 1.00\n"}};
  struct Case {
    const char* arguments;
    std::string err;
  } cases[] = {
      {"--max-atoms 100000 in.cif",
       "cif2at-batch: --max-atoms takes a whole number from 1 to 99999, not '100000'\n" + kUsage},
      {"--max-species 10000 in.cif",
       "cif2at-batch: --max-species takes a whole number from 1 to 9999, not '10000'\n" + kUsage},
      {"--control copies --max-atoms 50000 in.cif",
       "cif2at-batch: copies: asks for copies, which double the counts: --max-atoms can then be at most 49999 "
       "(at.dat counts up to 99999)\n"},
  };
  for (const Case& c : cases) {
    BatchRun run = run_batch(inputs, c.arguments);
    EXPECT_EQ(run.result.status, 2) << c.arguments;
    EXPECT_EQ(run.result.err, c.err) << c.arguments;
    EXPECT_EQ(run.files, inputs) << c.arguments;
  }
  // 49999 doubled is 99998, within at.dat's counts, so the same run is accepted.
  EXPECT_EQ(run_batch(inputs, "--control copies --max-atoms 49999 in.cif").result.status, 0);
}

// A block is found whatever its case and with or without a data_ prefix. The output is named by
// the block as the file writes it, with '/' made '_' (ZnS/cubic gives three.ZnS_cubic.at.dat).
// Without --fill-cell the summary notes that symmetry was not applied.
TEST(Blocks, OneBlockByItsName) {
  const Files inputs = {{"three.cif", symmetry_fixture("three_blocks.cif")}};
  const std::string zns_cubic =
      " 5.4093    5.4093    5.4093    90.0000   90.0000   90.0000\n"
      "   1    0.00000   0.00000   0.00000    Zn1  Zn  \n"
      "   2    0.25000   0.25000   0.25000    S1   S   \n\n    2    1    1    2\n";
  const std::string not_applied = "1 converted, 0 failed; 1 with symmetry not applied (--fill-cell applies it)\n";
  struct Case {
    const char* arguments;
    std::string err;
    const char* output;  // named by the block as the file writes it; nothing: none written
    const char* text;
  } cases[] = {
      {"--block nacl", not_applied, "three.NaCl.at.dat", kNaclListed.c_str()},
      {"--block data_NaCl", not_applied, "three.NaCl.at.dat", kNaclListed.c_str()},  // as the file writes it
      {"--block=DATA_nacl", not_applied, "three.NaCl.at.dat", kNaclListed.c_str()},
      {"--block ZNS/CUBIC", not_applied, "three.ZnS_cubic.at.dat", zns_cubic.c_str()},
      {"--block broken",
       "cif2at-batch: three.cif:36: data block 'broken': atom 'Cl1': _atom_site_fract_x: expected a number, found "
       "'half'\n0 converted, 1 failed\n",
       nullptr, nullptr},
      {"--block global",
       "cif2at-batch: three.cif:1: data block 'global' holds no _cell_length_a\n0 converted, 1 failed\n", nullptr,
       nullptr},
      {"--block=missing",
       "cif2at-batch: three.cif: no data block named 'missing'; the data blocks with a structure are 'NaCl', "
       "'broken', 'ZnS/cubic'\n0 converted, 1 failed\n",
       nullptr, nullptr},
  };
  for (const Case& c : cases) {
    BatchRun run = run_batch(inputs, std::string(c.arguments) + " three.cif");
    EXPECT_EQ(run.result.status, c.output ? 0 : 1) << c.arguments;
    EXPECT_EQ(run.result.err, c.err) << c.arguments;
    Files expected_files = inputs;
    // A success adds only the one block's output; a refusal leaves the folder as the inputs.
    if (c.output) expected_files[c.output] = c.text;
    EXPECT_EQ(run.files, expected_files) << c.arguments;
  }
}

// Two runs in one folder, each for another block: the second leaves the first's output in place.
TEST(Blocks, TwoBlocksOneAfterTheOtherKeepBothOutputs) {
  const WorkDir dir;
  dir.write("three.cif", symmetry_fixture("three_blocks.cif"));
  EXPECT_EQ(dir.run_program(CIF2AT_BATCH_BINARY, "--quiet --block NaCl three.cif").status, 0);
  EXPECT_EQ(dir.run_program(CIF2AT_BATCH_BINARY, "--quiet --block ZnS/cubic three.cif").status, 0);
  const Files files = files_below(dir.path());
  EXPECT_TRUE(files.contains("three.NaCl.at.dat"));
  EXPECT_TRUE(files.contains("three.ZnS_cubic.at.dat"));
}

// Thirteen structure blocks s1 … s13: the message names ten and says "3 more". The notes block,
// with no cell, is left out of the list.
TEST(Blocks, AnUnknownBlockListsTheFirstTenStructuresAndHowManyMore) {
  const std::string structure =
      "_cell_length_a 4 _cell_length_b 4 _cell_length_c 4 _cell_angle_alpha 90 _cell_angle_beta 90\n"
      "_cell_angle_gamma 90\nloop_ _atom_site_label _atom_site_fract_x _atom_site_fract_y _atom_site_fract_z\n"
      "Na1 0 0 0\n";
  std::string many = "data_notes\n_journal_name_full 'Imaginary Letters'\n";  // no structure: not listed
  for (int i = 1; i <= 13; ++i) many += "data_s" + std::to_string(i) + "\n" + structure;
  BatchRun run = run_batch({{"many.cif", many}}, "--block s14 many.cif");
  EXPECT_EQ(run.result.status, 1);
  EXPECT_EQ(run.result.err,
            "cif2at-batch: many.cif: no data block named 's14'; the data blocks with a structure are 's1', 's2', "
            "'s3', 's4', 's5', 's6', 's7', 's8', 's9', 's10' and 3 more\n0 converted, 1 failed\n");
  // A file with no structure block at all gives the other wording.
  run = run_batch({{"none.cif", "data_notes\n_journal_name_full 'Imaginary Letters'\n"}}, "--block x none.cif");
  EXPECT_EQ(run.result.err,
            "cif2at-batch: none.cif: no data block named 'x'; no data block of this file holds a cell and an "
            "atom-site loop\n0 converted, 1 failed\n");
}

// With --all-blocks each structure block gets its own output, input stem then block name. The
// broken block fails alone, and the summary counts blocks: 2 converted, 1 failed. The global
// block, with no structure, is neither written nor counted.
TEST(Blocks, EveryStructureOfAFileToItsOwnOutput) {
  BatchRun run = run_batch({{"three.cif", symmetry_fixture("three_blocks.cif")}}, "--all-blocks --fill-cell three.cif");
  EXPECT_EQ(run.result.status, 1);
  EXPECT_EQ(run.result.out, "");
  EXPECT_EQ(run.result.err,
            "cif2at-batch: three.cif:36: data block 'broken': atom 'Cl1': _atom_site_fract_x: expected a number, "
            "found 'half'\n"
            "2 converted, 1 failed\n");
  EXPECT_EQ(run.files, (Files{{"three.cif", symmetry_fixture("three_blocks.cif")},
                              {"three.NaCl.at.dat", expected("nacl.at.dat")},
                              {"three.ZnS_cubic.at.dat", expected("zns_cubic.at.dat")}}));
}

TEST(Blocks, ABlockWhoseOutputAnotherFileWroteIsRefused) {
  // x.cif's block "y.z" and x.y.cif's block "z" both give x.y.z.at.dat.
  const std::string structure =
      "_cell_length_a 4 _cell_length_b 4 _cell_length_c 4 _cell_angle_alpha 90 _cell_angle_beta 90\n"
      "_cell_angle_gamma 90\nloop_ _atom_site_label _atom_site_fract_x _atom_site_fract_y _atom_site_fract_z\n";
  const Files inputs = {{"x.cif", "data_y.z\n" + structure + "Na1 0 0 0\n"},
                        {"x.y.cif", "data_z\n" + structure + "Cl1 0 0 0\n"}};
  // --jobs 1 makes x.cif go first, so its block is the one whose output is kept.
  BatchRun run = run_batch(inputs, "--all-blocks --jobs 1 x.cif x.y.cif");
  EXPECT_EQ(run.result.status, 1);
  EXPECT_EQ(run.result.err,
            "cif2at-batch: x.y.cif: data block 'z': its output x.y.z.at.dat was written for x.cif in this batch; "
            "not written again\n"
            "1 converted, 1 failed\n");
  ASSERT_TRUE(run.files.contains("x.y.z.at.dat"));
  // Na1 proves the kept file is x.cif's, not x.y.cif's.
  EXPECT_NE(run.files["x.y.z.at.dat"].find("Na1"), std::string::npos);
}

// Each case writes its inputs into a fresh folder and runs the `before` shell commands. It then
// expects status 1, the exact stderr, every input unchanged and the listed outputs present. In the
// first case x.y.z.at.dat is read as an input whose block z writes x.y.z.at.dat.z.at.dat. The
// output x.cif's block would write is that input, so it is refused.
TEST(Blocks, ABlockOutputThatIsAnInputOrReachedThroughALinkedFolderIsRefused) {
  const std::string structure =
      "_cell_length_a 4 _cell_length_b 4 _cell_length_c 4 _cell_angle_alpha 90 _cell_angle_beta 90\n"
      "_cell_angle_gamma 90\nloop_ _atom_site_label _atom_site_fract_x _atom_site_fract_y _atom_site_fract_z\n";
  const std::string x = "data_y.z\n" + structure + "Na1 0 0 0\n";
  const std::string xy = "data_z\n" + structure + "Cl1 0 0 0\n";
  struct Case {
    const char* name;
    Files inputs;
    std::string before;  // shell commands run first
    std::string arguments;
    std::string err;
    std::vector<std::string> outputs;  // the files written
  } cases[] = {
      {"an input named on the command line",
       {{"x.cif", x}, {"x.y.z.at.dat", xy}},
       "",
       "--all-blocks --jobs 1 x.y.z.at.dat x.cif",
       "cif2at-batch: x.cif: data block 'y.z': its output x.y.z.at.dat is the input x.y.z.at.dat of this batch; "
       "not written\n1 converted, 1 failed\n",
       {"x.y.z.at.dat.z.at.dat"}},
      {"the file an input links to",
       {{"kept/x.cif", x}, {"kept/x.y.z.at.dat", xy}},
       "mkdir in && ln -s ../kept/x.y.z.at.dat in/copy.cif",
       "--all-blocks --jobs 1 in/copy.cif kept/x.cif",
       "cif2at-batch: kept/x.cif: data block 'y.z': its output kept/x.y.z.at.dat is the input in/copy.cif of this "
       "batch; not written\n1 converted, 1 failed\n",
       {"in/copy.z.at.dat"}},
      {"one folder through a linked alias",
       {{"d/x.cif", x}, {"d/x.y.cif", xy}},
       "ln -s d alias",
       "--all-blocks --jobs 1 d/x.cif alias/x.y.cif",
       "cif2at-batch: alias/x.y.cif: data block 'z': its output alias/x.y.z.at.dat was written for d/x.cif in this "
       "batch; not written again\n1 converted, 1 failed\n",
       {"d/x.y.z.at.dat"}},
  };
  for (const Case& c : cases) {
    const WorkDir dir;
    for (const auto& [name, text] : c.inputs) dir.write(name, text);
    const RunResult run = dir.run_program(CIF2AT_BATCH_BINARY, c.arguments, c.before);
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_EQ(run.err, c.err) << c.name;
    // Unchanged inputs show the refused output overwrote nothing, not even through a link.
    for (const auto& [name, text] : c.inputs) EXPECT_EQ(testing::read_file(dir.path() / name), text) << c.name;
    for (const std::string& output : c.outputs) {
      EXPECT_TRUE(std::filesystem::exists(dir.path() / output)) << c.name << ": " << output;
    }
  }
}

TEST(Blocks, ABlockNameTooLongForAFileNameIsRefusedAloneAndQuotedCut) {
  const std::string structure =
      "_cell_length_a 4 _cell_length_b 4 _cell_length_c 4 _cell_angle_alpha 90 _cell_angle_beta 90\n"
      "_cell_angle_gamma 90\nloop_ _atom_site_label _atom_site_fract_x _atom_site_fract_y _atom_site_fract_z\n"
      "Na1 0 0 0\n";
  // A 10,000-byte block name; the output name would pass the 255 bytes a file name may hold.
  const std::string name(10'000, 'B');
  const Files inputs = {{"x.cif", "data_" + name + "\n" + structure + "data_short\n" + structure}};
  BatchRun run = run_batch(inputs, "--all-blocks x.cif");
  EXPECT_EQ(run.result.status, 1);
  // Only the first 40 bytes of the name are quoted, then "..."; the short block in the same file
  // is still written.
  EXPECT_EQ(run.result.err, "cif2at-batch: x.cif:1: data block '" + name.substr(0, 40) +
                                "...': its name makes an output name longer than the 255 bytes a file name may hold; "
                                "not converted\n1 converted, 1 failed\n");
  EXPECT_TRUE(run.files.contains("x.short.at.dat"));
}

TEST(Blocks, FileNamesInDiagnosticsShowControlsAndStrayBytesEscaped) {
  // A Latin-1 e acute, the 8-bit CSI in UTF-8, and an e acute in UTF-8, which stays.
  BatchRun run = run_batch({{"a\xE9\xC2\x9B"
                             "2J\xC3\xA9.cif",
                             "data_x\n"}},
                           "*.cif");
  // Bytes that do not form valid UTF-8, or form a control character, show as \x escapes; the valid
  // two-byte e acute is printed as it is. A file holding only "data_x" fails without a line
  // number.
  EXPECT_EQ(run.result.err,
            "cif2at-batch: a\\xE9\\xC2\\x9B2J\xC3\xA9.cif: no _cell_length_a found\n0 converted, 1 failed\n");
}

TEST(Blocks, TwoBlocksWithOneOutputRefuseTheirFileBeforeAnyOfItIsWritten) {
  const std::string structure =
      "_cell_length_a 4 _cell_length_b 4 _cell_length_c 4 _cell_angle_alpha 90 _cell_angle_beta 90\n"
      "_cell_angle_gamma 90\nloop_ _atom_site_label _atom_site_fract_x _atom_site_fract_y _atom_site_fract_z\n"
      "A1 0 0 0\n";
  const Files inputs = {{"clash.cif", "data_first\n" + structure + "data_x/y\n" + structure + "data_x_y\n" + structure},
                        {"good.cif", symmetry_fixture("nacl_symbol.cif")}};
  BatchRun run = run_batch(inputs, "--all-blocks clash.cif good.cif");
  EXPECT_EQ(run.result.status, 1);
  EXPECT_EQ(run.result.err,
            "cif2at-batch: clash.cif:11: data blocks 'x/y' (line 6) and 'x_y' would both be written to "
            "clash.x_y.at.dat; nothing of this file is written\n"
            "1 converted, 1 failed; 1 with symmetry not applied (--fill-cell applies it)\n");
  Files expected_files = inputs;
  expected_files["good.NaCl.at.dat"] = kNaclListed;
  // Not even block 'first' of clash.cif is written; good.cif's output, named by its block NaCl,
  // is.
  EXPECT_EQ(run.files, expected_files);
}

TEST(Blocks, OneBlockAndEveryBlockExcludeEachOther) {
  // The exclusion is reported as a usage error, before the missing in.cif is ever looked at.
  BatchRun run = run_batch({}, "--block a --all-blocks in.cif");
  EXPECT_EQ(run.result.status, 2);
  EXPECT_EQ(run.result.err, "cif2at-batch: --block and --all-blocks exclude each other\n" + kUsage);
}

}  // namespace
}  // namespace cif2at
