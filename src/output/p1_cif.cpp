/*
 * Builds a P 1 CIF of an already converted structure. p1_cif writes the header, a cleaned data
 * block name, the six cell values, a symmetry loop holding only the identity, and an atom-site
 * loop. Each atom takes its places from written_places, so the CIF holds the same places as the
 * atom lines, copies included. Text values pass through trimmed and cif_value; numbers pass
 * through exact_decimal.
 */
#include "output/p1_cif.hpp"

#include <algorithm>
#include <array>

#include "common/ascii.hpp"
#include "output/atom_output.hpp"
#include "output/field_fit.hpp"

namespace cif2at {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Written bare when a reader takes it as it stands, in quotes otherwise, and
// as a text field when it holds both kinds of quote: a CIF 1.1 reader may end
// a quoted value at any quote of its kind followed by a blank.
std::string cif_value(std::string_view text) {
  constexpr std::array<std::string_view, 5> kReserved = {"data_", "loop_", "save_", "global_", "stop_"};
  const bool reserved =
      std::any_of(kReserved.begin(), kReserved.end(), [&](std::string_view word) { return istarts_with(text, word); });
  // A leading character from this set would start a data name, comment, quote or bracket, and a
  // lone "?" or "." reads as unknown or inapplicable, so none of these may go bare.
  const bool plain = !text.empty() && !reserved && text != "?" && text != "." &&
                     std::string_view("_#$'\"[]{};").find(text.front()) == std::string_view::npos &&
                     std::none_of(text.begin(), text.end(), is_blank);
  if (plain) return std::string(text);
  if (text.find('\'') == std::string_view::npos) return "'" + std::string(text) + "'";
  if (text.find('"') == std::string_view::npos) return "\"" + std::string(text) + "\"";
  // A text field's semicolons must begin a line, hence the line feed before each one; for example,
  // a'b"c holds both quotes and can only be written this way.
  return "\n;" + std::string(text) + "\n;\n";
}

std::string trimmed(const Label& text) {
  std::string shown(text.view());
  // For an all-blank label, find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole
  // text is erased; cif_value then writes the empty result as ''.
  shown.erase(shown.find_last_not_of(' ') + 1);
  return shown;
}

void add_atom(std::string& out, const AtomSite& atom, const Coordinates& xyz) {
  out += cif_value(trimmed(atom.label));
  out += ' ';
  out += cif_value(trimmed(atom.type_symbol));
  for (const float value : xyz) {
    out += ' ';
    out += exact_decimal(value);
  }
  out += '\n';
}

}  // namespace

std::string p1_cif(std::string_view block, const CellParameters& cell, const AtomTable& grouped,
                   const ControlSettings& settings) {
  std::string out(kP1CifHeader);
  out += "\ndata_";
  if (block.empty()) block = "p1";
  // For example, a block named "my block" becomes data_my_block.
  for (const char c : block) out += is_letter(c) || is_digit(c) || c == '.' || c == '_' || c == '-' ? c : '_';
  out += '\n';
  const std::array<std::pair<const char*, float>, 6> cell_items{{
      {"_cell_length_a", cell.a},
      {"_cell_length_b", cell.b},
      {"_cell_length_c", cell.c},
      {"_cell_angle_alpha", cell.alpha},
      {"_cell_angle_beta", cell.beta},
      {"_cell_angle_gamma", cell.gamma},
  }};
  for (const auto& [name, value] : cell_items) out += std::string(name) + "  " + exact_decimal(value) + '\n';
  out +=
      "_space_group_name_H-M_alt 'P 1'\n"
      "_space_group_IT_number 1\n"
      "loop_\n_space_group_symop_operation_xyz\n'x, y, z'\n"
      "loop_\n_atom_site_label\n_atom_site_type_symbol\n"
      "_atom_site_fract_x\n_atom_site_fract_y\n_atom_site_fract_z\n";
  for (const AtomSite& atom : grouped) {
    const WrittenPlaces places = written_places(atom, settings);
    add_atom(out, atom, places.atom);
    // The copy comes right after its own atom, in the same order as at.dat's atom lines.
    if (places.copy) add_atom(out, atom, *places.copy);
  }
  return out;
}

}  // namespace cif2at
