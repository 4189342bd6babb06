#pragma once

// cif2at's run: the three files of the working directory.

namespace cif2at {

// Opens "atom.cif", "at.dat" and "zelkor.dat" in the working directory, in
// this order, creating any that is absent, and converts. A Failure passes to
// the caller; the files are closed either way.
void run_conversion();

}  // namespace cif2at
