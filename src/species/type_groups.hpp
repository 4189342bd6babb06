#pragma once

// Numbering the chemical species and grouping the atoms by species.

#include <cstddef>
#include <string_view>

#include "cif2at/records.hpp"

namespace cif2at {

struct GroupedAtoms {
  AtomTable atoms;         // species 1 first, each species in file order
  SpeciesSummary summary;  // species_count and counts; total is formed later
};

// A species is one distinct four-character type symbol, compared byte for
// byte; species are numbered by the first appearance of their symbol. More
// than `max_species` symbols is a BadValue naming `file_name`.
GroupedAtoms group_species(const AtomTable& atoms, std::string_view file_name, std::size_t max_species);

// The same, where the message of a structure over the limit counts all its
// species and names `limit_option` ("--max-species") with the count that
// would pass; cif2at's message, from the overload above, names the atom
// that brings one too many.
GroupedAtoms group_species(const AtomTable& atoms, std::string_view file_name, std::size_t max_species,
                           std::string_view limit_option);

}  // namespace cif2at
