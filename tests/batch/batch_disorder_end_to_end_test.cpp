// Runs of the real cif2at-batch on disordered structures: which alternatives
// --disorder major keeps, the distance check that ends it, and --disorder all.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "test_support.hpp"

namespace cif2at {
namespace {

using testing::BatchRun;
using testing::run_batch;
using testing::fixture;
using testing::RunResult;
using Files = std::map<std::string, std::string>;

std::string disordered(const std::string& name) { return fixture("disorder/" + name + ".cif"); }
std::string expected(const std::string& name) { return fixture("disorder/expected/" + name + ".at.dat"); }

const std::string kUsage = "Usage: cif2at-batch [OPTION]... PATH...\nTry 'cif2at-batch --help' for more information.\n";

// --fill-cell, whose default is --disorder major.
TEST(Disorder, KeepsOneAlternativeOfEachPlace) {
  struct Case {
    const char* name;
    const char* summary;
  } cases[] = {
      // Assembly A, groups 1 and 2 at 0.6 and 0.4: the two images of group 2 go.
      {"two_parts", "1 converted, 0 failed; 1 of them with alternative sites dropped (2 atoms)\n"},
      // A keeps group 1 (0.6), B group 2 (mean 0.7).
      {"two_assemblies", "1 converted, 0 failed; 1 of them with alternative sites dropped (3 atoms)\n"},
      // Group -1, 0.28 A from a twofold axis: the second image goes.
      {"negative_group", "1 converted, 0 failed; 1 of them with alternative sites dropped (1 atom)\n"},
      // Mg 0.78 over Al 0.22, Al 0.89 over Mg 0.11: 8 + 16 cations, not 48.
      {"spinel_mixed", "1 converted, 0 failed; 1 of them with alternative sites dropped (24 atoms)\n"},
      // Eight listed atoms made again by 192 operators: each once.
      {"whole_cell_listed", "1 converted, 0 failed; 1 of them with alternative sites dropped (24 atoms)\n"},
      {"dummy_site", "1 converted, 0 failed; 1 of them with alternative sites dropped (1 atom)\n"},
      // CCl4 at 0.25 on a -4 3 m site, alone in its place: every atom stays.
      {"quarter_molecule", "1 converted, 0 failed\n"},
  };
  for (const Case& c : cases) {
    const BatchRun run = run_batch({{"in.cif", disordered(c.name)}}, "--fill-cell in.cif");
    EXPECT_EQ(run.result.status, 0) << c.name;
    EXPECT_EQ(run.result.out, "") << c.name;
    EXPECT_EQ(run.result.err, c.summary) << c.name;
    EXPECT_EQ(run.files.at("in.at.dat"), expected(c.name)) << c.name;
    const BatchRun asked = run_batch({{"in.cif", disordered(c.name)}}, "--fill-cell --disorder major in.cif");
    EXPECT_EQ(asked.files.at("in.at.dat"), expected(c.name)) << c.name;
  }
}

// The limit is on the atoms written: the 32 images of rock salt's eight
// listed atoms are 8 atoms once their duplicates go.
TEST(Disorder, TheAtomLimitCountsWhatIsWritten) {
  const Files inputs = {{"in.cif", disordered("whole_cell_listed")}};
  const BatchRun fits = run_batch(inputs, "--fill-cell --max-atoms 8 in.cif");
  EXPECT_EQ(fits.result.status, 0);
  EXPECT_EQ(fits.files.at("in.at.dat"), expected("whole_cell_listed"));
  const BatchRun all = run_batch(inputs, "--fill-cell --disorder all --max-atoms 31 in.cif");
  EXPECT_EQ(all.result.status, 1);
  EXPECT_EQ(all.result.err,
            "cif2at-batch: in.cif: the whole cell holds 32 atoms, over the limit of 31: --max-atoms 32 writes it\n"
            "0 converted, 1 failed\n");
}

// --disorder all writes what --fill-cell wrote before it dropped anything,
// kept here from that version.
TEST(Disorder, AllWritesEverySiteAndImage) {
  for (const char* name : {"two_parts", "spinel_mixed"}) {
    const BatchRun run = run_batch({{"in.cif", disordered(name)}}, "--fill-cell --disorder=all in.cif");
    EXPECT_EQ(run.result.status, 0) << name;
    EXPECT_EQ(run.result.err, "1 converted, 0 failed\n") << name;
    EXPECT_EQ(run.files.at("in.at.dat"), expected(std::string(name) + ".all")) << name;
  }
}

// Without --fill-cell the batch writes every listed site, as cif2at does,
// unless --disorder major is asked for.
TEST(Disorder, TheListedSitesAllByDefaultMajorWhenAsked) {
  const std::string input = disordered("two_parts");
  const RunResult single = testing::run_with({{"atom.cif", input}});
  ASSERT_EQ(single.status, 0);
  EXPECT_EQ(single.err, "");
  const BatchRun plain = run_batch({{"in.cif", input}}, "in.cif");
  // The two parts' file names its group: written without --fill-cell, it is counted as such.
  const std::string not_applied = "; 1 with symmetry not applied (--fill-cell applies it)\n";
  EXPECT_EQ(plain.result.err, "1 converted, 0 failed" + not_applied);
  EXPECT_EQ(plain.files.at("in.at.dat"), *single.file("at.dat"));
  const BatchRun major = run_batch({{"in.cif", input}}, "--disorder major in.cif");
  EXPECT_EQ(major.result.status, 0);
  EXPECT_EQ(major.result.err, "1 converted, 0 failed; 1 of them with alternative sites dropped (1 atom)" + not_applied);
  EXPECT_EQ(major.files.at("in.at.dat"), expected("two_parts.listed"));
}

TEST(Disorder, AtomsCloserThanTheMinimumDistanceRefuseTheStructure) {
  const Files inputs = {{"in.cif", disordered("other_origin")}};
  const std::string refusal =
      "cif2at-batch: in.cif:20: atoms 'Al1' at (0.62500, 0.62500, 0.62500) and 'O1' at (0.61329, 0.61329, 0.61329) "
      "are 0.164 A apart, closer than 0.5 A: the sites and the symmetry operators may disagree (coordinates for "
      "another origin choice or setting), or the file does not mark its disorder; --min-distance 0 writes it "
      "anyway\n";
  const BatchRun run = run_batch(inputs, "--fill-cell in.cif");
  EXPECT_EQ(run.result.status, 1);
  EXPECT_EQ(run.result.err, refusal + "0 converted, 1 failed\n");
  EXPECT_FALSE(run.files.contains("in.at.dat"));
  // The remedy the message names, and the check at another distance.
  EXPECT_EQ(run_batch(inputs, "--fill-cell --min-distance 0 in.cif").result.status, 0);
  EXPECT_EQ(run_batch(inputs, "--fill-cell --disorder all in.cif").result.status, 0);
  EXPECT_EQ(run_batch(inputs, "--fill-cell --min-distance 0.1 in.cif").result.status, 0);
  const BatchRun wider = run_batch({{"in.cif", disordered("spinel_mixed")}}, "--fill-cell --min-distance=2.5 in.cif");
  EXPECT_EQ(wider.result.status, 1);
  EXPECT_NE(wider.result.err.find("apart, closer than 2.5 A"), std::string::npos) << wider.result.err;
}

// cif2at writes what it always wrote whatever these columns hold; the batch
// refuses them only where it must choose among alternatives.
TEST(Disorder, AnOccupancyOrGroupThatIsNoNumberIsRefusedOnlyByMajor) {
  struct Case {
    const char* columns;
    const char* err;
  } cases[] = {
      {"C2A C 0.35 0.34 0.30 high A 1",
       "cif2at-batch: in.cif:9: atom 'C2A': its occupancy is not a number, which --disorder major needs to choose "
       "among alternatives (--disorder all writes every site)\n"},
      {"C2A C 0.35 0.34 0.30 0.6 A first",
       "cif2at-batch: in.cif:9: atom 'C2A': its disorder group is not a whole number, which --disorder major needs to "
       "choose among alternatives (--disorder all writes every site)\n"},
  };
  for (const Case& c : cases) {
    const std::string input =
        "data_x\n_cell_length_a 6 _cell_length_b 7 _cell_length_c 8\n"
        "_cell_angle_alpha 90 _cell_angle_beta 90 _cell_angle_gamma 90\n"
        "loop_ _atom_site_label _atom_site_type_symbol _atom_site_fract_x _atom_site_fract_y _atom_site_fract_z\n"
        "_atom_site_occupancy _atom_site_disorder_assembly _atom_site_disorder_group\n"
        "O1 O 0.1 0.2 0.3 1 . .\n"
        "C1 C 0.25 0.2 0.3 1(0) . .\n"
        "C2B C 0.35 0.23 0.40 ? A 2\n" +
        std::string(c.columns) + "\n";
    const RunResult single = testing::run_with({{"atom.cif", input}});
    EXPECT_EQ(single.status, 0) << c.columns;
    EXPECT_EQ(single.err, "") << c.columns;
    EXPECT_EQ(run_batch({{"in.cif", input}}, "in.cif").files.at("in.at.dat"), *single.file("at.dat")) << c.columns;
    const BatchRun major = run_batch({{"in.cif", input}}, "--fill-cell in.cif");
    EXPECT_EQ(major.result.status, 1) << c.columns;
    EXPECT_EQ(major.result.err, std::string(c.err) + "0 converted, 1 failed\n") << c.columns;
  }
}

TEST(Disorder, OptionsGivenWronglyAreUsageErrors) {
  const Files inputs = {{"in.cif", disordered("two_parts")}};
  struct Case {
    const char* arguments;
    const char* error;
  } cases[] = {
      {"--disorder most in.cif", "--disorder takes 'all' or 'major', not 'most'"},
      {"--fill-cell --min-distance -1 in.cif", "--min-distance takes a distance in angstroms from 0 to 3, not '-1'"},
      {"--fill-cell --min-distance 3.5 in.cif", "--min-distance takes a distance in angstroms from 0 to 3, not '3.5'"},
      {"--fill-cell --min-distance nan in.cif", "--min-distance takes a distance in angstroms from 0 to 3, not 'nan'"},
      {"--min-distance 0.5 in.cif",
       "--min-distance checks what --disorder major writes (the default with --fill-cell), not --disorder all"},
      {"--fill-cell --disorder all --min-distance 0.5 in.cif",
       "--min-distance checks what --disorder major writes (the default with --fill-cell), not --disorder all"},
  };
  for (const Case& c : cases) {
    const BatchRun run = run_batch(inputs, c.arguments);
    EXPECT_EQ(run.result.status, 2) << c.arguments;
    EXPECT_EQ(run.result.err, "cif2at-batch: " + std::string(c.error) + "\n" + kUsage) << c.arguments;
    EXPECT_EQ(run.files, inputs) << c.arguments;
  }
}

}  // namespace
}  // namespace cif2at
