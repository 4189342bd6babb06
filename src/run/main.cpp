// cif2at: converts the structure in "atom.cif" to "at.dat" in the working directory.

#include <cstdio>
#include <cstring>
#include <new>

#include "cif2at/failure.hpp"
#include "common/standard_streams.hpp"
#include "run/run_conversion.hpp"

namespace {

// Printed for -h or --help given alone. The three files it names are those run_conversion opens in
// the working directory.
constexpr const char* kUsage =
    "Usage: cif2at\n"
    "Reads the unit cell and the atom sites of \"atom.cif\" in the working directory\n"
    "and writes them to \"at.dat\", the atoms grouped by species. A file of the three\n"
    "that does not exist is created empty. To convert a CIF by its own name, use\n"
    "cif2at-batch FILE, which writes FILE's at.dat beside it.\n"
    "\n"
    "An optional \"zelkor.dat\" asks for a translation of every atom and a reflected\n"
    "copy of each: two lines in fixed columns, an integer in columns 1-5 and three\n"
    "numbers in columns 6-10, 11-15 and 16-20 (without a decimal point the last two\n"
    "digits are decimals). Line 1: copy mode (0 none, 1-7 the axes reflected) and\n"
    "the base point of the copies; line 2: translation flag (0 none) and vector.\n"
    "These two lines move every atom by (0, 0, 0.5), then follow it by its copy at\n"
    "(1-x, 1-y, 1-z):\n"
    "    1 1.00 1.00 1.00\n"
    "    1 0.00 0.00 0.50\n"
    "\n"
    "Not read: symmetry operators (only the sites listed are written; see\n"
    "cif2at-batch --fill-cell), occupancies (every site listed is written),\n"
    "Cartesian coordinates, and data blocks after the first with a cell (see\n"
    "cif2at-batch --block). At most 200 atom sites and 10 species.\n"
    "\n"
    "Arguments are ignored, except -h or --help and -V or --version given alone.\n";

}  // namespace

int main(int argc, char** argv) {
  // Done before anything else is printed or opened. When it fails, main prints nothing itself and
  // ends with status 2.
  if (!cif2at::open_closed_standard_descriptors()) return 2;
  // Given alone, these only print: a user who types them must not overwrite "at.dat".
  const auto alone = [&](const char* short_form, const char* long_form) {
    // True only for exactly one argument, so "cif2at -h extra" is not help but a conversion, with
    // its arguments ignored.
    return argc == 2 && (std::strcmp(argv[1], short_form) == 0 || std::strcmp(argv[1], long_form) == 0);
  };
  if (alone("-h", "--help")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (alone("-V", "--version")) {
    // CIF2AT_VERSION must expand to a string literal, because it is joined to "cif2at " at compile
    // time.
    std::puts("cif2at " CIF2AT_VERSION);
    return 0;
  }
  try {
    // argc > 1 lets the message for an empty atom.cif add that arguments are ignored and that
    // cif2at-batch FILE converts FILE.
    cif2at::run_conversion(argc > 1);
    return 0;
  } catch (const cif2at::Failure& failure) {
    // The failure is written as one line on standard error, and the exit status comes from
    // exit_status of the same failure.
    std::fprintf(stderr, "%s\n", cif2at::describe(failure).c_str());
    return cif2at::exit_status(failure);
  } catch (const std::bad_alloc&) {
    // Out of memory ends with status 2, as a failure to open the standard descriptors does.
    std::fputs("cif2at: out of memory\n", stderr);
    return 2;
  }
}
