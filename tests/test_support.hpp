#pragma once

// Helpers shared by the tests: files in memory, and runs of the real program
// in a fresh temporary directory.

#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "cif2at/failure.hpp"
#include "cif2at/records.hpp"

namespace cif2at::testing {

// An atom site as the stages take it.
inline AtomSite site(const char* label, const char* symbol, float x, float y, float z, int species = 0) {
  AtomSite s;
  s.label = Label(label);
  s.type_symbol = Label(symbol);
  s.x = x;
  s.y = y;
  s.z = z;
  s.species = species;
  return s;
}

// The failure that `action` raises, if any.
template <class Action>
std::optional<Failure> failure_of(Action&& action) {
  try {
    action();
  } catch (const Failure& failure) {
    return failure;
  }
  return std::nullopt;
}

// The diagnostic line of that failure, or "no failure".
template <class Action>
std::string diagnostic_of(Action&& action) {
  const std::optional<Failure> failure = failure_of(action);
  return failure ? describe(*failure) : "no failure";
}

// The "at.dat" of the bundled example, four sites of ZnSe in a hexagonal cell.
inline constexpr const char* kExampleAtDat =
    " 3.9980    3.9980   13.4510    90.0000   90.0000  120.0000\n"
    "   1    0.12500   0.25000   0.00000    Zn1  Zn2+\n"
    "   1    0.62500   0.75000   0.50000    Zn2  Zn2+\n"
    "   2    0.12500   0.25000   0.37500    Se1  Se2-\n"
    "   2    0.62500   0.75000   0.87500    Se2  Se2-\n"
    "\n"
    "    2    2    2    4\n";

// A temporary file holding `text`, open for reading and writing at its start.
class TempFile {
 public:
  explicit TempFile(std::string_view text = {});
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  std::FILE* get() const { return file_; }
  std::string contents() const;  // everything the file holds now

 private:
  std::FILE* file_;
};

std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, std::string_view text);
std::string fixture(std::string_view name);  // a file of tests/data

// The regular files a run leaves in its directory (not links), by name, and what it printed.
struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
  std::map<std::string, std::string> files;
  long peak_kb = 0;  // the most memory the program held at once (its resident set), in KiB

  std::optional<std::string> file(const std::string& name) const;
};

inline constexpr int kRunTimeout = 120;  // seconds

// The most memory a run may hold, whatever its input. Runs built with the
// address sanitizer hold more for its own purposes and are not measured.
inline constexpr long kMostMemoryKb = 64 * 1024;
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif
#else
inline constexpr bool kSanitized = false;
#endif

// A fresh working directory, removed afterwards.
class WorkDir {
 public:
  WorkDir();
  ~WorkDir();
  WorkDir(const WorkDir&) = delete;
  WorkDir& operator=(const WorkDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // Writes the file `name` ("sub/x.cif"), making the directories it needs.
  void write(const std::string& name, std::string_view text) const;
  // Writes every file of `files`, by name, as write() does.
  void write(const std::map<std::string, std::string>& files) const {
    for (const auto& [name, text] : files) write(name, text);
  }

  // Runs the program in this directory with `arguments` (a shell word list),
  // after the shell commands `before`, run in the directory too. A program
  // that runs longer than kRunTimeout is killed (status 137), so that a
  // program that hangs fails its test rather than holding up the others.
  RunResult run(const std::string& arguments = {}, const std::string& before = {}) const {
    return run_program(CIF2AT_BINARY, arguments, before);
  }
  // The same for another program; the files are those of this directory only.
  // `redirections` come after those that capture the streams ("2>&-" closes
  // standard error, whose text is then empty).
  RunResult run_program(const std::string& program, const std::string& arguments, const std::string& before = {},
                        const std::string& redirections = {}) const;

 private:
  std::filesystem::path root_;  // holds the working directory and the captured streams
  std::filesystem::path path_;
};

// Sets the immutable flag of a directory for its lifetime: no file can be
// created in it, not even by root, while its files can still be read and
// written. Not every file system has the flag: see set().
class ImmutableDirectory {
 public:
  explicit ImmutableDirectory(const std::filesystem::path& path);
  ~ImmutableDirectory();
  ImmutableDirectory(const ImmutableDirectory&) = delete;
  ImmutableDirectory& operator=(const ImmutableDirectory&) = delete;

  bool set() const { return set_; }

 private:
  bool set_flags(int flags);

  int fd_;
  int flags_ = 0;
  bool set_ = false;
};

// Every regular file below `directory`, by its path relative to it ("sub/x.cif").
std::map<std::string, std::string> files_below(const std::filesystem::path& directory);

// Runs the program in a fresh directory that holds `files`.
RunResult run_with(const std::map<std::string, std::string>& files, const std::string& arguments = {});

// What cif2at-batch did in a fresh directory: its streams and status, and
// the files it left there (the inputs among them).
struct BatchRun {
  RunResult result;
  std::map<std::string, std::string> files;
};

// Runs cif2at-batch with `arguments` in a fresh directory that holds `inputs`.
BatchRun run_batch(const std::map<std::string, std::string>& inputs, const std::string& arguments);

}  // namespace cif2at::testing
