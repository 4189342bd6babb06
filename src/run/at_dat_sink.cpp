#include "run/at_dat_sink.hpp"

#include <stdio_ext.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "cif2at/failure.hpp"

namespace cif2at {

namespace {

// Only a regular file can be emptied or cut; a device such as /dev/null takes
// the lines as they come.
bool is_regular_file(std::FILE* file) {
  const int fd = fileno(file);
  struct stat status {};
  return fd >= 0 && fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

// After a failed write (a full disk, a size limit), a part of the record may
// stand at the end of the file and the rest wait in the stream's buffer, to be
// written when it closes. Both are dropped, so the file ends after the last
// record written whole.
void drop_unwritten(std::FILE* file, long long written) {
  __fpurge(file);
  // The failure reported is the write's: a file that cannot be cut as well holds what it holds.
  if (is_regular_file(file) && ftruncate(fileno(file), written) != 0) return;
}

}  // namespace

void AtDatSink::put_record(std::string_view lines) {
  if (!started_) {
    started_ = true;
    if (is_regular_file(file_) && ftruncate(fileno(file_), 0) != 0) refuse_file(name_, "cannot write", errno);
  }
  if (std::fwrite(lines.data(), 1, lines.size(), file_) != lines.size() || std::fflush(file_) != 0) {
    const int error = errno;
    drop_unwritten(file_, written_);
    refuse_file(name_, "cannot write", error);
  }
  written_ += static_cast<long long>(lines.size());
}

}  // namespace cif2at
