/*
 * Checks the status line that progress_line builds from a BatchProgress and the time elapsed. The
 * done count is padded to the width of the total, and the rate and time left show only once a job
 * is done. Given a terminal width, the line sheds its rate, then its time left, then "done", then
 * the failed count, and at last is cut, always leaving the last column free.
 */
#include "batch/progress.hpp"

#include <gtest/gtest.h>

namespace cif2at {
namespace {

// Time left is rounded up to whole seconds: 9880 files left at 120 files/s take 82.3 s, shown as
// 1:23.
TEST(Progress, LineKeepsItsWidthAndEstimatesTheTimeLeft) {
  using Seconds = std::chrono::duration<double>;
  struct Case {
    BatchProgress progress;
    double elapsed;
    const char* line;
  } cases[] = {
      {{0, 0, 10000}, 0.0, "    0/10000 done, 0 failed"},
      {{0, 0, 10000}, 0.5, "    0/10000 done, 0 failed"},                            // no rate before the first job
      {{120, 2, 10000}, 1.0, "  120/10000 done, 2 failed, 120 files/s, 1:23 left"},  // 82.3 s, rounded up
      {{9999, 3, 10000}, 2.0, " 9999/10000 done, 3 failed, 5000 files/s, 0:01 left"},
      {{10000, 0, 10000}, 2.0, "10000/10000 done, 0 failed, 5000 files/s, 0:00 left"},
      {{1, 0, 10000}, 1.0, "    1/10000 done, 0 failed, 1 files/s, 2:46:39 left"},
      {{3, 1, 7}, 0.001, "3/7 done, 1 failed, 3000 files/s, 0:01 left"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(progress_line(c.progress, Seconds(c.elapsed)), c.line);
  }
}

// The full line is 50 characters long, so it needs a width of 51.
TEST(Progress, LineIsNarrowerThanTheTerminal) {
  const BatchProgress progress{120, 2, 10000};
  const std::chrono::duration<double> elapsed(1.0);
  struct Case {
    std::size_t width;
    const char* line;
  } cases[] = {
      {0, "  120/10000 done, 2 failed, 120 files/s, 1:23 left"},   // no bound
      {51, "  120/10000 done, 2 failed, 120 files/s, 1:23 left"},  // 50 columns
      {50, "  120/10000 done, 2 failed, 1:23 left"},               // the last column stays free
      {38, "  120/10000 done, 2 failed, 1:23 left"},
      {37, "  120/10000 done, 2 failed"},
      {27, "  120/10000 done, 2 failed"},
      {26, "  120/10000, 2 failed"},
      {22, "  120/10000, 2 failed"},
      {21, "  120/10000"},
      {12, "  120/10000"},
      {11, "  120/1000"},
      {1, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(progress_line(progress, elapsed, c.width), c.line) << c.width;
}

}  // namespace
}  // namespace cif2at
