/*
 * Reads element symbols out of atom-site labels by looking up the label's first letters in a fixed
 * table of symbols, trying two letters before one. Water labels are recognised by their leading
 * letters.
 */
#include "cif/elements.hpp"

#include <algorithm>
#include <array>

#include "common/ascii.hpp"

namespace cif2at {

namespace {

// H to Og, then the hydrogen isotopes.
constexpr std::array<std::string_view, 120> kElements = {
    "H",  "He", "Li", "Be", "B",  "C",  "N",  "O",  "F",  "Ne", "Na", "Mg", "Al", "Si", "P",  "S",  "Cl", "Ar",
    "K",  "Ca", "Sc", "Ti", "V",  "Cr", "Mn", "Fe", "Co", "Ni", "Cu", "Zn", "Ga", "Ge", "As", "Se", "Br", "Kr",
    "Rb", "Sr", "Y",  "Zr", "Nb", "Mo", "Tc", "Ru", "Rh", "Pd", "Ag", "Cd", "In", "Sn", "Sb", "Te", "I",  "Xe",
    "Cs", "Ba", "La", "Ce", "Pr", "Nd", "Pm", "Sm", "Eu", "Gd", "Tb", "Dy", "Ho", "Er", "Tm", "Yb", "Lu", "Hf",
    "Ta", "W",  "Re", "Os", "Ir", "Pt", "Au", "Hg", "Tl", "Pb", "Bi", "Po", "At", "Rn", "Fr", "Ra", "Ac", "Th",
    "Pa", "U",  "Np", "Pu", "Am", "Cm", "Bk", "Cf", "Es", "Fm", "Md", "No", "Lr", "Rf", "Db", "Sg", "Bh", "Hs",
    "Mt", "Ds", "Rg", "Cn", "Nh", "Fl", "Mc", "Lv", "Ts", "Og", "D",  "T",
};

// The table's own copy of `symbol`, which must be in standard case.
std::optional<std::string_view> find_element(std::string_view symbol) {
  // A linear search over 120 entries. The view it returns points into the table, so it outlives
  // `symbol`.
  const auto found = std::find(kElements.begin(), kElements.end(), symbol);
  if (found == kElements.end()) return std::nullopt;
  return *found;
}

}  // namespace

std::optional<std::string_view> element_of_label(std::string_view label) {
  const auto first = std::find_if(label.begin(), label.end(), is_letter);
  if (first == label.end()) return std::nullopt;
  // The first letter is made a capital and the second, if it is a letter, small: for CL3 the pair
  // is Cl. For Q1 only Q is kept, and a zero marks that there is no second letter.
  const char two[] = {to_upper(first[0]), first + 1 != label.end() && is_letter(first[1]) ? to_lower(first[1]) : '\0'};
  if (two[1] != '\0') {
    if (const auto element = find_element({two, 2})) return element;
  }
  // When the two letters name no element, the first alone is tried: Ow1 finds no Ow and falls back
  // to O.
  return find_element({two, 1});
}

bool names_water(std::string_view label) {
  const std::size_t first =
      static_cast<std::size_t>(std::find_if(label.begin(), label.end(), is_letter) - label.begin());
  // A label with no letter names no water.
  return first < label.size() && istarts_with(label.substr(first), "wat");
}

}  // namespace cif2at
