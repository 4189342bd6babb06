#include "batch/progress.hpp"

#include <sys/ioctl.h>

#include <cmath>
#include <initializer_list>

namespace cif2at {

namespace {

// A terminal that does not tell its width is taken to be as wide as most.
constexpr std::size_t kUsualWidth = 80;

// "m:ss", or "h:mm:ss" from an hour on.
std::string clock_text(double seconds) {
  const auto whole = static_cast<long long>(std::ceil(seconds));
  char text[32];
  if (whole >= 3600) {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
  }
  return text;
}

// The columns of the terminal `stream` writes to.
std::size_t terminal_width(std::FILE* stream) {
  winsize size{};
  if (::ioctl(fileno(stream), TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return kUsualWidth;
  return size.ws_col;
}

}  // namespace

std::string progress_line(const BatchProgress& progress, std::chrono::duration<double> elapsed, std::size_t width) {
  char text[128];
  const int total_width = std::snprintf(nullptr, 0, "%zu", progress.total);
  std::snprintf(text, sizeof text, "%*zu/%zu", total_width, progress.done, progress.total);
  const std::string count = text;
  std::snprintf(text, sizeof text, "%zu failed", progress.failed);
  const std::string failed = text;
  std::string rate;
  std::string left;
  if (progress.done > 0 && elapsed.count() > 0) {
    const double per_second = static_cast<double>(progress.done) / elapsed.count();
    const double seconds_left = static_cast<double>(progress.total - progress.done) / per_second;
    std::snprintf(text, sizeof text, ", %.0f files/s", per_second);
    rate = text;
    left = ", " + clock_text(seconds_left) + " left";
  }
  // From the most to the least said; the first that fits is drawn.
  const std::string counted = count + " done, " + failed;
  for (const std::string& line : {counted + rate + left, counted + left, counted, count + ", " + failed, count}) {
    if (width == 0 || line.size() < width) return line;
  }
  return count.substr(0, width - 1);
}

ProgressDisplay::ProgressDisplay(std::FILE* stream, bool enabled)
    : stream_(stream), enabled_(enabled), start_(Clock::now()) {}

void ProgressDisplay::update(const BatchProgress& progress) {
  if (!enabled_) return;
  const Clock::time_point now = Clock::now();
  if (last_drawn_ && now - *last_drawn_ < kRedrawInterval) return;
  last_drawn_ = now;
  shown_ = true;
  // Carriage return, the line, then erase to the end of the line: in place of
  // the old one. The width is asked each time, as a terminal may be resized.
  const std::string line = progress_line(progress, now - start_, terminal_width(stream_));
  std::fprintf(stream_, "\r%s\033[K", line.c_str());
  std::fflush(stream_);
}

void ProgressDisplay::clear() {
  if (!shown_) return;
  shown_ = false;
  std::fputs("\r\033[K", stream_);
  std::fflush(stream_);
}

}  // namespace cif2at
