// Runs of the real cif2at-batch in a fresh directory, checked against runs of
// cif2at on the same files: every file afterwards, the exit status and both
// console streams.

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "batch/batch_arguments.hpp"
#include "test_support.hpp"

namespace cif2at {
namespace {

namespace fs = std::filesystem;
using testing::files_below;
using testing::fixture;
using testing::run_with;
using testing::RunResult;
using testing::WorkDir;
using Files = std::map<std::string, std::string>;

// The short usage text that every usage error and every refused lone PATH without a CIF must end
// with, compared whole.
const std::string kUsage =
    "Usage: cif2at-batch [OPTION]... PATH...\n"
    "Try 'cif2at-batch --help' for more information.\n";

// Runs the batch program inside the work directory with the arguments as given. The result's
// status, out and err fields are what each test compares.
RunResult run_batch(const WorkDir& dir, const std::string& arguments) {
  return dir.run_program(CIF2AT_BATCH_BINARY, arguments);
}

// cif2at's diagnostic as cif2at-batch prints it: the program's name, and the
// file's own path in place of the fixed name.
std::string as_batch_diagnostic(const std::string& line, const std::string& fixed_name, const std::string& path) {
  // For example, the line "cif2at: atom.cif: no _cell_length_a found\n" with fixed name "atom.cif"
  // and path "in/x.cif" becomes "cif2at-batch: in/x.cif: no _cell_length_a found\n". Any line
  // number or message after the name is kept as it is.
  const std::string prefix = "cif2at: " + fixed_name;
  // A line that does not start with the prefix fails the calling test here. A string is still
  // returned, so the later comparison fails too.
  EXPECT_EQ(line.substr(0, prefix.size()), prefix);
  return "cif2at-batch: " + path + line.substr(prefix.size());
}

// The names of the test data files whose extension is exactly ".cif", matched with case. They are
// sorted so that the expected diagnostics follow the same order as the batch's reports.
std::vector<std::string> cif_fixtures() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(CIF2AT_TEST_DATA)) {
    if (entry.path().extension() == ".cif") names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A full cell with no atom sites. As an input by itself it fails with "no atom-site loop", as
// in/sub/f_bad.CIF shows below.
const std::string kCell =
    "data_x\n_cell_length_a 3.998 _cell_length_b 3.998 _cell_length_c 13.451\n"
    "_cell_angle_alpha 90 _cell_angle_beta 90 _cell_angle_gamma 120\n";
const std::string kRowCutShort =
    kCell +
    "loop_ _atom_site_label _atom_site_type_symbol _atom_site_fract_x _atom_site_fract_y _atom_site_fract_z\n"
    "Zn1 Zn 0 0\n";

TEST(BatchEndToEnd, EveryFixtureAsCif2atWritesItWithEveryControlFile) {
  // Each control text is given to cif2at as zelkor.dat and to the batch with --control. Both
  // programs must then agree on every fixture.
  struct Control {
    const char* name;
    std::optional<std::string> text;  // none: no --control, and no "zelkor.dat" for cif2at
  } controls[] = {
      {"none", std::nullopt},
      {"empty", ""},
      {"copies", "    1 1.00 1.00 1.00\n"},
      {"digits without a point", "    2  100  100  100\n"},
      {"copies and a translation", "    1 1.00 1.00 1.00\n    1 0.00 0.00 0.50\n"},
      {"reflect y and z, then a translation", "    5 0.50 0.50 0.50\n    1-0.25 0.10 0.00\n"},
      {"empty first line", "\n    1 0.50 0.50 0.50\n"},
      {"CR LF", "    7 1.00 1.00 1.00\r\n    1 0.50 0.50 0.50\r\n"},
      {"third line never read", "    0\n    1 0.50 0.50 0.50\nrubbish(\n"},
  };
  const std::vector<std::string> fixtures = cif_fixtures();
  // A floor on the count, so that a nearly empty fixture directory cannot make the comparison
  // prove little.
  ASSERT_GE(fixtures.size(), 10u);
  for (const Control& control : controls) {
    // What cif2at does with each fixture as "atom.cif", in input order.
    Files expected_outputs;
    std::string expected_err;
    int expected_status = 0;
    for (const std::string& name : fixtures) {
      Files files = {{"atom.cif", fixture(name)}};
      if (control.text) files["zelkor.dat"] = *control.text;
      // cif2at runs once per fixture, each time in a directory of its own.
      const RunResult single = run_with(files);
      // Drops the 4 characters of ".cif", so "zns_example.cif" gives "out/zns_example.at.dat".
      const std::string output = "out/" + name.substr(0, name.size() - 4) + ".at.dat";
      if (single.status == 0) {
        expected_outputs[output] = *single.file("at.dat");
      } else {
        // One failing fixture is enough to make the batch's expected status 1.
        expected_status = 1;
        expected_err += as_batch_diagnostic(single.err, "atom.cif", "in/" + name);
      }
    }
    // If every fixture converted, nothing would show that diagnostics come out in input order, so
    // the test stops here.
    ASSERT_EQ(expected_status, 1) << "some fixtures should fail, to show that their diagnostics come in order";
    const std::size_t converted = expected_outputs.size();
    // shelxl.cif and cell_alphabetical_atoms.cif list symmetry that their sites alone do not show.
    expected_err += std::to_string(converted) + " converted, " + std::to_string(fixtures.size() - converted) +
                    " failed; 2 with symmetry not applied (--fill-cell applies it)\n";

    // One worker and four workers must give the same streams and the same files.
    for (const char* jobs : {"1", "4"}) {
      // A fresh directory for each run, so no output of an earlier run is in the way.
      const WorkDir dir;
      Files inputs;
      for (const std::string& name : fixtures) inputs["in/" + name] = fixture(name);
      if (control.text) inputs["control"] = *control.text;
      dir.write(inputs);
      // The batch refuses a --out directory that does not exist (see RefusedBeforeAnyWork), so it
      // is made here.
      fs::create_directory(dir.path() / "out");
      const RunResult run =
          run_batch(dir, std::string("--jobs ") + jobs + (control.text ? " --control control" : "") + " --out out in");
      const std::string where = std::string(control.name) + ", --jobs " + jobs;
      EXPECT_EQ(run.status, expected_status) << where;
      EXPECT_EQ(run.out, "") << where;
      EXPECT_EQ(run.err, expected_err) << where;
      // Outputs are added to the inputs. A failed fixture adds nothing, not even an empty or
      // partial file.
      Files expected_tree = inputs;
      expected_tree.insert(expected_outputs.begin(), expected_outputs.end());
      EXPECT_EQ(files_below(dir.path()), expected_tree) << where;  // inputs unchanged, nothing else made
    }
  }
}

// Each control text makes cif2at itself fail with status 1. The batch must refuse it with status
// 2, print cif2at's diagnostic under the batch's own path, and write nothing.
TEST(BatchEndToEnd, AControlFileThatCannotBeUsedStopsTheBatchBeforeAnyWork) {
  struct Case {
    const char* name;
    std::string control;
  } cases[] = {
      {"free-form values", "1 1.0 1.0 1.0\n"},
      {"malformed second line", "    0\n    1 0.5x\n"},
      {"copy mode out of range", "    9 1.00 1.00 1.00\n"},
  };
  for (const Case& c : cases) {
    const RunResult single = run_with({{"atom.cif", fixture("zns_example.cif")}, {"zelkor.dat", c.control}});
    // Checks that the case is really unusable for cif2at before the batch's handling of it is
    // compared.
    ASSERT_EQ(single.status, 1) << c.name;
    const WorkDir dir;
    const Files inputs = {{"in/a.cif", fixture("zns_example.cif")}, {"ctl/z.dat", c.control}};
    dir.write(inputs);
    const RunResult run = run_batch(dir, "--control ctl/z.dat in");
    EXPECT_EQ(run.status, 2) << c.name;
    // The control file's own path, "ctl/z.dat", takes the place of the fixed name zelkor.dat.
    EXPECT_EQ(run.err, as_batch_diagnostic(single.err, "zelkor.dat", "ctl/z.dat")) << c.name;
    EXPECT_EQ(files_below(dir.path()), inputs) << c.name;
  }
}

TEST(BatchEndToEnd, GoodAndBadInputsMixed) {
  const std::string old_output = "an earlier output\n";
  // notes.txt is passed over because it is not a CIF. The endings .CIF and .Cif under sub are
  // taken. Old outputs of failing inputs must survive, while the 50,000-byte old output of a_good
  // is replaced whole.
  const Files inputs = {
      {"in/a_good.cif", fixture("zns_example.cif")},
      {"in/b_no_cell.cif", "data_x\n_title 'no cell here'\n"},
      {"in/c_good.cif", fixture("shelxl.cif")},
      {"in/d_row_cut_short.cif", kRowCutShort},  // fails after the cell line
      {"in/e_good.cif", fixture("row_layout.cif")},
      {"in/notes.txt", "not a CIF\n"},
      {"in/sub/f_bad.CIF", kCell},
      {"in/sub/g_good.Cif", fixture("no_type_symbol.cif")},
      {"in/sub/h_empty.cif", ""},
      {"out/a_good.at.dat", std::string(50'000, 'x') + "\n"},  // replaced
      {"out/b_no_cell.at.dat", old_output},                    // kept
      {"out/d_row_cut_short.at.dat", old_output},              // kept
  };
  // The diagnostics come in path order: b, d, sub/f, sub/h. The four good files a, c, e and sub/g
  // convert, and only shelxl.cif counts as having symmetry not applied.
  const std::string err =
      "cif2at-batch: in/b_no_cell.cif: no _cell_length_a found\n"
      "cif2at-batch: in/d_row_cut_short.cif:5: the atom-site loop ends inside the row of atom 'Zn1': "
      "expected 5 values, found 4\n"
      "cif2at-batch: in/sub/f_bad.CIF: no atom-site loop with _atom_site_fract_x, _y, _z\n"
      "cif2at-batch: in/sub/h_empty.cif: the file is empty\n"
      "4 converted, 4 failed; 1 with symmetry not applied (--fill-cell applies it)\n";
  Files expected_tree = inputs;
  expected_tree["out/a_good.at.dat"] = fixture("expected/zns_example.at.dat");
  expected_tree["out/c_good.at.dat"] = fixture("expected/shelxl.at.dat");
  expected_tree["out/e_good.at.dat"] = fixture("expected/row_layout.at.dat");
  // out/sub does not exist beforehand. The batch makes it for the converted g_good, keeping the
  // folder below "in".
  expected_tree["out/sub/g_good.at.dat"] = fixture("expected/no_type_symbol.at.dat");
  // 16 jobs is more than the 8 CIF inputs, so it checks a pool larger than the work.
  for (const char* jobs : {"1", "2", "4", "16"}) {
    const WorkDir dir;
    dir.write(inputs);
    // The "--jobs=N" form, with the value attached after an equals sign.
    const RunResult run = run_batch(dir, std::string("--out out --jobs=") + jobs + " in");
    EXPECT_EQ(run.status, 1) << jobs;
    EXPECT_EQ(run.out, "") << jobs;
    EXPECT_EQ(run.err, err) << jobs;
    EXPECT_EQ(files_below(dir.path()), expected_tree) << jobs;
  }
}

// One folder per structure, each holding an "atom.cif", as cif2at teaches.
TEST(BatchEndToEnd, OutKeepsTheFoldersBelowEachPath) {
  const WorkDir dir;
  const Files inputs = {
      {"structures/zns/atom.cif", fixture("zns_example.cif")},
      {"structures/organic/atom.cif", fixture("shelxl.cif")},
      {"structures/broken/atom.cif", "data_x\n"},
      {"single.cif", fixture("loop_at_end.cif")},
  };
  dir.write(inputs);
  fs::create_directory(dir.path() / "out");
  // Each output mirrors the path below the PATH it was found under: structures/zns/atom.cif gives
  // out/zns/atom.at.dat. A file named directly, single.cif, lands at the top of out.
  Files expected = inputs;
  expected["out/zns/atom.at.dat"] = fixture("expected/zns_example.at.dat");
  expected["out/organic/atom.at.dat"] = fixture("expected/shelxl.at.dat");
  expected["out/single.at.dat"] = fixture("expected/loop_at_end.at.dat");
  // A second run replaces the outputs in the folders the first one made.
  for (const char* arguments : {"-o out structures single.cif", "--out=out -j 3 structures single.cif"}) {
    // Both argument lists run in the same directory, so the second run finds the first run's
    // outputs and folders already there.
    const RunResult run = run_batch(dir, arguments);
    EXPECT_EQ(run.status, 1) << arguments;
    EXPECT_EQ(run.out, "") << arguments;
    EXPECT_EQ(
        run.err,
        "cif2at-batch: structures/broken/atom.cif: no _cell_length_a found\n3 converted, 1 failed; 1 with symmetry not "
        "applied (--fill-cell applies it)\n")
        << arguments;
    EXPECT_EQ(files_below(dir.path()), expected) << arguments;
    EXPECT_FALSE(fs::exists(dir.path() / "out/broken")) << arguments;  // no folder for a failed input
  }
}

TEST(BatchEndToEnd, ShortOptionsAndQuiet) {
  const WorkDir dir;
  const std::string control = "    1 1.00 1.00 1.00\n    1 0.00 0.00 0.50\n";
  const Files inputs = {{"in/a.cif", fixture("zns_example.cif")}, {"in/b.cif", "data_x\n"}, {"ctl", control}};
  dir.write(inputs);
  fs::create_directory(dir.path() / "out");
  // The batch's output for a.cif must equal what cif2at writes for the same CIF with the same
  // control file.
  const RunResult single = run_with({{"atom.cif", fixture("zns_example.cif")}, {"zelkor.dat", control}});
  Files expected = inputs;
  expected["out/a.at.dat"] = *single.file("at.dat");
  // Option values given separately and attached, and --quiet in its short and long forms. Neither
  // --jobs value nor spelling may change the result.
  for (const char* arguments : {"-j 2 -c ctl -o out -q in", "-j2 -cctl -oout --quiet in"}) {
    const RunResult run = run_batch(dir, arguments);
    EXPECT_EQ(run.status, 1) << arguments;
    EXPECT_EQ(run.err, "cif2at-batch: in/b.cif: no _cell_length_a found\n") << arguments;  // no summary
    EXPECT_EQ(files_below(dir.path()), expected) << arguments;
  }
}

TEST(BatchEndToEnd, APathWithoutACif) {
  const std::string good = fixture("zns_example.cif");
  // With a PATH alone, or with only PATHs like it, this is a usage error with status 2. Beside a
  // PATH that has CIFs, it is only a notice, and the run goes on to status 0.
  const std::string none = ": no file ending in .cif in this directory or below it";
  struct Case {
    const char* name;
    std::string arguments;
    int status;
    std::string err;
  } cases[] = {
      {"alone: a usage error", "empty", 2, "cif2at-batch: empty" + none + "\n" + kUsage},
      {"two, neither with a CIF", "empty notes", 2,
       "cif2at-batch: empty" + none + "\ncif2at-batch: notes" + none + "\n" + kUsage},
      {"beside one with CIFs: noted", "-j 1 empty in", 0,
       "cif2at-batch: empty" + none + "; going on with the other PATHs\n1 converted, 0 failed\n"},
  };
  for (const Case& c : cases) {
    const WorkDir dir;
    // notes holds only a .txt file, and "empty" is made below as a directory with nothing in it.
    const Files inputs = {{"in/a.cif", good}, {"notes/a.txt", "not a CIF\n"}};
    dir.write(inputs);
    fs::create_directory(dir.path() / "empty");
    const RunResult run = run_batch(dir, c.arguments);
    EXPECT_EQ(run.status, c.status) << c.name;
    EXPECT_EQ(run.out, "") << c.name;
    EXPECT_EQ(run.err, c.err) << c.name;
  }
}

TEST(BatchEndToEnd, AnInputNameWithALineFeedAndAnEscapeGivesOneVisibleLine) {
  const WorkDir dir;
  // A file name holding a line feed and an escape byte. The batch must print these bytes as hex
  // escapes, \x0A and \x1B, so the diagnostic stays one line and the terminal is not sent the raw
  // escape.
  dir.write({{"in/a\nb\x1B[2J.cif", "data_x\n"}});
  const RunResult run = run_batch(dir, "in");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "cif2at-batch: in/a\\x0Ab\\x1B[2J.cif: no _cell_length_a found\n"
            "0 converted, 1 failed\n");
}

TEST(BatchEndToEnd, ManyInputsReportInInputOrderWhateverTheThreads) {
  // Failing inputs among slow ones (a long text field to pass over) and fast ones.
  const std::string slow = fixture("cell_after_text_field.cif");
  Files inputs;
  std::string err;
  std::size_t failed = 0;
  // Names n100 to n159 all have three digits, so sorted name order is the same as i order. Of the
  // 60 inputs, 15 fail fast, 15 fail slowly and 30 convert.
  for (int i = 0; i < 60; ++i) {
    const std::string name = "in/n" + std::to_string(100 + i) + ".cif";
    if (i % 4 == 1) {
      inputs[name] = "data_x\n";
      err += "cif2at-batch: " + name + ": no _cell_length_a found\n";
      ++failed;
    } else if (i % 4 == 2) {
      inputs[name] = slow;
      err += "cif2at-batch: " + name + ": no atom-site loop with _atom_site_fract_x, _y, _z\n";
      ++failed;
    } else {
      inputs[name] = fixture("zns_example.cif");
    }
  }
  // "30 converted, 30 failed\n". The slow failures sit between the fast ones, yet with any thread
  // count each diagnostic must keep its input's place.
  err += std::to_string(60 - failed) + " converted, " + std::to_string(failed) + " failed\n";
  for (const char* jobs : {"1", "3", "8"}) {
    const WorkDir dir;
    dir.write(inputs);
    const RunResult run = run_batch(dir, std::string("--jobs ") + jobs + " in");
    EXPECT_EQ(run.status, 1) << jobs;
    EXPECT_EQ(run.err, err) << jobs;
  }
}

TEST(BatchEndToEnd, OutputsBesideTheInputsWithTheModeCif2atGivesAtDat) {
  const WorkDir dir;
  const Files inputs = {{"x.cif", fixture("zns_example.cif")},
                        {"sub/y.CIF", fixture("shelxl.cif")},
                        {"-dash.cif", fixture("loop_at_end.cif")}};
  dir.write(inputs);
  // "--" ends the options, so "-dash.cif" is read as a PATH. sub/y.CIF gives sub/y.at.dat beside
  // it.
  const RunResult run = run_batch(dir, "x.cif sub -- -dash.cif");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "3 converted, 0 failed; 1 with symmetry not applied (--fill-cell applies it)\n");
  Files expected = inputs;
  expected["x.at.dat"] = fixture("expected/zns_example.at.dat");
  expected["sub/y.at.dat"] = fixture("expected/shelxl.at.dat");
  expected["-dash.at.dat"] = fixture("expected/loop_at_end.at.dat");
  EXPECT_EQ(files_below(dir.path()), expected);

  // A file created new by cif2at in the same shell gets the same permissions.
  const WorkDir single;
  single.write("atom.cif", fixture("zns_example.cif"));
  ASSERT_EQ(single.run().status, 0);
  // Compares the mode of the batch's new output with the mode of the at.dat that cif2at made in
  // the other directory.
  EXPECT_EQ(fs::status(dir.path() / "x.at.dat").permissions(), fs::status(single.path() / "at.dat").permissions());
}

TEST(BatchEndToEnd, AnOutputThatCannotBeReplacedFailsAloneAndLeavesNoTemporaryFile) {
  const WorkDir dir;
  // A directory named out/a.at.dat blocks a's output. b must still convert, and no temporary file
  // may remain next to it.
  const Files inputs = {{"in/a.cif", fixture("zns_example.cif")},
                        {"in/b.cif", fixture("shelxl.cif")},
                        {"out/a.at.dat/keep", "a directory in the way\n"}};
  dir.write(inputs);
  const RunResult run = run_batch(dir, "--out out in");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "cif2at-batch: out/a.at.dat: cannot rename into place: Is a directory\n1 converted, 1 failed; 1 with "
            "symmetry not applied (--fill-cell applies it)\n");
  Files expected = inputs;
  expected["out/b.at.dat"] = fixture("expected/shelxl.at.dat");
  EXPECT_EQ(files_below(dir.path()), expected);
}

TEST(BatchEndToEnd, RefusedBeforeAnyWork) {
  const std::string good = fixture("zns_example.cif");
  struct Case {
    const char* name;
    Files files;
    std::string arguments;
    std::string err;
  } cases[] = {
      {"two inputs, one output",
       {{"a/first.cif", good}, {"a/x.cif", good}, {"b/x.cif", good}, {"o/keep", ""}},
       "--out o a b",
       "cif2at-batch: o/x.at.dat: would be written for both a/x.cif and b/x.cif\n"},
      {"endings that differ in case",
       {{"d/x.CIF", good}, {"d/x.cif", good}},
       "d",
       "cif2at-batch: d/x.at.dat: would be written for both d/x.CIF and d/x.cif\n"},
      {"one input named twice",
       {{"d/x.cif", good}},
       "d/x.cif ./d/x.cif",
       "cif2at-batch: ./d/x.at.dat: would be written for both d/x.cif and ./d/x.cif\n"},
      {"an output that is an input",
       {{"d/x.cif", good}, {"d/x.at.dat", "given as an input\n"}},
       "d/x.at.dat d/x.cif",
       "cif2at-batch: d/x.at.dat: is an input, and would be replaced by the output of d/x.cif\n"},
      {"a path that does not exist",
       {{"a.cif", good}},
       "a.cif missing.cif",
       "cif2at-batch: missing.cif: cannot open: No such file or directory\n"},
      {"a device, which may never end",
       {{"a.cif", good}},
       "a.cif /dev/zero",
       "cif2at-batch: /dev/zero: not a regular file or a directory\n"},
      {"no output directory",
       {{"a.cif", good}},
       "--out missing a.cif",
       "cif2at-batch: missing: cannot open: No such file or directory\n"},
      {"an output directory that is a file",
       {{"a.cif", good}, {"o", ""}},
       "--out o a.cif",
       "cif2at-batch: o: not a directory\n"},
      {"no control file",
       {{"a.cif", good}},
       "--control missing a.cif",
       "cif2at-batch: missing: cannot open: No such file or directory\n"},
      {"a control file that is a directory",
       {{"a.cif", good}, {"ctl/keep", ""}},
       "--control ctl a.cif",
       "cif2at-batch: ctl: cannot read: Is a directory\n"},
  };
  for (const Case& c : cases) {
    const WorkDir dir;
    dir.write(c.files);
    const RunResult run = run_batch(dir, c.arguments);
    EXPECT_EQ(run.status, 2) << c.name;
    EXPECT_EQ(run.out, "") << c.name;
    EXPECT_EQ(run.err, c.err) << c.name;
    EXPECT_EQ(files_below(dir.path()), c.files) << c.name;
  }
}

TEST(BatchEndToEnd, OutputsAndInputsAreComparedAsFilesThroughLinks) {
  const std::string good = fixture("zns_example.cif");
  struct Case {
    const char* name;
    // Each command runs in the work directory before the batch. Collisions must be found by what
    // the paths point to, not by how they are spelled.
    std::string links;  // shell commands run first
    std::string arguments;
    std::string err;
  } cases[] = {
      {"an input that links to the file an output would replace", "ln -s ../b/x.at.dat a/y.cif", "a/y.cif b/x.cif",
       "cif2at-batch: b/x.at.dat: is an input, and would be replaced by the output of b/x.cif\n"},
      {"one folder through a linked alias", "ln -s b alias", "b/x.cif alias/x.cif",
       "cif2at-batch: alias/x.at.dat: would be written for both b/x.cif and alias/x.cif\n"},
      {"an output directory through a linked alias", "ln -s b alias", "--out alias b/x.at.dat b/x.cif",
       "cif2at-batch: alias/x.at.dat: is an input, and would be replaced by the output of b/x.cif\n"},
  };
  for (const Case& c : cases) {
    const WorkDir dir;
    // b/x.at.dat starts as a copy of the good CIF. The check at the end shows it was neither
    // replaced nor changed.
    dir.write({{"a/keep", ""}, {"b/x.cif", good}, {"b/x.at.dat", good}});
    const RunResult run = dir.run_program(CIF2AT_BATCH_BINARY, c.arguments, c.links);
    EXPECT_EQ(run.status, 2) << c.name;
    EXPECT_EQ(run.err, c.err) << c.name;
    EXPECT_EQ(testing::read_file(dir.path() / "b/x.at.dat"), good) << c.name;
  }
}

TEST(BatchEndToEnd, MoreJobsThanTheCapAreCappedWithANotice) {
  // hardware_concurrency may return 0, so at least 1 is passed to job_cap.
  const std::size_t cap = job_cap(std::max(std::thread::hardware_concurrency(), 1u));
  const std::string notice = "cif2at-batch: --jobs 100000 is more than the " + std::to_string(cap) +
                             " threads a batch runs on here; converting on " + std::to_string(cap) + "\n";
  const WorkDir dir;
  for (int i = 0; i < 100; ++i) dir.write("in/s" + std::to_string(i) + ".cif", fixture("zns_example.cif"));
  RunResult run = run_batch(dir, "--jobs 100000 in");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, notice + "100 converted, 0 failed\n");
  // A value equal to the cap gets no notice. With --quiet there is no summary either, so standard
  // error stays empty.
  run = run_batch(dir, "--quiet -j" + std::to_string(cap) + " in");  // the cap itself is taken as it is
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  // Two fixed points of job_cap: 64 for one core and 128 for 32 cores.
  EXPECT_EQ(job_cap(1), 64u);
  EXPECT_EQ(job_cap(32), 128u);
}

TEST(BatchEndToEnd, UsageErrorsPrintTheShortUsage) {
  struct Case {
    std::string arguments;
    std::string error;
  } cases[] = {
      {"", "no PATH given"},
      {"--jobs 0 in", "--jobs takes a whole number of 1 or more, not '0'"},
      {"--jobs=two in", "--jobs takes a whole number of 1 or more, not 'two'"},
      {"in --out", "option '--out' needs a value"},
      {"--verbose in", "unknown option '--verbose'"},
  };
  for (const Case& c : cases) {
    const WorkDir dir;
    const Files inputs = {{"in/a.cif", fixture("zns_example.cif")}};
    dir.write(inputs);
    const RunResult run = run_batch(dir, c.arguments);
    EXPECT_EQ(run.status, 2) << c.arguments;
    EXPECT_EQ(run.out, "") << c.arguments;
    EXPECT_EQ(run.err, "cif2at-batch: " + c.error + "\n" + kUsage) << c.arguments;
    EXPECT_EQ(files_below(dir.path()), inputs) << c.arguments;
  }
}

TEST(BatchEndToEnd, HelpAndVersionPrintAndTouchNothing) {
  // Help and version win over any other argument, even a --out directory that does not exist, and
  // exit 0 with only stdout.
  for (const char* arguments : {"--help", "--version", "-h", "-V", "in --help", "--version --out nowhere in"}) {
    const WorkDir dir;
    const Files inputs = {{"in/a.cif", fixture("zns_example.cif")}};
    dir.write(inputs);
    const RunResult run = run_batch(dir, arguments);
    EXPECT_EQ(run.status, 0) << arguments;
    EXPECT_EQ(run.err, "") << arguments;
    // "-h" is found in both "--help" and "-h", and in none of the version spellings.
    const bool help = std::string(arguments).find("-h") != std::string::npos;
    EXPECT_TRUE(run.out.starts_with(help ? "Usage: cif2at-batch [OPTION]... PATH..." : "cif2at-batch ")) << run.out;
    if (!help) {
      // The only line feed is the last character, so the version text is exactly one line.
      EXPECT_EQ(run.out.find('\n'), run.out.size() - 1) << run.out;  // one line
    }
    EXPECT_EQ(files_below(dir.path()), inputs) << arguments;
  }
}

// What the program writes to standard error when that is a terminal, of
// `columns` when not 0 (otherwise one that does not tell its width).
std::string stderr_on_a_terminal(const WorkDir& dir, const std::string& arguments, unsigned short columns = 0) {
  // grantpt and unlockpt must succeed before the pseudo-terminal's other side can be opened by the
  // shell below.
  const int terminal = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (terminal < 0 || ::grantpt(terminal) != 0 || ::unlockpt(terminal) != 0) {
    ADD_FAILURE() << "no pseudo-terminal";
    return {};
  }
  // With columns 0 the terminal keeps its initial size, which the default argument's comment says
  // does not tell a width.
  if (columns != 0) {
    winsize size{};
    size.ws_row = 24;
    size.ws_col = columns;
    if (::ioctl(terminal, TIOCSWINSZ, &size) != 0) ADD_FAILURE() << "cannot set the terminal's width";
  }
  const std::string side = ::ptsname(terminal);
  // Stdout goes to /dev/null, so the terminal receives only standard error. The paths are
  // single-quoted for the shell, which breaks if any of them holds a quote.
  const std::string command = "cd '" + dir.path().string() + "' && exec '" CIF2AT_BATCH_BINARY "' " + arguments +
                              " >/dev/null 2>'" + side + "'";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(terminal);
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  std::string text;
  char chunk[4096];
  // Reads until the program's side closes. The terminal's default output processing turns each
  // line feed into CR LF, which is why the expected logs below end lines with "\r\n".
  for (ssize_t n; (n = ::read(terminal, chunk, sizeof chunk)) > 0;) text.append(chunk, static_cast<std::size_t>(n));
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(terminal);  // read() ends with EIO once the program has closed its side
  return text;
}

// Terminal output taken apart: each progress line drawn, from its carriage
// return to its erase to the end of the line, and what stays without them,
// which is what a log file would get (with the terminal's CR LF line ends).
struct Screen {
  std::vector<std::string> drawn;
  std::string log;
};

// Walks every carriage return. A CR LF pair is a line end and stays in the log. A lone CR starts a
// draw that runs to the next "\033[K". For example, "\r1/30 done\033[Kerr\r\n" gives drawn {"1/30
// done"} and log "err\r\n".
Screen take_apart(const std::string& text) {
  Screen screen;
  std::size_t kept = 0;
  for (std::size_t start = 0; (start = text.find('\r', start)) != std::string::npos;) {
    if (text.compare(start, 2, "\r\n") == 0) {
      start += 2;
      continue;
    }
    const std::size_t erase = text.find("\033[K", start);
    // A draw that is never erased is a test failure. The rest of the text, from the last kept
    // point, goes into the log.
    if (erase == std::string::npos) {
      ADD_FAILURE() << "a line drawn without an erase after it: " << text;
      break;
    }
    screen.log += text.substr(kept, start - kept);
    // A bare "\r\033[K", which only erases, adds no drawn line.
    if (erase > start + 1) screen.drawn.push_back(text.substr(start + 1, erase - start - 1));
    // Skips the 3 bytes of the erase sequence, both for the search and for the log.
    start = kept = erase + 3;
  }
  screen.log += text.substr(kept);
  return screen;
}

// The rows a terminal of `columns` fills showing `text`: a carriage return
// goes back to the start of the row, a line feed down a row, and a character
// past the last column wraps to the next row. "\033[K" takes no room.
std::size_t rows_filled(const std::string& text, std::size_t columns) {
  std::size_t row = 0;
  std::size_t column = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 3, "\033[K") == 0) {
      // Together with the loop's own step, this skips all 3 bytes of "\033[K".
      i += 2;
    } else if (text[i] == '\r') {
      column = 0;
    } else if (text[i] == '\n') {
      ++row;
    } else {
      if (column == columns) {
        ++row;
        column = 0;
      }
      ++column;
    }
  }
  // A row with characters but no line feed after it still counts.
  return row + (column > 0 ? 1 : 0);
}

TEST(BatchEndToEnd, OnATerminalAProgressLineIsDrawnAndErasedBeforeOtherText) {
  const WorkDir dir;
  Files inputs;
  // Names n10 to n39 have two digits, so sorted order is numeric. n15 is then replaced by a CIF
  // without a cell.
  for (int i = 0; i < 30; ++i) inputs["in/n" + std::to_string(10 + i) + ".cif"] = fixture("zns_example.cif");
  inputs["in/n15.cif"] = "data_x\n";
  dir.write(inputs);
  const std::string log = "cif2at-batch: in/n15.cif: no _cell_length_a found\r\n29 converted, 1 failed\r\n";
  const std::string text = stderr_on_a_terminal(dir, "--jobs 2 in");
  EXPECT_NE(text.find("/30 done, "), std::string::npos) << text;
  // With every progress draw removed, what remains must be the plain log: the diagnostic, then the
  // summary.
  EXPECT_EQ(take_apart(text).log, log);

  // Quiet: the diagnostics alone.
  EXPECT_EQ(stderr_on_a_terminal(dir, "-q -j 2 in"), "cif2at-batch: in/n15.cif: no _cell_length_a found\r\n");
}

TEST(BatchEndToEnd, OnANarrowTerminalTheProgressLineIsOneLineRedrawnInPlace) {
  const WorkDir dir;
  // One slow input, many items before the cell, under many names: the batch
  // lasts several redraws, and the line it would draw at full length, such
  // as "12/51 done, 1 failed, 104 files/s, 0:01 left", is too wide for 40
  // columns. A machine fast enough to need fewer than two redraws gets more
  // inputs.
  std::string slow = "data_slow\n";
  // 80,000 items ahead of the cell make every conversion of this file slow.
  for (int i = 0; i < 80'000; ++i) slow += "_item_" + std::to_string(i) + " 1\n";
  slow += fixture("zns_example.cif");
  // slow.txt does not end in .cif, so it is no input itself. The hard links made below share its
  // one copy on disk.
  dir.write({{"slow.txt", slow}, {"in/f.cif", "data_x\n"}});
  constexpr unsigned short kColumns = 40;
  std::string text;
  Screen screen;
  int inputs = 0;
  // The number of links doubles through 50, 100, 200, 400 and 800 until at least two progress
  // lines are drawn. Links already made are kept between rounds.
  for (int links = 50; links <= 800 && screen.drawn.size() < 2; links *= 2) {
    for (; inputs < links; ++inputs) {
      fs::create_hard_link(dir.path() / "slow.txt", dir.path() / ("in/s" + std::to_string(1000 + inputs) + ".cif"));
    }
    text = stderr_on_a_terminal(dir, "-j 1 in", kColumns);
    screen = take_apart(text);
  }
  EXPECT_GE(screen.drawn.size(), 2u) << text;
  for (const std::string& line : screen.drawn) {
    EXPECT_LT(line.size(), kColumns) << line;  // the last column stays free
    // The total counts the links plus in/f.cif, so with 50 links each line must show "/51".
    EXPECT_NE(line.find("/" + std::to_string(inputs + 1)), std::string::npos) << line;
  }
  // in/f.cif sorts before the s names, so its diagnostic comes first. The summary counts every
  // link as converted.
  EXPECT_EQ(screen.log, "cif2at-batch: in/f.cif: no _cell_length_a found\r\n" + std::to_string(inputs) +
                            " converted, 1 failed\r\n");
  // Every redraw in place: the progress fills no row that the log alone does not.
  EXPECT_EQ(rows_filled(text, kColumns), rows_filled(screen.log, kColumns)) << text;
}

}  // namespace
}  // namespace cif2at
