// Runs of the real cif2at-batch in the surroundings a hostile tester makes:
// standard streams closed, FIFOs, devices and huge files for inputs, a limit
// on threads, an output directory that cannot be written, a signal in the
// middle of a batch, and the temporary files of batches that were killed.

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "batch/convert_file.hpp"
#include "test_support.hpp"

namespace cif2at {
namespace {

namespace fs = std::filesystem;
using testing::files_below;
using testing::fixture;
using testing::RunResult;
using testing::WorkDir;
using Files = std::map<std::string, std::string>;

const std::string kRowCutShort =
    "data_x\n_cell_length_a 3.998 _cell_length_b 3.998 _cell_length_c 13.451\n"
    "_cell_angle_alpha 90 _cell_angle_beta 90 _cell_angle_gamma 120\n"
    "loop_ _atom_site_label _atom_site_fract_x _atom_site_fract_y _atom_site_fract_z\nZn1 0 0\n";

RunResult run_batch(const WorkDir& dir, const std::string& arguments, const std::string& before = {},
                    const std::string& redirections = {}) {
  return dir.run_program(CIF2AT_BATCH_BINARY, arguments, before, redirections);
}

// Good and bad inputs in turn, and the outputs the good ones give in out/.
struct MixedInputs {
  Files inputs;
  Files outputs;
  std::string err;  // the diagnostics and the summary
};

MixedInputs mixed_inputs(int count) {
  MixedInputs mixed;
  const std::string good = fixture("zns_example.cif");
  int failed = 0;
  for (int i = 0; i < count; ++i) {
    const std::string name = "n" + std::to_string(1000 + i);
    const std::string path = "in/" + name + ".cif";
    switch (i % 4) {
      case 1:
        mixed.inputs[path] = "data_x\n";
        mixed.err += "cif2at-batch: " + path + ": no _cell_length_a found\n";
        ++failed;
        break;
      case 3:
        mixed.inputs[path] = kRowCutShort;  // fails after the cell line
        mixed.err += "cif2at-batch: " + path +
                     ":5: the atom-site loop ends inside the row of atom 'Zn1': " + "expected 4 values, found 3\n";
        ++failed;
        break;
      default:
        mixed.inputs[path] = good;
        mixed.outputs["out/" + name + ".at.dat"] = fixture("expected/zns_example.at.dat");
    }
  }
  mixed.err += std::to_string(count - failed) + " converted, " + std::to_string(failed) + " failed\n";
  return mixed;
}

TEST(BatchFaults, ClosedStandardStreamsAreNeverGivenToOutputs) {
  // A diagnostic written while an output holds descriptor 2 would go into it:
  // many failures among many outputs, new and replaced, give it the chance.
  const MixedInputs mixed = mixed_inputs(1000);
  for (const char* closed : {"2>&-", "0<&- 1>&- 2>&-"}) {
    const WorkDir dir;
    dir.write(mixed.inputs);
    fs::create_directory(dir.path() / "out");
    Files expected = mixed.inputs;
    expected.insert(mixed.outputs.begin(), mixed.outputs.end());
    for (const char* outputs : {"new", "replaced"}) {
      const RunResult run = run_batch(dir, "--jobs 8 --out out in", {}, closed);
      EXPECT_EQ(run.status, 1) << closed << ", " << outputs;
      EXPECT_EQ(files_below(dir.path()), expected) << closed << ", " << outputs;  // each output whole
    }
  }
}

TEST(BatchFaults, FifosAndDevicesAreRefusedAtOnce) {
  const Files inputs = {{"in/a.cif", fixture("zns_example.cif")}};
  struct Case {
    const char* name;
    std::string before;
    std::string arguments;
    int status;
    std::string err;
    Files outputs;
  } cases[] = {
      {"--control a FIFO",
       "mkfifo ctl",
       "--control ctl in",
       2,
       "cif2at-batch: ctl: not a regular file but a FIFO\n",
       {}},
      {"--control /dev/zero",
       "true",
       "--control /dev/zero in",
       2,
       "cif2at-batch: /dev/zero: not a regular file but a character device\n",
       {}},
      {"a PATH that is a FIFO",
       "mkfifo f.cif",
       "in f.cif",
       2,
       "cif2at-batch: f.cif: not a regular file or a directory\n",
       {}},
      {"a FIFO and a device in a searched directory, passed over", "mkfifo in/f.cif && ln -s /dev/zero in/z.cif", "in",
       0, "1 converted, 0 failed\n", Files{{"in/a.at.dat", fixture("expected/zns_example.at.dat")}}},
  };
  for (const Case& c : cases) {
    const WorkDir dir;
    dir.write(inputs);
    const RunResult run = run_batch(dir, c.arguments, c.before);
    EXPECT_EQ(run.status, c.status) << c.name;
    EXPECT_EQ(run.err, c.err) << c.name;
    Files expected = inputs;
    expected.insert(c.outputs.begin(), c.outputs.end());
    EXPECT_EQ(files_below(dir.path()), expected) << c.name;
  }
}

TEST(BatchFaults, AnInputReplacedByAFifoAfterTheSearchIsRefusedAtOnce) {
  const WorkDir dir;
  const fs::path fifo = dir.path() / "x.cif";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  ::alarm(20);  // a conversion that waits for a writer of the FIFO ends the test
  const JobOutcome outcome = convert_job({fifo, dir.path() / "x.at.dat"}, BatchConversion{});
  ::alarm(0);
  ASSERT_EQ(outcome.failures.size(), 1u);
  EXPECT_EQ(describe(outcome.failures[0], "cif2at-batch"),
            "cif2at-batch: " + fifo.string() + ": not a regular file but a FIFO");
  EXPECT_FALSE(fs::exists(dir.path() / "x.at.dat"));
}

TEST(BatchFaults, HugeInputsAreRefusedOrConvertedInLittleMemory) {
  const WorkDir dir;
  dir.write({{"in/a.cif", fixture("zns_example.cif")}, {"tail", "\n;\n" + fixture("zns_example.cif")}});
  fs::create_directory(dir.path() / "out");
  // Made beside the working directory, whose files are read back after the run.
  const std::string before =
      "truncate -s 2G ../zeros.cif && printf 'data_x\\n;\\n' >../field.cif && truncate -s +256M ../field.cif && "
      "cat tail >>../field.cif && head -c 64M /dev/zero | tr '\\0' x >../long.cif";
  const RunResult run = run_batch(dir, "--jobs 2 --out out in ../zeros.cif ../field.cif ../long.cif", before);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "cif2at-batch: ../zeros.cif:1: a NUL byte: the file is not ASCII or UTF-8 text\n"
            "cif2at-batch: ../long.cif:1: a line longer than the limit of 1048576 bytes\n"
            "2 converted, 2 failed\n");
  EXPECT_EQ(testing::read_file(dir.path() / "out/field.at.dat"), fixture("expected/zns_example.at.dat"));
  if (!testing::kSanitized) {
    EXPECT_LT(run.peak_kb, testing::kMostMemoryKb);
  }
}

TEST(BatchFaults, ThreadsThatCannotBeStartedAreDoneWithout) {
  // A limit on processes binds root only in name: the batch runs as a user of its own.
  const std::string user = std::to_string(60000 + ::getpid() % 5000);
  const MixedInputs mixed = mixed_inputs(40);
  for (const char* most_threads : {"1", "3"}) {  // the batch's own thread and then none, or two workers
    const WorkDir dir;
    dir.write(mixed.inputs);
    fs::create_directory(dir.path() / "out");
    // Leak checking at the end of a sanitizer build needs a thread of its own.
    const RunResult run = dir.run_program(
        "prlimit",
        std::string("--nproc=") + most_threads + " env ASAN_OPTIONS=detect_leaks=0 setpriv --reuid=" + user +
            " --regid=" + user + " --clear-groups '" CIF2AT_BATCH_BINARY "' --jobs 64 --out out in",
        "chown -R " + user + ":" + user + " . && chmod 711 ..");
    EXPECT_EQ(run.status, 1) << most_threads;
    EXPECT_EQ(run.err, mixed.err) << most_threads;
    Files expected = mixed.inputs;
    expected.insert(mixed.outputs.begin(), mixed.outputs.end());
    EXPECT_EQ(files_below(dir.path()), expected) << most_threads;
  }
}

TEST(BatchFaults, AnOutputDirectoryThatCannotBeWrittenStopsTheBatchBeforeAnyWork) {
  const std::string good = fixture("zns_example.cif");
  struct Case {
    const char* name;
    Files files;
    const char* immutable;
    std::string arguments;
    std::string err;
  } cases[] = {
      {"--out",
       {{"in/a.cif", good}, {"out/keep", ""}},
       "out",
       "--out out in",
       "cif2at-batch: out: cannot write in this directory: Operation not permitted\n"},
      {"beside the inputs",
       {{"in/a.cif", good}, {"in/sub/b.cif", good}},
       "in/sub",
       "in",
       "cif2at-batch: in/sub: cannot write in this directory: Operation not permitted\n"},
      {"a folder of --out",
       {{"in/a.cif", good}, {"in/sub/b.cif", good}, {"out/sub/keep", ""}},
       "out/sub",
       "--out out in",
       "cif2at-batch: out/sub: cannot write in this directory: Operation not permitted\n"},
      {"--out, where a folder is still to be made",
       {{"in/sub/b.cif", good}, {"out/keep", ""}},
       "out",
       "--out out in",
       "cif2at-batch: out: cannot write in this directory: Operation not permitted\n"},
  };
  for (const Case& c : cases) {
    const WorkDir dir;
    dir.write(c.files);
    const testing::ImmutableDirectory immutable(dir.path() / c.immutable);
    if (!immutable.set()) GTEST_SKIP() << "the file system of " << dir.path() << " has no immutable flag";
    const RunResult run = run_batch(dir, c.arguments);
    EXPECT_EQ(run.status, 2) << c.name;
    EXPECT_EQ(run.err, c.err) << c.name;
    EXPECT_EQ(files_below(dir.path()), c.files) << c.name;
  }
}

// Starts cif2at-batch in `directory` with its standard error going to `err`.
pid_t start_batch(const fs::path& directory, std::vector<std::string> arguments, const fs::path& err) {
  arguments.insert(arguments.begin(), CIF2AT_BATCH_BINARY);
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    const int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::dup2(fd, STDERR_FILENO) < 0 || ::chdir(directory.c_str()) != 0) ::_exit(126);
    ::signal(SIGINT, SIG_DFL);  // ignored when inherited so, as by a shell for a job in the background
    ::signal(SIGTERM, SIG_DFL);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  return child;
}

// The exit status of `child`, or -1 when it has not ended within a minute (it is then killed).
int wait_at_most_a_minute(pid_t child) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  int status = 0;
  while (::waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The summary after a signal: "N converted, M failed, S stopped, K not started".
struct Summary {
  std::size_t converted = 0, failed = 0, stopped = 0, not_started = 0;
};

std::optional<Summary> summary_of(const std::string& text) {
  Summary s;
  const int read = std::sscanf(text.c_str(), "%zu converted, %zu failed, %zu stopped, %zu not started\n", &s.converted,
                               &s.failed, &s.stopped, &s.not_started);
  if (read != 4 || text != std::to_string(s.converted) + " converted, " + std::to_string(s.failed) + " failed, " +
                               std::to_string(s.stopped) + " stopped, " + std::to_string(s.not_started) +
                               " not started\n") {
    return std::nullopt;
  }
  return s;
}

TEST(BatchFaults, ASignalStopsTheRunningConversionsAndStartsNoOther) {
  // Each input begins with a text field of 8 MB of zeros (in no space on the
  // disk), so that a conversion takes a few milliseconds.
  constexpr int kInputs = 200;
  const std::string expected = fixture("expected/zns_example.at.dat");
  const std::string older = "an older output\n";
  for (const int signal : {SIGINT, SIGTERM}) {
    const bool replacing = signal == SIGINT;  // older outputs are replaced through temporary files
    const WorkDir dir;
    fs::create_directories(dir.path() / "in");
    fs::create_directories(dir.path() / "out");
    for (int i = 0; i < kInputs; ++i) {
      const std::string name = "s" + std::to_string(1000 + i);
      const fs::path input = dir.path() / "in" / (name + ".cif");
      testing::write_file(input, "data_slow\n;\n");
      fs::resize_file(input, 8 << 20);
      std::ofstream(input, std::ios::app) << "\n;\n" << fixture("zns_example.cif");
      if (replacing) testing::write_file(dir.path() / "out" / (name + ".at.dat"), older);
    }
    const fs::path err = dir.path().parent_path() / "batch-stderr";
    const pid_t batch = start_batch(dir.path(), {"--jobs", "2", "--out", "out", "in"}, err);
    // Once the first output is written, the batch is well under way.
    const auto new_output = [&] {
      for (const auto& entry : fs::directory_iterator(dir.path() / "out")) {
        if (fs::file_size(entry.path()) == expected.size()) return true;
      }
      return false;
    };
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!new_output() && std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ::kill(batch, signal);
    EXPECT_EQ(wait_at_most_a_minute(batch), 128 + signal) << signal;

    const std::string text = testing::read_file(err);
    const std::optional<Summary> summary = summary_of(text);
    ASSERT_TRUE(summary) << text;
    EXPECT_EQ(summary->failed, 0u) << text;
    EXPECT_LE(summary->stopped, 2u) << text;  // at most one a thread
    EXPECT_EQ(summary->converted + summary->stopped + summary->not_started, static_cast<std::size_t>(kInputs)) << text;
    EXPECT_GT(summary->not_started, 0u) << text;
    std::size_t new_outputs = 0, older_outputs = 0;
    for (const auto& entry : fs::directory_iterator(dir.path() / "out")) {
      const std::string name = entry.path().filename().string();
      EXPECT_NE(name[0], '.') << name << ": a temporary file left behind";
      const std::string output = testing::read_file(entry.path());
      if (output == expected) ++new_outputs;
      if (output == older) ++older_outputs;
    }
    EXPECT_EQ(new_outputs, summary->converted);
    EXPECT_EQ(older_outputs, replacing ? summary->not_started + summary->stopped : 0);
  }
}

// Appends to `path` as fast as it can in a child process, until it is killed
// or the file holds `most` bytes: blocks of one item each, which a search of
// every block reads as they come, well below the speed of the appending.
pid_t keep_appending(const fs::path& path, std::size_t most) {
  std::string chunk;
  for (int i = 0; chunk.size() < (1u << 20); ++i) chunk += "data_b" + std::to_string(i) + "\n_x 1\n";
  const pid_t child = ::fork();
  if (child == 0) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
    for (std::size_t size = 0; fd >= 0 && size < most; size += chunk.size()) {
      if (::write(fd, chunk.data(), chunk.size()) != static_cast<ssize_t>(chunk.size())) break;
    }
    ::_exit(0);
  }
  return child;
}

TEST(BatchFaults, ASignalStopsTheReadingOfAnInputThatKeepsGrowing) {
  const WorkDir dir;
  dir.write("older.at.dat", "an older output\n");
  dir.write("growing.cif", "");
  const fs::path input = dir.path() / "growing.cif";
  const pid_t writer = keep_appending(input, std::size_t{512} << 20);
  while (fs::file_size(input) < (32u << 20)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const fs::path err = dir.path().parent_path() / "batch-stderr";
  const pid_t batch = start_batch(dir.path(), {"--all-blocks", "growing.cif"}, err);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  int status = 0;
  ASSERT_EQ(::waitpid(batch, &status, WNOHANG), 0) << "the batch ended before the signal: " << testing::read_file(err);
  ::kill(batch, SIGTERM);
  const auto signalled = std::chrono::steady_clock::now();
  const int exit_status = wait_at_most_a_minute(batch);
  const auto took = std::chrono::steady_clock::now() - signalled;
  ::kill(writer, SIGKILL);
  ::waitpid(writer, nullptr, 0);
  EXPECT_EQ(exit_status, 128 + SIGTERM);
  EXPECT_LT(took, std::chrono::seconds(2));
  EXPECT_EQ(testing::read_file(err), "0 converted, 0 failed, 1 stopped, 0 not started\n");
  fs::remove(input);
  EXPECT_EQ(files_below(dir.path()), (Files{{"older.at.dat", "an older output\n"}}));
}

TEST(BatchFaults, AnOutputNamedLikeATemporaryFileIsKeptByALaterRun) {
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  const std::string name = ".y.at.dat." + std::to_string(gone);
  const WorkDir dir;
  dir.write("d/" + name + ".cif", fixture("zns_example.cif"));
  dir.write("d/other.cif", fixture("zns_example.cif"));
  EXPECT_EQ(run_batch(dir, "-q d/" + name + ".cif").status, 0);
  ASSERT_TRUE(fs::exists(dir.path() / "d" / (name + ".at.dat")));
  // A later run in that folder, for another input, clears it of the temporary files of batches killed.
  EXPECT_EQ(run_batch(dir, "-q d/other.cif").status, 0);
  EXPECT_TRUE(fs::exists(dir.path() / "d" / (name + ".at.dat")));
}

TEST(BatchFaults, TemporaryFilesOfKilledBatchesAreRemovedByTheNextOne) {
  const pid_t gone = ::fork();  // a process that has ended
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  const std::string dead = std::to_string(gone);
  const std::string alive = std::to_string(::getpid());
  const std::string good = fixture("zns_example.cif");
  const std::string output = fixture("expected/zns_example.at.dat");
  for (const char* out : {"out", "in"}) {
    const std::string at = std::string(out) + "/";
    const Files kept = {
        {"in/a.cif", good},
        {at + ".a.at.dat." + alive + ".Xy12Zq.part", "a batch still running writes this\n"},
        {at + ".a.at.dat.Xy12Zq.part", "a name without the writer's process\n"},
        {at + "notes." + dead + ".Xy12Zq.part", "not a temporary output\n"},
        {at + ".a.at.dat." + dead + ".Xy12Zq", "no mark: an output, of an input named so\n"},
        {at + ".a.at.dat." + dead + ".at.dat", "an output of an input named .a.at.dat.<pid>.cif\n"},
        {at + ".a.at.dat." + dead + ".Xy.2Z.part", "no letters of mkstemps\n"},
    };
    const Files stale = {
        {at + ".a.at.dat." + dead + ".Xy12Zq.part", "part of an output\n"},
        {at + ".other.at.dat." + dead + ".abc123.part", "part of another output\n"},
    };
    const WorkDir dir;
    dir.write(kept);
    dir.write(stale);
    const RunResult run = run_batch(dir, std::string(out) == "out" ? "--out out in" : "in");
    EXPECT_EQ(run.status, 0) << out;
    EXPECT_EQ(run.err, "1 converted, 0 failed\n") << out;
    Files expected = kept;
    expected[at + "a.at.dat"] = output;
    EXPECT_EQ(files_below(dir.path()), expected) << out;
  }
}

}  // namespace
}  // namespace cif2at
