#pragma once

// The three standard descriptors of a program started with some of them closed.

namespace cif2at {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed. A file the
// program opens later would otherwise get one of them, and a diagnostic
// written to "standard error" would land in an output file. False when
// /dev/null cannot be opened; the program cannot then run safely.
bool open_closed_standard_descriptors();

}  // namespace cif2at
