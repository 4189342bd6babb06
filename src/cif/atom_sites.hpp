#pragma once

// The atom-site table of "atom.cif".

#include <string>
#include <string_view>
#include <vector>

#include "cif/cif_reader.hpp"
#include "cif/symmetry_items.hpp"
#include "cif2at/records.hpp"

namespace cif2at {

// Whether a loop with these data names (in lower case) is an atom-site loop,
// or one of Cartesian coordinates alone, which the atom-site stage must see
// to say why it finds no atom sites.
bool holds_atom_sites(const std::vector<std::string>& names);

// Reads the atom-site loop of the structure block, searching from `start`,
// which lies before it in the block: the first loop whose data names include
// _atom_site_fract_x, _y and _z (or _atom_site.fract_x, ...), whatever its
// other columns and their order. The type symbol is the
// _atom_site_type_symbol column or, when the loop has none or a row gives ?
// or ., the chemical element that the label names. Nothing after the loop is
// read. More than `max_atoms` rows is a BadValue.
AtomTable read_atom_sites(CifReader& cif, const CifMark& start, std::size_t max_atoms);

// What a program asks of the atom-site stage beyond cif2at's reading.
struct SiteReading {
  // A label whose letters begin with Wat (water), with no type symbol, names
  // oxygen rather than tungsten.
  bool water_is_oxygen = false;
  // Named with the count that would pass in the message of a table over the
  // limit ("--max-atoms"); cif2at names none.
  std::string_view limit_option;
  // Filled, when given, with the labels (as cut) that the 4-byte cut makes
  // equal for rows whose labels differ in the file.
  std::vector<std::string>* labels_not_unique = nullptr;
  // Shown, when given, the items and loops passed before the atom-site loop.
  SymmetryWatch* symmetry = nullptr;
};

// The same, as `reading` asks.
AtomTable read_atom_sites(CifReader& cif, const CifMark& start, std::size_t max_atoms, const SiteReading& reading);

}  // namespace cif2at
