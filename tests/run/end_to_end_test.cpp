// Runs of the real program in a fresh directory: every file afterwards, the
// exit status and both console streams.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "test_support.hpp"

namespace cif2at {
namespace {

using testing::fixture;
using testing::run_with;
using testing::RunResult;
using testing::WorkDir;

// The cell as at.dat's first line gives it: a, b, c and the three angles, each with four decimals
// in its own right-aligned column, so 3.998 prints as 3.9980 and 120 as 120.0000.
const std::string kCellLine = " 3.9980    3.9980   13.4510    90.0000   90.0000  120.0000\n";

// A good run says nothing on either stream. Any stray warning or note therefore fails every test
// that uses this helper.
void expect_success(const RunResult& run) {
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
}

// Comparing a file with "" requires it to exist and be empty, unlike EXPECT_FALSE further down,
// which requires it to be absent. So even this failed run leaves all three files behind, created
// empty.
TEST(EndToEnd, AnEmptyDirectory) {
  const RunResult run = run_with({});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "cif2at: atom.cif: not found, so created empty; cif2at reads atom.cif in the working directory\n");
  EXPECT_EQ(run.file("atom.cif"), "");
  EXPECT_EQ(run.file("at.dat"), "");
  EXPECT_EQ(run.file("zelkor.dat"), "");
}

// "cif2at my.cif" is what many type first: the message must lead them on.
TEST(EndToEnd, AnAtomCifThatHoldsNothingSaysWhatToDo) {
  // Each case gives the files present before the run, the command line, and the one stderr line
  // expected. The arguments change only the hint added to the message.
  struct Case {
    const char* name;
    std::map<std::string, std::string> files;
    std::string arguments;
    std::string err;
  } cases[] = {
      {"absent, with an argument",
       {},
       "my.cif",
       "cif2at: atom.cif: not found, so created empty; cif2at reads atom.cif in the working directory and ignores "
       "its arguments (cif2at-batch FILE converts FILE)\n"},
      {"absent, with an option",
       {},
       "-x",
       "cif2at: atom.cif: not found, so created empty; cif2at reads atom.cif in the working directory and ignores "
       "its arguments (cif2at-batch FILE converts FILE)\n"},
      {"empty", {{"atom.cif", ""}}, "", "cif2at: atom.cif: the file is empty\n"},
      {"empty, with an argument",
       {{"atom.cif", ""}},
       "my.cif",
       "cif2at: atom.cif: the file is empty; cif2at ignores its arguments (cif2at-batch FILE converts FILE)\n"},
      {"one empty line", {{"atom.cif", "\n"}}, "my.cif", "cif2at: atom.cif: no _cell_length_a found\n"},
      {"absent, and a control file that fails first",
       {{"zelkor.dat", "x\n"}},
       "my.cif",
       "cif2at: zelkor.dat:1: columns 1-5: expected an integer, found 'x    '\n"},
  };
  // In every case at.dat ends up existing and empty. That holds even when zelkor.dat fails first,
  // whose error then replaces the atom.cif message and carries no argument hint.
  for (const Case& c : cases) {
    const RunResult run = run_with(c.files, c.arguments);
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_EQ(run.out, "") << c.name;
    EXPECT_EQ(run.err, c.err) << c.name;
    EXPECT_EQ(run.file("at.dat"), "") << c.name;
  }
}

// zelkor.dat did not exist before this run. The run leaves it behind, empty.
TEST(EndToEnd, TheExampleStructure) {
  const RunResult run = run_with({{"atom.cif", fixture("zns_example.cif")}});
  expect_success(run);
  EXPECT_EQ(run.file("at.dat"), testing::kExampleAtDat);
  EXPECT_EQ(run.file("zelkor.dat"), "");  // created, and left empty
}

// Output for zns_example with the control lines used below. Zn1 keeps z 0.5, while Zn2 moves from
// 0.5, its z with an empty zelkor.dat, to 1.0. Each second line is (1,1,1) minus the first, e.g. 1
// − 1.375 = −0.375 for Se2. The last line's 2, 4, 4 and 8 match the two species, four lines of
// each and eight in all.
const std::string kTranslatedAndCopied = kCellLine +
                                         "   1    0.12500   0.25000   0.50000    Zn1  Zn2+\n"
                                         "   1    0.87500   0.75000   0.50000    Zn1  Zn2+\n"
                                         "   1    0.62500   0.75000   1.00000    Zn2  Zn2+\n"
                                         "   1    0.37500   0.25000   0.00000    Zn2  Zn2+\n"
                                         "   2    0.12500   0.25000   0.87500    Se1  Se2-\n"
                                         "   2    0.87500   0.75000   0.12500    Se1  Se2-\n"
                                         "   2    0.62500   0.75000   1.37500    Se2  Se2-\n"
                                         "   2    0.37500   0.25000  -0.37500    Se2  Se2-\n"
                                         "\n"
                                         "    2    4    4    8\n";

// The files in examples/ give what the README shows, and the example is the fixture the tests use.
TEST(EndToEnd, TheBundledExamples) {
  // CIF2AT_EXAMPLES is a compile-time path to the examples directory, so the test reads the files
  // as they ship.
  const std::filesystem::path examples = CIF2AT_EXAMPLES;
  const std::string cif = testing::read_file(examples / "atom.cif");
  EXPECT_EQ(cif, fixture("zns_example.cif"));
  // The shipped atom.cif must equal the fixture, so the README's output and the tests' output are
  // one and the same file.
  const RunResult alone = run_with({{"atom.cif", cif}});
  expect_success(alone);
  EXPECT_EQ(alone.file("at.dat"), testing::kExampleAtDat);
  const RunResult with_control =
      run_with({{"atom.cif", cif}, {"zelkor.dat", testing::read_file(examples / "zelkor.dat")}});
  expect_success(with_control);
  // The shipped zelkor.dat must give the same result as the two control lines in
  // TranslationAndCopiesThroughTheControlFile.
  EXPECT_EQ(with_control.file("at.dat"), kTranslatedAndCopied);
}

// Each fixture NAME.cif must convert silently and give exactly expected/NAME.at.dat. On a mismatch
// the name is printed to tell the cases apart.
TEST(EndToEnd, RealAtomSiteLoopsConvertCompletely) {
  for (const char* name : {"shelxl", "type_symbol_first", "type_symbol_last", "no_type_symbol", "row_layout",
                           "loop_at_end", "cell_alphabetical_atoms"}) {
    const RunResult run = run_with({{"atom.cif", fixture(std::string(name) + ".cif")}});
    expect_success(run);
    EXPECT_EQ(run.file("at.dat"), fixture(std::string("expected/") + name + ".at.dat")) << name;
  }
}

// CIF 2.0, dotted names, and elements named by labels or left unknown.
TEST(EndToEnd, WhatNewerAndPublishedFilesHoldConvertCompletely) {
  // Same pairing as above: NAME.cif against expected/NAME.at.dat, with no output on either stream.
  for (const char* name :
       {"cif2_lists_and_tables", "dotted_names", "both_spellings", "labels_name_elements", "unknown_type_symbols"}) {
    const RunResult run = run_with({{"atom.cif", fixture(std::string(name) + ".cif")}});
    expect_success(run);
    EXPECT_EQ(run.file("at.dat"), fixture(std::string("expected/") + name + ".at.dat")) << name;
  }
}

// cell_line differs per fixture because each fixture has its own cell. The error names the line of
// the fixture where the unusable item stands.
TEST(EndToEnd, WhatItCannotUseInNewerAndPublishedFilesIsReportedWhereItStands) {
  struct Case {
    const char* name;
    const char* cell_line;
    const char* err;
  } cases[] = {
      {"cif2_unclosed_triple_quote", " 4.5937    4.5937    2.9587    90.0000   90.0000   90.0000\n",
       "cif2at: atom.cif:16: the value opened here by ''' is never closed\n"},
      {"cif2_list_as_coordinate", " 4.5937    4.5937    2.9587    90.0000   90.0000   90.0000\n",
       "cif2at: atom.cif:16: atom 'O1': _atom_site.fract_x: expected a number, found a list\n"},
      {"label_names_no_element", " 5.0000    5.0000    5.0000    90.0000   90.0000   90.0000\n",
       "cif2at: atom.cif:14: atom 'Q1': no _atom_site_type_symbol column, and the label names no chemical element: "
       "expected it to begin with an element symbol, as Fe1 or O2a do\n"},
      {"cartesian_only", "10.0000   10.0000   10.0000    90.0000   90.0000   90.0000\n",
       "cif2at: atom.cif:8: the atom-site loop gives only Cartesian coordinates (_atom_site_Cartn_x, _y, _z); "
       "fractional ones (_atom_site_fract_x, _y, _z) are needed\n"},
  };
  // Each failure comes after the cell line is written. So at.dat holds that one line: the first
  // record has replaced the old contents, and nothing follows.
  for (const Case& c : cases) {
    const RunResult run = run_with({{"atom.cif", fixture(std::string(c.name) + ".cif")}});
    EXPECT_EQ(run.status, 1) << c.name;
    EXPECT_EQ(run.out, "") << c.name;
    EXPECT_EQ(run.err, c.err) << c.name;
    EXPECT_EQ(run.file("at.dat"), c.cell_line) << c.name;  // the cell was read before the atom sites failed
  }
}

// Expects the same output as the shipped example with its zelkor.dat, so these two lines are what
// that file holds in effect.
TEST(EndToEnd, TranslationAndCopiesThroughTheControlFile) {
  const RunResult run = run_with(
      {{"atom.cif", fixture("zns_example.cif")}, {"zelkor.dat", "    1 1.00 1.00 1.00\n    1 0.00 0.00 0.50\n"}});
  expect_success(run);
  EXPECT_EQ(run.file("at.dat"), kTranslatedAndCopied);
}

TEST(EndToEnd, ControlFileCases) {
  // Zn2 at 0.625 0.75 0.5, moved by 0.5 on every axis, gives 1.125 1.25 1.0.
  const std::string zn2_moved = "   1    1.12500   1.25000   1.00000    Zn2  Zn2+\n";
  // In the digits-without-a-point case the expected x is 0.375 = 1 − 0.625, with y and z kept.
  // This shows that 100 is taken as 1.00 and that mode 2 changes only x.
  struct Case {
    const char* name;
    std::string control;
    int status;
    std::string err;
    std::string zn2_lines;  // what at.dat holds for Zn2 when the run succeeds
  } cases[] = {
      {"empty", "", 0, "", "   1    0.62500   0.75000   0.50000    Zn2  Zn2+\n"},
      {"one line", "    1 1.00 1.00 1.00\n", 0, "",
       "   1    0.62500   0.75000   0.50000    Zn2  Zn2+\n   1    0.37500   0.25000   0.50000    Zn2  Zn2+\n"},
      {"digits without a point", "    2  100  100  100\n", 0, "",
       "   1    0.62500   0.75000   0.50000    Zn2  Zn2+\n   1    0.37500   0.75000   0.50000    Zn2  Zn2+\n"},
      {"no copies, then a translation", "    0\n    1 0.50 0.50 0.50\n", 0, "", zn2_moved},
      {"empty first line", "\n    1 0.50 0.50 0.50\n", 0, "", zn2_moved},
      {"CR LF", "    0\r\n    1 0.50 0.50 0.50\r\n", 0, "", zn2_moved},
      {"malformed third line, never read", "    0\n    1 0.50 0.50 0.50\nrubbish(\n", 0, "", zn2_moved},
      {"free-form values", "1 1.0 1.0 1.0\n", 1,
       "cif2at: zelkor.dat:1: columns 1-5: expected an integer, found '1 1.0'\n", ""},
      {"malformed second line", "    0\n    1 0.5x\n", 1,
       "cif2at: zelkor.dat:2: columns 6-10: expected a number, found ' 0.5x'\n", ""},
      {"copy mode out of range", "    9 1.00 1.00 1.00\n", 1, "cif2at: zelkor.dat:1: copy mode 9: expected 0 to 7\n",
       ""},
  };
  // An earlier at.dat is put in place so that a failing case can be seen to leave it whole. A
  // missing file would not show this.
  const std::string old_output = "an earlier at.dat\n";
  for (const Case& c : cases) {
    const RunResult run =
        run_with({{"atom.cif", fixture("zns_example.cif")}, {"zelkor.dat", c.control}, {"at.dat", old_output}});
    EXPECT_EQ(run.status, c.status) << c.name;
    EXPECT_EQ(run.err, c.err) << c.name;
    // zelkor.dat must never be rewritten, whether the run succeeds or fails.
    EXPECT_EQ(run.file("zelkor.dat"), c.control) << c.name;
    if (c.status != 0) {
      EXPECT_EQ(run.file("at.dat"), old_output) << c.name;  // untouched
      continue;
    }
    // On success the test checks only that Zn2's lines appear together somewhere in at.dat. The
    // whole file is printed when they do not.
    const std::string at = run.file("at.dat").value_or("");
    EXPECT_NE(at.find(c.zn2_lines), std::string::npos) << c.name << "\n" << at;
  }
}

// A failure before the cell line is done leaves the earlier at.dat untouched. A failure after it
// leaves at.dat holding only the cell line.
TEST(EndToEnd, FailuresEndTheRunAndLeaveAtDatAsFarAsItGot) {
  const std::string old_output = "an earlier at.dat\nwith two lines\n";
  const std::string cell =
      "data_x\n_cell_length_a 3.998 _cell_length_b 3.998 _cell_length_c 13.451\n"
      "_cell_angle_alpha 90 _cell_angle_beta 90 _cell_angle_gamma 120\n";
  const std::string header =
      "loop_ _atom_site_label _atom_site_type_symbol _atom_site_fract_x _atom_site_fract_y _atom_site_fract_z\n";
  struct Case {
    const char* name;
    std::string cif;
    int status;
    std::string err;
    std::string at_dat;
  } cases[] = {
      {"no cell", "data_x\n_title 'no cell here'\n", 1, "cif2at: atom.cif: no _cell_length_a found\n", old_output},
      {"bad cell value", "data_x\n_cell_length_a 5.4x\n" + cell.substr(7), 1,
       "cif2at: atom.cif:2: _cell_length_a: expected a number, found '5.4x'\n", old_output},
      {"no atom loop", cell, 1, "cif2at: atom.cif: no atom-site loop with _atom_site_fract_x, _y, _z\n", kCellLine},
      {"row cut short", cell + header + "Zn1 Zn 0 0\n", 1,
       "cif2at: atom.cif:5: the atom-site loop ends inside the row of atom 'Zn1': expected 5 values, found 4\n",
       kCellLine},
      {"text field never closed", cell + "_details\n;open\n" + header, 1,
       "cif2at: atom.cif:5: text field opened here is never closed (no line beginning with ';' follows)\n", kCellLine},
      {"bad coordinate", cell + header + "Zn1 Zn 0 0(1 0\n", 1,
       "cif2at: atom.cif:5: atom 'Zn1': _atom_site_fract_y: expected a number, found '0(1'\n", kCellLine},
      {"eleven species",
       cell + header +
           "A H 0 0 0 B He 0 0 0 C Li 0 0 0 D Be 0 0 0 E B 0 0 0 F C 0 0 0\n"
           "G N 0 0 0 H O 0 0 0 I F 0 0 0 J Ne 0 0 0 K Na 0 0 0\n",
       1,
       "cif2at: atom.cif:6: atom 'K': type symbol 'Na' would be species 11, over the limit: at.dat holds at most 10 "
       "species (found before it: H, He, Li, Be, B, C, N, O, F, Ne)\n",
       kCellLine},
      {"201 atom sites",
       cell + header +
           [] {
             std::string rows;
             for (int i = 1; i <= 201; ++i) rows += "C" + std::to_string(i) + " C 0.1 0.2 0.3\n";
             return rows;
           }(),
       1, "cif2at: atom.cif:205: atom site 201 of 201 is over the limit: at.dat holds at most 200 atom sites\n",
       kCellLine},
  };
  for (const Case& c : cases) {
    const RunResult run = run_with({{"atom.cif", c.cif}, {"at.dat", old_output}});
    EXPECT_EQ(run.status, c.status) << c.name;
    EXPECT_EQ(run.out, "") << c.name;
    EXPECT_EQ(run.err, c.err) << c.name;
    EXPECT_EQ(run.file("at.dat"), c.at_dat) << c.name;
  }
}

// The old at.dat is 100,001 bytes, far longer than the new one. The second run must still match
// exactly, so no old tail is left and nothing is appended.
TEST(EndToEnd, ALongerOldOutputIsReplacedAndASecondRunDoesNotAppend) {
  const WorkDir dir;
  dir.write("atom.cif", fixture("zns_example.cif"));
  dir.write("at.dat", std::string(100'000, 'x') + "\n");
  expect_success(dir.run());
  const RunResult again = dir.run();
  expect_success(again);
  EXPECT_EQ(again.file("at.dat"), testing::kExampleAtDat);
}

TEST(EndToEnd, ArgumentsAreIgnoredButHelpAndVersionTouchNothing) {
  // Unknown or combined forms such as -hV and --h count as ignored arguments, and the conversion
  // runs as usual.
  for (const char* arguments : {"-x foo --help bar", "-h -V", "-hV", "--h"}) {
    const RunResult with_arguments = run_with({{"atom.cif", fixture("zns_example.cif")}}, arguments);
    expect_success(with_arguments);
    EXPECT_EQ(with_arguments.file("at.dat"), testing::kExampleAtDat) << arguments;
  }

  // Only these exact words print and stop the run. They leave no at.dat and no zelkor.dat behind.
  for (const char* option : {"--help", "-h", "--version", "-V"}) {
    const RunResult run = run_with({{"atom.cif", fixture("zns_example.cif")}}, option);
    EXPECT_EQ(run.status, 0);
    // Help is told apart by an 'h': --help and -h contain one, while --version and -V do not.
    const bool help = std::string(option).find('h') != std::string::npos;
    EXPECT_TRUE(run.out.starts_with(help ? "Usage: cif2at\n" : "cif2at ")) << option << run.out;
    EXPECT_EQ(run.err, "");
    EXPECT_FALSE(run.file("at.dat")) << option;
    EXPECT_FALSE(run.file("zelkor.dat")) << option;
  }
}

TEST(EndToEnd, ReadOnlyInputsAreRead) {
  const WorkDir dir;
  dir.write("atom.cif", fixture("zns_example.cif"));
  dir.write("zelkor.dat", "");
  namespace fs = std::filesystem;
  for (const char* name : {"atom.cif", "zelkor.dat"}) fs::permissions(dir.path() / name, fs::perms::owner_read);
  const RunResult run = dir.run();
  expect_success(run);
  EXPECT_EQ(run.file("at.dat"), testing::kExampleAtDat);
}

// A file-system failure exits with 2, apart from the 1 that bad input content gives in the tests
// above.
TEST(EndToEnd, AtDatThatCannotBeWritten) {
  const WorkDir dir;
  dir.write("atom.cif", fixture("zns_example.cif"));
  std::filesystem::create_directory(dir.path() / "at.dat");
  const RunResult run = dir.run();
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err, "cif2at: at.dat: cannot open for writing: Is a directory\n");
}

}  // namespace
}  // namespace cif2at
