#pragma once

// Chemical elements named by atom-site labels.

#include <optional>
#include <string_view>

namespace cif2at {

// The chemical element that an atom-site label names, in its standard case
// (Fe, O), or nothing when it names none. The label's first run of letters
// counts: its first two letters, as a capital and a small letter, when they
// are an element symbol, else its first letter as a capital. So CL3 gives Cl,
// Ala Al, Ow1 O, NaI Na, 1H H; Q1 and X2 name none. D and T, the hydrogen
// isotopes, count as elements, as refinement programs label them so.
std::optional<std::string_view> element_of_label(std::string_view label);

// Whether the label's first run of letters begins with Wat, in any case:
// water oxygens are labelled so (Wat3, WAT12), which element_of_label()
// would read as tungsten.
bool names_water(std::string_view label);

}  // namespace cif2at
