#include "common/file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "cif2at/failure.hpp"

namespace cif2at {

namespace {

// What a file other than a regular file is, for a message.
const char* file_type_name(mode_t mode) {
  switch (mode & S_IFMT) {
    case S_IFDIR:
      return "a directory";
    case S_IFIFO:
      return "a FIFO";
    case S_IFCHR:
      return "a character device";
    case S_IFBLK:
      return "a block device";
    case S_IFSOCK:
      return "a socket";
    default:
      return "a special file";
  }
}

}  // namespace

File open_regular_input(const std::string& name, bool* created) {
  constexpr int kFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  int fd = ::open(name.c_str(), kFlags);
  if (created != nullptr) *created = false;
  if (fd < 0 && errno == ENOENT && created != nullptr) {
    fd = ::open(name.c_str(), kFlags | O_CREAT, 0666);
    if (fd < 0) refuse_file(name, "cannot create", errno);
    *created = true;
  }
  if (fd < 0) refuse_file(name, "cannot open", errno);
  auto refuse = [&](const std::string& what, int error) {
    ::close(fd);
    if (error != 0) refuse_file(name, what.c_str(), error);
    throw Failure(FailureKind::FileFailure, name, 0, what);
  };
  struct stat status {};
  if (::fstat(fd, &status) != 0) refuse("cannot open", errno);
  // A directory keeps the system's own words, as reading it would give them.
  if (S_ISDIR(status.st_mode)) refuse("cannot read", EISDIR);
  if (!S_ISREG(status.st_mode)) refuse(std::string("not a regular file but ") + file_type_name(status.st_mode), 0);
  // O_NONBLOCK is left set, as clearing it cost a system call a file: reads of
  // a regular file do not wait whatever it says, save under the mandatory
  // locks that Linux dropped in 5.15, and a read refused there is reported
  // as a failed read, never taken for the end of the file.
  std::FILE* file = ::fdopen(fd, "r");
  if (file == nullptr) refuse("cannot open", errno);
  return File(file);
}

}  // namespace cif2at
