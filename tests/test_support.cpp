/*
 * Implements the test helpers: a temporary stdio file, whole-file reads and writes, and runs of a
 * built program in a fresh directory under the system temporary path. A run goes through /bin/sh
 * under a kill timeout, captures standard output and error in files beside the working directory,
 * and collects the regular files left in it. ImmutableDirectory sets the directory's immutable
 * flag through ioctl and puts the old flags back when it is destroyed.
 */
#include "test_support.hpp"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace cif2at::testing {

namespace fs = std::filesystem;

TempFile::TempFile(std::string_view text) : file_(std::tmpfile()) {
  if (file_ == nullptr) throw std::runtime_error("tmpfile failed");
  // An empty view may hold a null pointer, which fwrite must not be given.
  if (!text.empty()) std::fwrite(text.data(), 1, text.size(), file_);
  // Rewinds so that a reader starts at the first byte written.
  std::rewind(file_);
}

TempFile::~TempFile() { std::fclose(file_); }

// Flushes pending writes, reads the whole file from its start and then restores the position, so a
// caller writing through get() continues where it was.
std::string TempFile::contents() const {
  std::fflush(file_);
  const long here = std::ftell(file_);
  std::rewind(file_);
  std::string text;
  char chunk[4096];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file_)) > 0;) text.append(chunk, n);
  std::fseek(file_, here, SEEK_SET);
  return text;
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_file(const fs::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

std::string fixture(std::string_view name) { return read_file(fs::path(CIF2AT_TEST_DATA) / name); }

std::optional<std::string> RunResult::file(const std::string& name) const {
  const auto found = files.find(name);
  if (found == files.end()) return std::nullopt;
  return found->second;
}

WorkDir::WorkDir() {
  // mkdtemp replaces the six X's in place, so it is handed the string's own mutable buffer.
  std::string pattern = (fs::temp_directory_path() / "cif2at-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
  // The program runs in root_/work, so the streams captured in root_ are never among the files it
  // leaves.
  path_ = root_ / "work";
  fs::create_directory(path_);
}

WorkDir::~WorkDir() {
  std::error_code ignored;
  // Gives the owner full rights on the working directory again first, so that remove_all can enter
  // and empty it even after a test restricted them. Errors are ignored.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(root_, ignored);
}

void WorkDir::write(const std::string& name, std::string_view text) const {
  fs::create_directories((path_ / name).parent_path());
  write_file(path_ / name, text);
}

RunResult WorkDir::run_program(const std::string& program, const std::string& arguments, const std::string& before,
                               const std::string& redirections) const {
  // Builds one shell line that enters the working directory, runs `before`, and then runs the
  // program under timeout -s KILL. Its stdout and stderr go to files in root_, and `redirections`
  // come last, so they override those.
  const std::string command = "cd '" + path_.string() + "' && " + (before.empty() ? "" : before + " && ") +
                              "timeout -s KILL " + std::to_string(kRunTimeout) + " '" + program + "' " + arguments +
                              " >'" + (root_ / "stdout").string() + "' 2>'" + (root_ / "stderr").string() + "' " +
                              redirections;
  RunResult result;
  const pid_t shell = ::fork();
  if (shell < 0) throw std::runtime_error("fork failed");
  // The child becomes sh. _exit(127) runs only if execl returns, and it skips the parent's atexit
  // handlers and stdio buffers.
  if (shell == 0) {
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int raw = 0;
  rusage usage{};
  // The usage of the shell includes that of the processes it waited for: the program's.
  if (::wait4(shell, &raw, 0, &usage) != shell) throw std::runtime_error("wait4 failed");
  // A shell ended by a signal gives -1. A program killed by the timeout still shows as an ordinary
  // exit of the shell, with the status timeout reports.
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  // On Linux ru_maxrss is in KiB.
  result.peak_kb = usage.ru_maxrss;
  result.out = read_file(root_ / "stdout");
  result.err = read_file(root_ / "stderr");
  if (!fs::exists(path_)) return result;  // removed by `before`
  // Only regular files directly in the directory are read, judged without following links, so
  // subdirectories and links are skipped.
  for (const auto& entry : fs::directory_iterator(path_)) {
    if (entry.symlink_status().type() == fs::file_type::regular)
      result.files[entry.path().filename().string()] = read_file(entry.path());
  }
  return result;
}

ImmutableDirectory::ImmutableDirectory(const fs::path& path) : fd_(::open(path.c_str(), O_RDONLY | O_DIRECTORY)) {
  // Reads the current flags and adds FS_IMMUTABLE_FL. set_ is true only if the open, the read and
  // the write all succeeded, so the destructor restores the flags only when they were changed.
  set_ = fd_ >= 0 && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags_) == 0 && set_flags(flags_ | FS_IMMUTABLE_FL);
}

ImmutableDirectory::~ImmutableDirectory() {
  if (set_) set_flags(flags_);
  if (fd_ >= 0) ::close(fd_);
}

bool ImmutableDirectory::set_flags(int flags) { return ::ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0; }

std::map<std::string, std::string> files_below(const fs::path& directory) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(directory)) {
    if (entry.is_regular_file()) files[entry.path().lexically_relative(directory).string()] = read_file(entry.path());
  }
  return files;
}

// The directory and its files are removed when dir leaves scope, after the result has been
// returned by value.
RunResult run_with(const std::map<std::string, std::string>& files, const std::string& arguments) {
  const WorkDir dir;
  for (const auto& [name, text] : files) dir.write(name, text);
  return dir.run(arguments);
}

BatchRun run_batch(const std::map<std::string, std::string>& inputs, const std::string& arguments) {
  const WorkDir dir;
  dir.write(inputs);
  // Unlike run_program's top-level listing, every regular file below the directory is then
  // collected, subdirectories and inputs included.
  BatchRun run{dir.run_program(CIF2AT_BATCH_BINARY, arguments), {}};
  run.files = files_below(dir.path());
  return run;
}

}  // namespace cif2at::testing
