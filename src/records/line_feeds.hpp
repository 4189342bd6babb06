#pragma once

// Counting the lines of text passed over without splitting it, at the speed of memory.

#include <cstddef>
#include <string_view>

namespace cif2at {

// The line feeds in [first, last).
std::size_t count_line_feeds(const char* first, const char* last);

struct StopByte {
  const char* position;  // of the first stop byte, or the end of the text when there is none
  std::size_t line_feeds_before;
};

inline constexpr std::size_t kMaxStops = 16;

// The first byte of [first, last) that is one of `stops` (at most kMaxStops
// ASCII bytes) or NUL, and the line feeds before it, found in one pass.
StopByte find_stop_byte(const char* first, const char* last, std::string_view stops);

// The same sixteen bytes at a time, as a processor without AVX2 runs them
// (the two above take thirty-two at a time where they can); for the tests.
std::size_t count_line_feeds_narrow(const char* first, const char* last);
StopByte find_stop_byte_narrow(const char* first, const char* last, std::string_view stops);

}  // namespace cif2at
