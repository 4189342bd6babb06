#pragma once

// A CIF in space group P 1 with exactly the atoms of an "at.dat": a file that
// structure viewers open, which at.dat is not.

#include <string>
#include <string_view>

#include "cif2at/records.hpp"

namespace cif2at {

// The first line of every such file, a comment that says what it holds and
// which program wrote it.
inline constexpr std::string_view kP1CifHeader = "# cif2at-batch --p1-cif: the atoms of an at.dat in space group P 1";

// The CIF of the structure whose at.dat holds `cell` and the atoms of the
// grouped table as write_atoms() writes them: translated, each followed by
// its copy, in at.dat's order, each with its label and type symbol as at.dat
// holds them (four bytes, trailing blanks dropped). Every number is written
// with the fewest digits that read back as the same single-precision value,
// so that reading the CIF as atom.cif gives the at.dat again, byte for byte.
// `block` names the data block (characters other than letters, digits, '.',
// '_' and '-' written as '_'; "p1" when empty).
std::string p1_cif(std::string_view block, const CellParameters& cell, const AtomTable& grouped,
                   const ControlSettings& settings);

}  // namespace cif2at
