#pragma once

// Counting the lines of text passed over without splitting it.

#include <cstddef>

namespace cif2at {

// The line feeds in [first, last), at the speed of memory.
std::size_t count_line_feeds(const char* first, const char* last);

}  // namespace cif2at
