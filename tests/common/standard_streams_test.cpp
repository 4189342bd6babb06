#include "common/standard_streams.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <vector>

namespace cif2at {
namespace {

// In a child process: closes `closed`, opens them again, and tells whether
// each is /dev/null and a file opened next gets a descriptor above 2.
bool reopened_on_dev_null(const std::vector<int>& closed) {
  const pid_t child = ::fork();
  if (child == 0) {
    for (const int fd : closed) ::close(fd);
    bool good = open_closed_standard_descriptors();
    struct stat null {};
    ::stat("/dev/null", &null);
    for (const int fd : closed) {
      struct stat status {};
      good = good && ::fstat(fd, &status) == 0 && status.st_rdev == null.st_rdev;
    }
    good = good && ::open("/dev/zero", O_RDONLY) > 2;
    ::_exit(good ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(StandardDescriptors, ThoseClosedAreOpenedOnDevNull) {
  for (const std::vector<int>& closed : {std::vector<int>{2}, {1}, {0, 2}, {0, 1, 2}, {}}) {
    EXPECT_TRUE(reopened_on_dev_null(closed)) << closed.size();
  }
}

}  // namespace
}  // namespace cif2at
