#include "batch/output_directories.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <system_error>
#include <unordered_set>

#include "batch/temporary_files.hpp"
#include "cif2at/failure.hpp"

namespace cif2at {

namespace fs = std::filesystem;

namespace {

// Asked of the file system as the batch itself would be refused: by the
// permissions for another user than root, by a read-only file system or an
// immutable directory for root too.
void check_writable(const fs::path& directory) {
  if (::faccessat(AT_FDCWD, directory.c_str(), W_OK | X_OK, AT_EACCESS) != 0) {
    refuse_file(directory.string(), "cannot write in this directory", errno);
  }
}

// The directory itself, or the nearest above it that exists.
fs::path nearest_existing(fs::path directory) {
  std::error_code error;
  while (!fs::exists(directory, error)) {
    if (!directory.has_parent_path()) return ".";
    directory = directory.parent_path();
  }
  return directory;
}

}  // namespace

void prepare_output_directories(const std::vector<BatchJob>& jobs) {
  std::unordered_set<std::string> seen;
  std::unordered_set<std::string> checked;
  for (const BatchJob& job : jobs) {
    const fs::path directory = job.output.has_parent_path() ? job.output.parent_path() : ".";
    if (!seen.insert(directory.native()).second) continue;
    const fs::path existing = nearest_existing(directory);
    if (checked.insert(existing.native()).second) check_writable(existing);
    if (existing == directory) remove_stale_temporaries(directory);
  }
}

}  // namespace cif2at
