#pragma once

// Symmetry operators read once for each text on a thread: a batch meets the
// same few dozen texts ("-x, y+1/2, -z+1/2") in thousands of files, and
// reading one took about 2,500 instructions.

#include <string>
#include <string_view>

#include "symmetry/symmetry_operator.hpp"

namespace cif2at {

// What read_operator gives for `text`, remembered by this thread for the
// texts it has read; a text that cannot be read is refused as there, every
// time, naming `file` and `line`.
SymmetryOperator read_operator_cached(std::string_view text, const std::string& file, long line);

}  // namespace cif2at
