// Runs of the real program where the file system refuses a file. The tests run
// as root, who may read and write any file whatever its permissions, so the
// faults are ones that hold for root too: a directory where a file should be,
// a device that is always full, a FIFO that never ends or is never read, a
// working directory that no longer exists, a directory flagged immutable, a
// limit on the size of files, the standard descriptors closed.

#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "test_support.hpp"

namespace cif2at {
namespace {

namespace fs = std::filesystem;
using testing::fixture;
using testing::RunResult;
using testing::WorkDir;

using Files = std::map<std::string, std::string>;

// Marks at.dat so that each test can see whether the run replaced it.
const std::string kOldOutput = "an earlier at.dat\n";

// run.files lists the regular files afterwards. So a file created, removed or changed by the run
// fails the comparison as well.
void expect_failure(const RunResult& run, const std::string& err, const Files& files, const char* name) {
  EXPECT_EQ(run.status, 2) << name;
  EXPECT_EQ(run.out, "") << name;
  EXPECT_EQ(run.err, err) << name;
  EXPECT_EQ(run.files, files) << name;  // the regular files the directory holds afterwards
}

TEST(FileFaults, EachNamesTheFileAndLeavesAtDatAsFarAsTheRunGot) {
  const std::string cif = fixture("zns_example.cif");
  // Gives a fault that puts a directory where the file of that name should be.
  const auto directory = [](const char* name) {
    return [=](const WorkDir& dir) { fs::create_directory(dir.path() / name); };
  };
  struct Case {
    const char* name;
    Files files;
    std::function<void(const WorkDir&)> fault;
    std::string before;  // shell commands run in the directory just before the program
    std::string err;
    Files after;
  } cases[] = {
      {"atom.cif is a directory",
       {{"at.dat", kOldOutput}},
       directory("atom.cif"),
       "",
       "cif2at: atom.cif: cannot read: Is a directory\n",
       {{"at.dat", kOldOutput}}},
      {"zelkor.dat is a directory",
       {{"atom.cif", cif}, {"at.dat", kOldOutput}},
       directory("zelkor.dat"),
       "",
       "cif2at: zelkor.dat: cannot read: Is a directory\n",
       {{"atom.cif", cif}, {"at.dat", kOldOutput}}},
      {"at.dat is a directory",
       {{"atom.cif", cif}},
       directory("at.dat"),
       "",
       "cif2at: at.dat: cannot open for writing: Is a directory\n",
       {{"atom.cif", cif}}},
      {"at.dat is a link to a full device",
       {{"atom.cif", cif}},
       [](const WorkDir& dir) { fs::create_symlink("/dev/full", dir.path() / "at.dat"); },
       "",
       "cif2at: at.dat: cannot write: No space left on device\n",
       {{"atom.cif", cif}, {"zelkor.dat", ""}}},
      {"the working directory is removed",
       {},
       nullptr,
       "rmdir \"$PWD\"",
       "cif2at: atom.cif: cannot create: No such file or directory\n",
       {}},
  };
  // For the full-device link, zelkor.dat is created before the write fails. at.dat is missing from
  // the list because a symlink is not a regular file. The removed-directory case has no fault: its
  // shell command removes the directory just before the program starts.
  for (const Case& c : cases) {
    const WorkDir dir;
    for (const auto& [name, text] : c.files) dir.write(name, text);
    if (c.fault) c.fault(dir);
    expect_failure(dir.run({}, c.before), c.err, c.after, c.name);
  }
  // Writing through the /dev/full link must leave at.dat a symlink to the same target, not a
  // regular file put in its place.
  const WorkDir dir;  // a link stays a link, to the same place
  fs::create_symlink("/dev/full", dir.path() / "at.dat");
  dir.write("atom.cif", cif);
  dir.run();
  EXPECT_EQ(fs::read_symlink(dir.path() / "at.dat"), "/dev/full");
}

TEST(FileFaults, SpecialFilesAreRefusedAtOnceOrWrittenAsDevices) {
  const std::string cif = fixture("zns_example.cif");
  // ASSERT_EQ stops the lambda if the FIFO cannot be made, so a case never runs with a missing
  // fault.
  const auto fifo = [](const char* name) {
    return [=](const WorkDir& dir) { ASSERT_EQ(::mkfifo((dir.path() / name).c_str(), 0644), 0); };
  };
  const auto link = [](const char* name, const char* target) {
    return [=](const WorkDir& dir) { fs::create_symlink(target, dir.path() / name); };
  };
  struct Case {
    const char* name;
    Files files;
    std::function<void(const WorkDir&)> fault;
    std::string err;
    Files after;
  } cases[] = {
      {"atom.cif is a FIFO no program writes",
       {{"at.dat", kOldOutput}},
       fifo("atom.cif"),
       "cif2at: atom.cif: not a regular file but a FIFO\n",
       {{"at.dat", kOldOutput}}},
      {"atom.cif is /dev/zero",
       {{"at.dat", kOldOutput}},
       link("atom.cif", "/dev/zero"),
       "cif2at: atom.cif: not a regular file but a character device\n",
       {{"at.dat", kOldOutput}}},
      {"zelkor.dat is a FIFO",
       {{"atom.cif", cif}, {"at.dat", kOldOutput}},
       fifo("zelkor.dat"),
       "cif2at: zelkor.dat: not a regular file but a FIFO\n",
       {{"atom.cif", cif}, {"at.dat", kOldOutput}}},
      {"zelkor.dat is /dev/zero",
       {{"atom.cif", cif}, {"at.dat", kOldOutput}},
       link("zelkor.dat", "/dev/zero"),
       "cif2at: zelkor.dat: not a regular file but a character device\n",
       {{"atom.cif", cif}, {"at.dat", kOldOutput}}},
      {"at.dat is a FIFO no program reads",
       {{"atom.cif", cif}},
       fifo("at.dat"),
       "cif2at: at.dat: cannot open for writing: a FIFO that no program reads\n",
       {{"atom.cif", cif}}},
  };
  // A FIFO no program writes blocks the reader when opened, and /dev/zero never ends. So these
  // inputs must be refused by their type, and each test would hang if they were read.
  for (const Case& c : cases) {
    const WorkDir dir;
    for (const auto& [name, text] : c.files) dir.write(name, text);
    c.fault(dir);
    expect_failure(dir.run(), c.err, c.after, c.name);
  }
  // /dev/null takes the lines and discards them, so the run succeeds. at.dat, a symlink, is absent
  // from the regular files listed.
  const WorkDir dir;  // a device takes the lines as a file would
  dir.write("atom.cif", cif);
  fs::create_symlink("/dev/null", dir.path() / "at.dat");
  const RunResult run = dir.run();
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.files, (Files{{"atom.cif", cif}, {"zelkor.dat", ""}}));
}

TEST(FileFaults, AnAtDatThatIsAnInputIsRefusedBeforeAnythingIsWritten) {
  const std::string cif = fixture("zns_example.cif");
  const std::string control = "    1 1.00 1.00 1.00\n";
  const auto symlink = [](const char* target) {
    return [=](const WorkDir& dir) { fs::create_symlink(target, dir.path() / "at.dat"); };
  };
  // Each refusal ends in this text: at.dat is found to be an input before any record is written.
  const std::string refused = ", which it would replace; nothing written\n";
  struct Case {
    const char* name;
    std::function<void(const WorkDir&)> link;
    std::string err;
  } cases[] = {
      {"a link to atom.cif", symlink("atom.cif"),
       "cif2at: at.dat: the same file as atom.cif (through a link)" + refused},
      {"a link to zelkor.dat", symlink("zelkor.dat"),
       "cif2at: at.dat: the same file as zelkor.dat (through a link)" + refused},
      {"a link to a link to atom.cif through a linked folder",
       [](const WorkDir& dir) {
         // at.dat leads to cif, cif to here/atom.cif, and here to the directory itself. So
         // atom.cif is reached only after three links are followed.
         fs::create_directory_symlink(".", dir.path() / "here");
         fs::create_symlink("here/atom.cif", dir.path() / "cif");
         fs::create_symlink("cif", dir.path() / "at.dat");
       },
       "cif2at: at.dat: the same file as atom.cif (through a link)" + refused},
      {"a hard link to atom.cif",
       [](const WorkDir& dir) { fs::create_hard_link(dir.path() / "atom.cif", dir.path() / "at.dat"); },
       "cif2at: at.dat: the same file as atom.cif (through a link)" + refused},
  };
  // After each refusal, both inputs must hold exactly what they held before the run.
  for (const Case& c : cases) {
    const WorkDir dir;
    dir.write("atom.cif", cif);
    dir.write("zelkor.dat", control);
    c.link(dir);
    const RunResult run = dir.run();
    EXPECT_EQ(run.status, 2) << c.name;
    EXPECT_EQ(run.err, c.err) << c.name;
    EXPECT_EQ(testing::read_file(dir.path() / "atom.cif"), cif) << c.name;
    EXPECT_EQ(testing::read_file(dir.path() / "zelkor.dat"), control) << c.name;
  }
  // A link to another file is written through, as a user may keep at.dat elsewhere on purpose.
  const WorkDir dir;
  dir.write("atom.cif", cif);
  dir.write("kept/structure.dat", kOldOutput);
  fs::create_symlink("kept/structure.dat", dir.path() / "at.dat");
  const RunResult run = dir.run();
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(fs::is_symlink(dir.path() / "at.dat"));
  // The target file beyond the link gets the full expected output, in place of its old contents.
  EXPECT_EQ(testing::read_file(dir.path() / "kept/structure.dat"), fixture("expected/zns_example.at.dat"));
}

TEST(FileFaults, ClosedStandardDescriptorsAreNeverGivenToFiles) {
  // Atom.cif is opened first, at.dat second: with 0 and 2 closed, at.dat would get 2.
  const std::string fails_after_the_cell =
      "data_x\n_cell_length_a 3.998 _cell_length_b 3.998 _cell_length_c 13.451\n"
      "_cell_angle_alpha 90 _cell_angle_beta 90 _cell_angle_gamma 120\n"
      "loop_ _atom_site_label _atom_site_fract_x _atom_site_fract_y _atom_site_fract_z\nZn1 0 0\n";
  // The fixture above fails after the cell, on a row with too few values. The run has opened
  // at.dat by then and written the cell line into it.
  const std::string cell_line = " 3.9980    3.9980   13.4510    90.0000   90.0000  120.0000\n";
  struct Case {
    const char* closed;
    std::string cif;
    int status;
    std::string at_dat;
  } cases[] = {
      {"0<&- 2>&-", fails_after_the_cell, 1, cell_line},
      {"2>&-", fails_after_the_cell, 1, cell_line},
      {"0<&- 1>&- 2>&-", fails_after_the_cell, 1, cell_line},
      {"0<&- 1>&- 2>&-", fixture("zns_example.cif"), 0, fixture("expected/zns_example.at.dat")},
  };
  // If at.dat were given descriptor 2, the error message would land in it and at.dat would no
  // longer equal the cell line. With 1 also closed, a good run must still give the full output.
  for (const Case& c : cases) {
    const WorkDir dir;
    dir.write("atom.cif", c.cif);
    const RunResult run = dir.run_program(CIF2AT_BINARY, "", "", c.closed);
    EXPECT_EQ(run.status, c.status) << c.closed;
    EXPECT_EQ(run.files, (Files{{"atom.cif", c.cif}, {"at.dat", c.at_dat}, {"zelkor.dat", ""}})) << c.closed;
  }
}

// An immutable directory refuses new entries even to root. Each case lacks a different file, so
// that file's creation is the one that fails. The existing files must stay as they were.
TEST(FileFaults, AFileThatMustBeCreatedWhereNoneCanBe) {
  const std::string cif = fixture("zns_example.cif");
  struct Case {
    const char* name;
    Files files;
    std::string err;
  } cases[] = {
      {"no at.dat",
       {{"atom.cif", cif}, {"zelkor.dat", ""}},
       "cif2at: at.dat: cannot open for writing: Operation not permitted\n"},
      {"no zelkor.dat",
       {{"atom.cif", cif}, {"at.dat", kOldOutput}},
       "cif2at: zelkor.dat: cannot create: Operation not permitted\n"},
  };
  for (const Case& c : cases) {
    const WorkDir dir;
    for (const auto& [name, text] : c.files) dir.write(name, text);
    const testing::ImmutableDirectory immutable(dir.path());
    // The test is skipped, not failed, where the flag cannot be set on the directory.
    if (!immutable.set()) GTEST_SKIP() << "the file system of " << dir.path() << " has no immutable flag";
    expect_failure(dir.run(), c.err, c.files, c.name);
  }
}

// Lowers the limit on the size of the files this process and its children
// write, for its lifetime. Going over it fails the write with EFBIG instead
// of raising SIGXFSZ, which is ignored meanwhile.
class FileSizeLimit {
 public:
  // std::signal returns the handler in place, saved for the destructor. SIGXFSZ is ignored before
  // the limit is lowered, so no write can be killed in between.
  explicit FileSizeLimit(rlim_t bytes) : old_signal_(std::signal(SIGXFSZ, SIG_IGN)) {
    ::getrlimit(RLIMIT_FSIZE, &old_limit_);
    // Copying the old limits keeps the hard limit and lowers only the soft one, which needs no
    // privilege.
    rlimit limit = old_limit_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  // The limit is restored before the handler, so SIGXFSZ is never raised again while it is still
  // ignored.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_limit_);
    std::signal(SIGXFSZ, old_signal_);
  }
  // A copy would restore the limit and the handler twice.
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  // The soft and hard limits in force before this object lowered them.
  rlimit old_limit_{};
  // The SIGXFSZ handler in force before, restored last.
  void (*old_signal_)(int);
};

TEST(FileFaults, AWriteThatFailsHalfWayLeavesTheLinesWrittenWhole) {
  const Files files = {{"atom.cif", fixture("shelxl.cif")}, {"zelkor.dat", "    1 1.00 1.00 1.00\n"}};
  // A run without the limit gives the whole at.dat, for comparison.
  const std::string full = *testing::run_with(files).file("at.dat");
  constexpr std::size_t kLimit = 512;
  // The output must exceed the limit, or the write would never fail.
  ASSERT_GT(full.size(), kLimit);
  // rfind searches back from index 511, the last byte within 512. If the last newline there sits
  // at index 479, whole_lines is the first 480 bytes.
  const std::string whole_lines = full.substr(0, full.rfind('\n', kLimit - 1) + 1);

  const WorkDir dir;
  for (const auto& [name, text] : files) dir.write(name, text);
  dir.write("at.dat", kOldOutput);
  RunResult run;
  {
    // The limit is scoped to the block. The child inherits it, and the test process gets its own
    // limit back before comparing files.
    const FileSizeLimit limit(kLimit);
    run = dir.run();
  }
  Files after = files;
  // at.dat must end after its last whole line, never with the start of a line that would still fit
  // within 512 bytes.
  after["at.dat"] = whole_lines;
  expect_failure(run, "cif2at: at.dat: cannot write: File too large\n", after, "over the size limit");
}

}  // namespace
}  // namespace cif2at
