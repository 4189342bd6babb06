/*
 * Names, reads and clears the hidden temporary files: create_temporary puts the process id and
 * random characters into the name, temporary_writer reads the id back, and
 * remove_stale_temporaries deletes regular files whose writer has stopped.
 */
#include "batch/temporary_files.hpp"

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <system_error>

#include "batch/batch_inputs.hpp"
#include "common/ascii.hpp"

namespace cif2at {

namespace {

constexpr std::size_t kRandomLength = 6;  // the letters mkstemps puts in place of XXXXXX

// Signal 0 only tests whether the process exists; EPERM means it exists under another user.
bool is_running(pid_t pid) {
  // EPERM: the process runs as another user.
  return pid == ::getpid() || ::kill(pid, 0) == 0 || errno == EPERM;
}

}  // namespace

// mkstemps rewrites XXXXXX in `name` in place: out/x.at.dat of process 1234 gives
// out/.x.at.dat.1234.XXXXXX.part.
int create_temporary(const std::filesystem::path& output, std::string& name) {
  const std::string file =
      "." + output.filename().string() + "." + std::to_string(::getpid()) + ".XXXXXX" + std::string(kTemporaryMark);
  name = (output.parent_path() / file).string();
  return ::mkstemps(name.data(), static_cast<int>(kTemporaryMark.size()));
}

std::optional<pid_t> temporary_writer(std::string_view file_name) {
  if (!file_name.ends_with(kTemporaryMark)) return std::nullopt;
  file_name.remove_suffix(kTemporaryMark.size());
  if (file_name.size() < 1 + kOutputEnding.size() + kRandomLength + 3 || file_name[0] != '.') return std::nullopt;
  const std::size_t random_dot = file_name.size() - kRandomLength - 1;
  if (file_name[random_dot] != '.') return std::nullopt;
  for (const char c : file_name.substr(random_dot + 1)) {
    if (!is_letter(c) && !is_digit(c)) return std::nullopt;
  }
  const std::size_t pid_dot = file_name.rfind('.', random_dot - 1);
  if (pid_dot == std::string_view::npos || !file_name.substr(0, pid_dot).ends_with(kOutputEnding)) return std::nullopt;
  pid_t pid = 0;
  const char* first = file_name.data() + pid_dot + 1;
  const char* last = file_name.data() + random_dot;
  const auto [end, error] = std::from_chars(first, last, pid);
  // Rejects overflow, trailing characters and pids of 0 or below, which kill would take as process
  // groups.
  if (error != std::errc{} || end != last || pid <= 0) return std::nullopt;
  return pid;
}

void remove_stale_temporaries(const std::filesystem::path& directory) {
  std::error_code error;
  for (std::filesystem::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
    const std::optional<pid_t> writer = temporary_writer(it->path().filename().native());
    std::error_code ignored;
    // A running writer, another kind of name or a non-regular entry is kept; a failed removal is
    // ignored.
    if (!writer || is_running(*writer) || !it->is_regular_file(ignored)) continue;
    std::filesystem::remove(it->path(), ignored);
  }
}

}  // namespace cif2at
