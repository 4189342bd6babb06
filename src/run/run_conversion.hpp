#pragma once

// cif2at's run: the three files of the working directory.

namespace cif2at {

// Opens "atom.cif", "at.dat" and "zelkor.dat" in the working directory, in
// this order, creating any that is absent, and converts. A Failure passes to
// the caller; the files are closed either way. An "atom.cif" that holds
// nothing fails with a message that says whether this run created it and,
// when the command line held `arguments_given` (which cif2at ignores), how
// to convert a file named there.
void run_conversion(bool arguments_given = false);

}  // namespace cif2at
