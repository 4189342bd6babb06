// Runs of the real cif2at-batch for what it says of its work and the files a
// viewer opens: the report (read back with Python's JSON reader), the P 1
// CIF (read back by cif2at and by gemmi), values too wide for at.dat, and
// water labels.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "test_support.hpp"

namespace cif2at {
namespace {

namespace fs = std::filesystem;
using testing::files_below;
using testing::fixture;
using testing::RunResult;
using testing::WorkDir;
using Files = std::map<std::string, std::string>;

constexpr const char* kPython = "/usr/bin/python3";

RunResult run_batch(const WorkDir& dir, const std::string& arguments) {
  return dir.run_program(CIF2AT_BATCH_BINARY, arguments);
}

// Each line of a JSON Lines file read by a JSON parser and written again
// with its keys sorted, one line each: what the test compares field by field.
// A line that is not JSON, or a file that is not UTF-8, stops the script.
constexpr const char* kCanonicalJson =
    "import json, sys\n"
    "for line in open(sys.argv[1], encoding='utf-8'):\n"
    "    print(json.dumps(json.loads(line), sort_keys=True))\n";

std::string cell(const char* a) {
  return std::string("_cell_length_a ") + a +
         "\n_cell_length_b 5\n_cell_length_c 5\n_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n";
}

const std::string kAtomLoop = "loop_\n_atom_site_label\n_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n";

// A structure in P 1 whose labels 'Fe1ab' and 'Fe1ac' become one after the 4-byte cut.
const std::string kCutLabels = "data_cut\n" + cell("5") + kAtomLoop + "Fe1ab 0 0 0\nFe1ac 0.5 0.5 0.5\nO1 0.5 0 0\n";

std::string read_report(const WorkDir& dir, const std::string& name) {
  dir.write("canonical.py", kCanonicalJson);
  const RunResult read = dir.run_program(kPython, "canonical.py " + name);
  EXPECT_EQ(read.status, 0) << read.err;
  return read.out;
}

TEST(Report, OneJsonLinePerStructureAndPerInputThatGaveNone) {
  const WorkDir dir;
  // A file name that is not UTF-8 and holds a quote.
  const std::string odd_name = "in/caf\xe9\"s.cif";
  dir.write({{"in/a_good.cif", fixture("symmetry/nacl_symbol.cif")},
             {"in/b_bad.cif", "data_x\n_cell_length_a 5\n"},
             {"in/c_three.cif", fixture("symmetry/three_blocks.cif")},
             {odd_name, kCutLabels}});
  const RunResult run = run_batch(dir, "--all-blocks --fill-cell --p1-cif --report r.jsonl in");
  EXPECT_EQ(run.status, 1);
  // The operators of the whole cell are counted; where they came from is not yet noted.
  const std::string no_drop = R"("dropped": {"dummy": 0, "duplicate": 0, "group": 0, "mixed": 0}, )";
  const std::string nacl_species = R"("species": [{"count": 4, "symbol": "Na"}, {"count": 4, "symbol": "Cl"}], )";
  const std::string failed = R"("operator_count": null, "operator_source": null, )";
  EXPECT_EQ(
      read_report(dir, "r.jsonl"),
      R"({"atoms": 8, "block": "NaCl", )" + no_drop +
          R"("input": "in/a_good.cif", "labels_not_unique": [], "line": null, "message": null, )"
          R"("operator_count": 192, "operator_source": "hm", "output": "in/a_good.NaCl.at.dat", )"
          R"("p1_cif": "in/a_good.NaCl.p1.cif", )" +
          nacl_species + R"("status": "converted", "symmetry_not_applied": false})" + "\n" +
          R"({"atoms": null, "block": null, "dropped": null, "input": "in/b_bad.cif", )"
          R"("labels_not_unique": null, "line": null, )"
          R"("message": "no data block holds a cell and an atom-site loop", )" +
          failed +
          R"("output": null, "p1_cif": null, "species": null, "status": "failed", )"
          R"("symmetry_not_applied": null})" +
          "\n" + R"({"atoms": 8, "block": "NaCl", )" + no_drop +
          R"("input": "in/c_three.cif", "labels_not_unique": [], "line": null, "message": null, )"
          R"("operator_count": 192, "operator_source": "hm", "output": "in/c_three.NaCl.at.dat", )"
          R"("p1_cif": "in/c_three.NaCl.p1.cif", )" +
          nacl_species + R"("status": "converted", "symmetry_not_applied": false})" + "\n" +
          R"({"atoms": null, "block": "broken", "dropped": null, "input": "in/c_three.cif", )"
          R"("labels_not_unique": null, "line": 36, )"
          R"("message": "data block 'broken': atom 'Cl1': _atom_site_fract_x: expected a number, found 'half'", )" +
          failed +
          R"("output": "in/c_three.broken.at.dat", "p1_cif": null, "species": null, )"
          R"("status": "failed", "symmetry_not_applied": null})" +
          "\n" + R"({"atoms": 8, "block": "ZnS/cubic", )" + no_drop +
          R"("input": "in/c_three.cif", "labels_not_unique": [], "line": null, "message": null, )"
          R"("operator_count": 96, "operator_source": "hm", "output": "in/c_three.ZnS_cubic.at.dat", )"
          R"("p1_cif": "in/c_three.ZnS_cubic.p1.cif", )"
          R"("species": [{"count": 4, "symbol": "Zn"}, {"count": 4, "symbol": "S"}], )"
          R"("status": "converted", "symmetry_not_applied": false})" +
          "\n" +
          // The byte that is not UTF-8 comes as U+FFFD, the quote escaped.
          R"({"atoms": 3, "block": "cut", )" + no_drop +
          R"("input": "in/caf\ufffd\"s.cif", "labels_not_unique": ["Fe1a"], "line": null, "message": null, )"
          R"("operator_count": 1, "operator_source": "none", "output": "in/caf\ufffd\"s.cut.at.dat", )"
          R"("p1_cif": "in/caf\ufffd\"s.cut.p1.cif", )"
          R"("species": [{"count": 2, "symbol": "Fe"}, {"count": 1, "symbol": "O"}], )"
          R"("status": "converted", "symmetry_not_applied": false})" +
          "\n");
}

TEST(Report, SaysWhereSymmetryWasNotAppliedAndCountsCopies) {
  const WorkDir dir;
  dir.write({{"nacl.cif", fixture("symmetry/nacl_symbol.cif")},
             {"p1.cif", kCutLabels},
             {"copies", "    1 0.00 0.00 0.00\n"}});
  const RunResult run = run_batch(dir, "--control copies --report r.jsonl nacl.cif p1.cif");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "2 converted, 0 failed; 1 with symmetry not applied (--fill-cell applies it)\n");
  dir.write("fields.py",
            "import json, sys\n"
            "for line in open(sys.argv[1], encoding='utf-8'):\n"
            "    r = json.loads(line)\n"
            "    print(r['input'], r['atoms'], r['species'], r['symmetry_not_applied'])\n");
  EXPECT_EQ(dir.run_program(kPython, "fields.py r.jsonl").out,
            "nacl.cif 4 [{'symbol': 'Na', 'count': 2}, {'symbol': 'Cl', 'count': 2}] True\n"
            "p1.cif 6 [{'symbol': 'Fe', 'count': 4}, {'symbol': 'O', 'count': 2}] False\n");
}

// The report is renamed over whatever has its name: found before any work,
// it may replace nothing but an earlier report.
TEST(Report, APlaceThatCannotHoldItStopsTheBatchBeforeAnyWork) {
  const struct {
    const char* report;
    const char* err;
  } cases[] = {
      {"missing/r.jsonl", "missing/r.jsonl: cannot write the report: its folder missing is not a directory"},
      {"pipe", "pipe: cannot write the report: not a regular file, which it would replace"},  // as /dev/null
      {"folder", "folder: cannot write the report: not a regular file, which it would replace"},
      {"notes", "notes: is an input, and would be replaced by the report"},
      {"r.CIF",
       "r.CIF: a report may not be named as an input or an output (ending in .cif or .at.dat): name it "
       "<something>.jsonl"},
  };
  for (const auto& c : cases) {
    const WorkDir dir;
    const Files inputs = {{"a.cif", fixture("zns_example.cif")}, {"notes", fixture("shelxl.cif")}};
    dir.write(inputs);
    const RunResult run = dir.run_program(CIF2AT_BATCH_BINARY, std::string("--report ") + c.report + " a.cif notes",
                                          "mkfifo pipe && mkdir folder");
    EXPECT_EQ(run.status, 2) << c.report;
    EXPECT_EQ(run.err, std::string("cif2at-batch: ") + c.err + "\n") << c.report;
    EXPECT_EQ(files_below(dir.path()), inputs) << c.report;
  }
}

// The atom lines of at.dat: the text between the cell line and the blank line.
std::size_t atom_lines(const std::string& at_dat) {
  std::size_t lines = 0;
  for (std::size_t at = at_dat.find('\n') + 1; at < at_dat.size() && at_dat[at] != '\n';
       at = at_dat.find('\n', at) + 1) {
    ++lines;
  }
  return lines;
}

// Every fixture that converts, as listed sites and as the whole cell, with
// and without a translation and copies: its P 1 CIF read as atom.cif by
// cif2at gives the batch's at.dat byte for byte, and gemmi reads as many
// atoms from it.
TEST(P1Cif, ReadBackGivesTheSameAtDat) {
  std::vector<std::string> fixtures;
  for (const char* folder : {"", "symmetry/"}) {
    for (const auto& entry : fs::directory_iterator(fs::path(CIF2AT_TEST_DATA) / folder)) {
      if (entry.path().extension() == ".cif") fixtures.push_back(folder + entry.path().filename().string());
    }
  }
  // A label with a blank, one with both quotes, and names a CIF reader would take for syntax.
  const std::string awkward = "data_awkward\n" + cell("5") +
                              "loop_ _atom_site_label _atom_site_type_symbol _atom_site_fract_x _atom_site_fract_y "
                              "_atom_site_fract_z\n"
                              "'O 1' O 0.1 0.2 0.3\n'_x' O 0.2 0.3 0.4\n\"a' b\" O -0.0 1e-5 0.33333334\n"
                              ";a'\"b\n; O 0.5 0.5 0.5\n'data_' '#C' 0.7 0.1 0.1\n'?' 'loop' 0.9 0.9 0.9\n"
                              "'{x' O 0.3 0.3 0.3\nC#1 C 0.6 0.6 0.6\n";
  std::size_t checked = 0;
  for (const char* control : {"", "    3 0.50 0.25 1.00\n    1-1.25 0.50 2.00\n"}) {
    for (const char* fill : {"", "--fill-cell "}) {
      const WorkDir dir;
      for (const std::string& name : fixtures) dir.write("in/" + fs::path(name).filename().string(), fixture(name));
      dir.write("in/awkward.cif", awkward);
      std::string arguments = std::string("--quiet --p1-cif --max-atoms 49999 --max-species 9999 ") + fill;
      if (*control != '\0') {
        dir.write("control", control);
        arguments += "--control control ";
      }
      run_batch(dir, arguments + "in");
      const Files files = files_below(dir.path());
      std::string counts;  // "name atoms" of each P 1 CIF, as at.dat counts them
      for (const auto& [name, text] : files) {
        if (!name.ends_with(".p1.cif")) continue;
        const std::string stem = name.substr(0, name.size() - 7);
        const std::string at_dat = files.at(stem + ".at.dat");
        counts += name + " " + std::to_string(atom_lines(at_dat)) + "\n";
        if (atom_lines(at_dat) > 200) continue;  // more than cif2at takes
        const RunResult again = testing::run_with({{"atom.cif", text}});
        EXPECT_EQ(again.status, 0) << name << fill << again.err;
        EXPECT_EQ(again.file("at.dat"), at_dat) << name << " " << fill << control;
        ++checked;
      }
      dir.write("count.py",
                "import gemmi, sys\n"
                "for name in sys.argv[1:]:\n"
                "    block = gemmi.cif.read(name).sole_block()\n"
                "    print(name, len(block.find_values('_atom_site_fract_x')))\n");
      std::string names;
      for (const auto& [name, text] : files) {
        if (name.ends_with(".p1.cif")) names += " " + name;
      }
      const RunResult gemmi = dir.run_program(kPython, "count.py" + names);
      EXPECT_EQ(gemmi.err, "");
      EXPECT_EQ(gemmi.out, counts);
    }
  }
  EXPECT_GT(checked, 40u);
}

TEST(P1Cif, ASecondRunOverTheOutputsConvertsTheSameInputs) {
  const WorkDir dir;
  const Files inputs = {{"in/a.cif", fixture("zns_example.cif")},
                        {"in/sub/b.cif", fixture("symmetry/rutile.cif")},
                        {"in/c.cif", fixture("symmetry/three_blocks.cif")}};
  dir.write(inputs);
  const RunResult first = run_batch(dir, "--p1-cif --fill-cell --report first.jsonl in");
  const Files after_first = files_below(dir.path());
  const RunResult second = run_batch(dir, "--p1-cif --fill-cell --report second.jsonl in");
  EXPECT_EQ(second.status, first.status);
  EXPECT_EQ(second.err, first.err);
  EXPECT_EQ(second.err, "3 converted, 0 failed\n");
  Files after_second = files_below(dir.path());
  EXPECT_EQ(after_second["second.jsonl"], after_first.at("first.jsonl"));
  after_second.erase("second.jsonl");
  EXPECT_EQ(after_second, after_first);  // the same files, and no more
  EXPECT_TRUE(after_first.contains("in/sub/b.p1.cif"));
  // Named as a PATH, a P 1 CIF is converted as any other file, but is never replaced by another's.
  EXPECT_EQ(run_batch(dir, "--quiet --out . in/a.p1.cif").status, 0);
  EXPECT_EQ(testing::read_file(dir.path() / "a.p1.at.dat"), after_first.at("in/a.at.dat"));
  const RunResult over = run_batch(dir, "--p1-cif in/a.cif in/a.p1.cif");
  EXPECT_EQ(over.status, 2);
  EXPECT_EQ(over.err,
            "cif2at-batch: in/a.p1.cif: is an input, and would be replaced by the P 1 CIF of in/a.cif: leave out "
            "--p1-cif or this PATH\n");
  EXPECT_EQ(testing::read_file(dir.path() / "in/a.p1.cif"), after_first.at("in/a.p1.cif"));
}

// cif2at writes what does not fit as asterisks, as it always has; the batch
// refuses the structure, naming the value and the field.
TEST(WideValues, AreRefusedByTheBatchAndWrittenAsAsterisksByCif2at) {
  struct Case {
    std::string cif;
    const char* control;
    const char* refusal;
  } cases[] = {
      {"data_mof\n" + cell("120.5") + kAtomLoop + "Zn1 0 0 0\n", "",
       "in.cif:2: _cell_length_a 120.5 does not fit its at.dat field, F7.4 (-9.9999 to 99.9999): at.dat cannot "
       "hold this cell (cif2at writes asterisks there)"},
      {"data_x\n" + cell("5") + "_cell_angle_gamma 1000\n" + kAtomLoop + "Zn1 0 0 0\n", "",
       nullptr},  // the first _cell_angle_gamma counts
      {"data_x\n" + cell("5") + kAtomLoop + "Zn1 0 0 0\nO1 12345.5 0 0\n", "",
       "in.cif:14: atom 'O1': x = 12345.5 does not fit its at.dat field, F10.5 (-999.99999 to 9999.99999): a "
       "fractional coordinate is expected"},
      {"data_x\n" + cell("5") + kAtomLoop + "Zn1 0 0 0\nO1 9950 0 0\n", "    0 0.00 0.00 0.00\n    199.00 0.00 0.00\n",
       "in.cif:14: atom 'O1': x = 10049 does not fit its at.dat field, F10.5 (-999.99999 to 9999.99999): check the "
       "translation and copies the control file asks for"},
      {"data_x\n" + cell("5") + kAtomLoop + "Zn1 0 0 0\nO1 5000 0 0\n", "    1-9.00 0.00 0.00\n",
       "in.cif:14: the copy of atom 'O1': x = -5009 does not fit its at.dat field, F10.5 (-999.99999 to "
       "9999.99999): check the translation and copies the control file asks for"},
  };
  for (const Case& c : cases) {
    const WorkDir dir;
    dir.write({{"in.cif", c.cif}, {"control", c.control}});
    const RunResult batch = run_batch(dir, "--control control in.cif");
    const RunResult single = testing::run_with({{"atom.cif", c.cif}, {"zelkor.dat", c.control}});
    if (c.refusal == nullptr) {
      EXPECT_EQ(batch.status, 0) << batch.err;
      continue;
    }
    EXPECT_EQ(batch.status, 1) << c.refusal;
    EXPECT_EQ(batch.err, "cif2at-batch: " + std::string(c.refusal) + "\n0 converted, 1 failed\n");
    EXPECT_FALSE(fs::exists(dir.path() / "in.at.dat"));
    EXPECT_EQ(single.status, 0) << c.refusal;
    EXPECT_NE(single.file("at.dat").value_or("").find("*******"), std::string::npos) << c.refusal;
  }
}

// Water oxygens are labelled Wat: the batch reads them as oxygen where no
// type symbol is given; cif2at keeps naming the element the letters begin with.
TEST(WaterLabels, NameOxygenInTheBatchOnly) {
  const std::string cif = "data_x\n" + cell("5") + kAtomLoop + "Wat1 0 0 0\nWAT12 0.5 0 0\nW1 0 0.5 0\n";
  const WorkDir dir;
  dir.write("in.cif", cif);
  EXPECT_EQ(run_batch(dir, "--quiet in.cif").status, 0);
  EXPECT_EQ(testing::read_file(dir.path() / "in.at.dat"),
            " 5.0000    5.0000    5.0000    90.0000   90.0000   90.0000\n"
            "   1    0.00000   0.00000   0.00000    Wat1 O   \n"
            "   1    0.50000   0.00000   0.00000    WAT1 O   \n"
            "   2    0.00000   0.50000   0.00000    W1   W   \n"
            "\n    2    2    1    3\n");
  const RunResult single = testing::run_with({{"atom.cif", cif}});
  EXPECT_EQ(single.file("at.dat"),
            " 5.0000    5.0000    5.0000    90.0000   90.0000   90.0000\n"
            "   1    0.00000   0.00000   0.00000    Wat1 W   \n"
            "   1    0.50000   0.00000   0.00000    WAT1 W   \n"
            "   1    0.00000   0.50000   0.00000    W1   W   \n"
            "\n    1    3    3\n");
}

}  // namespace
}  // namespace cif2at
