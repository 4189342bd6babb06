/*
 * Tests how the batch names its outputs and finds its inputs: output_name and block_output build
 * file names, collect_inputs expands each PATH into BatchInputs, and plan_jobs places each output.
 * The InputTree fixture writes files under a fresh WorkDir, passes absolute paths to
 * collect_inputs, and reads results back relative to that directory, so expectations do not depend
 * on where the directory lives.
 */
#include "batch/batch_inputs.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cif2at/failure.hpp"
#include "test_support.hpp"

namespace cif2at {
namespace {

namespace fs = std::filesystem;

TEST(BatchInputs, OutputNameDropsTheCifEndingInAnyCase) {
  struct Case {
    const char* input;
    const char* output;
  } cases[] = {
      {"x.cif", "x.at.dat"},     {"dir/x.CIF", "x.at.dat"},     {"x.Cif", "x.at.dat"},
      {"a.b.cif", "a.b.at.dat"}, {"x.cif.cif", "x.cif.at.dat"}, {"x.txt", "x.txt.at.dat"},
      {"xcif", "xcif.at.dat"},   {".cif", ".at.dat"},           {"atom.cif", "atom.at.dat"},
  };
  // Only a final .cif, in any case, is dropped, and so is the directory part; any other name just
  // gains .at.dat, and ".cif" alone leaves ".at.dat".
  for (const Case& c : cases) EXPECT_EQ(output_name(c.input), c.output) << c.input;
}

TEST(BatchInputs, ABlockOutputKeepsPlainCharactersOfTheBlockName) {
  struct Case {
    const char* output;
    const char* block;
    const char* block_output;
  } cases[] = {
      {"out/x.at.dat", "NaCl", "out/x.NaCl.at.dat"},    {"x.at.dat", "phase_2.b-1", "x.phase_2.b-1.at.dat"},
      {"x.at.dat", "a/b\\c d*?", "x.a_b_c_d__.at.dat"}, {"x.at.dat", "..", "x....at.dat"},
      {"x.at.dat", "Fe\xC3\xA9", "x.Fe__.at.dat"},  // each byte of a UTF-8 letter
  };
  // The block name goes before .at.dat with the directory kept; dots, dashes and underscores stay,
  // while '/', '\', blanks, '*' and '?' each become '_', so "a/b\c d*?" gives "a_b_c_d__".
  for (const Case& c : cases) EXPECT_EQ(block_output(c.output, c.block), c.block_output) << c.block;
}

// A tree of files in a fresh directory; the paths are relative to it.
class InputTree : public ::testing::Test {
 protected:
  void add(const std::string& name) {
    // Parents are made first so nested names like "d/sub/deeper/e.cif" can be added in one call.
    fs::create_directories((dir_.path() / name).parent_path());
    testing::write_file(dir_.path() / name, "data_x\n");
  }
  CollectedInputs collect_all(const std::vector<std::string>& names) {
    std::vector<std::string> paths;
    for (const std::string& name : names) paths.push_back((dir_.path() / name).string());
    return collect_inputs(paths);
  }
  // Each input found, relative to the tree.
  std::vector<std::string> collect(const std::vector<std::string>& names) {
    std::vector<std::string> found;
    for (const BatchInput& input : collect_all(names).inputs) {
      // lexically_relative works on the path text alone, so the results compare as short names.
      found.push_back(input.path.lexically_relative(dir_.path()).string());
    }
    return found;
  }

  testing::WorkDir dir_;
};

TEST_F(InputTree, DirectoriesGiveTheirCifsSortedAndFilesStandAsGiven) {
  for (const char* name : {"d/b.cif", "d/A.CIF", "d/a.cif", "d/notes.txt", "d/x.cif.bak", "d/sub/c.Cif",
                           "d/sub/deeper/e.cif", "d/sub.cif", "d/listed.cif/f.cif", "plain.txt", "z.cif"}) {
    add(name);
  }
  fs::create_directories(dir_.path() / "d/empty");
  // A link back to d would loop if followed; no "d/sub/loop/..." entry is expected.
  fs::create_directory_symlink(dir_.path() / "d", dir_.path() / "d/sub/loop");  // not followed
  fs::create_symlink(dir_.path() / "z.cif", dir_.path() / "d/link.cif");        // a file: taken

  // PATH order is kept; inside a directory, paths sort element by element, so "d/sub/..." precedes
  // "d/sub.cif". A folder named listed.cif is entered, notes.txt and x.cif.bak are skipped, and
  // plain.txt counts because it was named directly.
  EXPECT_EQ(collect({"z.cif", "d", "plain.txt"}),
            (std::vector<std::string>{"z.cif", "d/A.CIF", "d/a.cif", "d/b.cif", "d/link.cif", "d/listed.cif/f.cif",
                                      "d/sub/c.Cif", "d/sub/deeper/e.cif", "d/sub.cif", "plain.txt"}));
  EXPECT_EQ(collect({"d/empty"}), std::vector<std::string>{});

  // Each input knows its place below the PATH it was found under.
  const CollectedInputs collected = collect_all({"d/sub", "d/empty", "z.cif", "d/sub/deeper"});
  std::vector<std::string> relative;
  for (const BatchInput& input : collected.inputs) relative.push_back(input.relative.string());
  // e.cif appears twice, once below d/sub and once below d/sub/deeper, so overlapping PATHs are
  // not merged.
  EXPECT_EQ(relative, (std::vector<std::string>{"c.Cif", "deeper/e.cif", "z.cif", "e.cif"}));
  // A directory holding no CIF is listed here rather than failing the batch.
  EXPECT_EQ(collected.without_cif, std::vector<std::string>{(dir_.path() / "d/empty").string()});
}

TEST_F(InputTree, APathThatDoesNotExistIsAFileFailure) {
  add("a.cif");
  try {
    // One missing PATH throws even though a.cif exists.
    collect({"a.cif", "missing.cif"});
    FAIL() << "no failure";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.kind(), FailureKind::FileFailure);
    EXPECT_EQ(describe(failure),
              "cif2at: " + (dir_.path() / "missing.cif").string() + ": cannot open: No such file or directory");
  }
}

TEST_F(InputTree, OutputsGoBesideEachInputOrIntoTheOutputDirectoryInTheirFolders) {
  add("a/x.cif");
  add("b/y.CIF");
  add("s/one/atom.cif");
  add("s/two/atom.cif");
  add("s/two/deeper/w.cif");
  add("z.txt");
  fs::create_directory(dir_.path() / "out");
  const std::vector<BatchInput> inputs = collect_all({"a/x.cif", "b", "s", "z.txt"}).inputs;
  auto outputs = [&](const std::optional<fs::path>& out_dir) {
    std::vector<std::string> names;
    for (const BatchJob& job : plan_jobs(inputs, out_dir)) {
      names.push_back(job.output.lexically_relative(dir_.path()).string() + (job.new_directories ? " (new)" : ""));
    }
    return names;
  };
  EXPECT_EQ(outputs(std::nullopt),
            (std::vector<std::string>{"a/x.at.dat", "b/y.at.dat", "s/one/atom.at.dat", "s/two/atom.at.dat",
                                      "s/two/deeper/w.at.dat", "z.txt.at.dat"}));
  // Outputs keep their folder below the PATH, so the two atom.cif files do not collide; "(new)"
  // marks folders not yet present in out.
  EXPECT_EQ(
      outputs(dir_.path() / "out"),
      (std::vector<std::string>{"out/x.at.dat", "out/y.at.dat", "out/one/atom.at.dat (new)",
                                "out/two/atom.at.dat (new)", "out/two/deeper/w.at.dat (new)", "out/z.txt.at.dat"}));
}

}  // namespace
}  // namespace cif2at
