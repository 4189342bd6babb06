#include "species/type_groups.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "cif2at/failure.hpp"

namespace cif2at {

namespace {

std::string without_padding(const Label& text) {
  std::string shown(text.view());
  shown.erase(shown.find_last_not_of(' ') + 1);
  return shown;
}

// Names the atom that brings one species too many and the species found
// before it: often a symbol written two ways (Fe and Fe3+), which the list shows.
Failure too_many_species(const AtomSite& site, const std::vector<Label>& symbols, std::string_view file_name) {
  std::string found;
  for (const Label& symbol : symbols) found += (found.empty() ? "" : ", ") + without_padding(symbol);
  return Failure(FailureKind::BadValue, std::string(file_name), site.line,
                 "atom '" + without_padding(site.label) + "': type symbol '" + without_padding(site.type_symbol) +
                     "' would be species " + std::to_string(kMaxSpecies + 1) +
                     ", over the limit: at.dat holds at most " + std::to_string(kMaxSpecies) +
                     " species (found before it: " + found + ")");
}

}  // namespace

GroupedAtoms group_species(const AtomTable& atoms, std::string_view file_name) {
  GroupedAtoms grouped;
  std::vector<Label> symbols;  // symbol of species k at index k - 1
  grouped.atoms = atoms;
  for (AtomSite& site : grouped.atoms) {
    const auto known = std::find(symbols.begin(), symbols.end(), site.type_symbol);
    if (known == symbols.end() && symbols.size() == static_cast<std::size_t>(kMaxSpecies)) {
      throw too_many_species(site, symbols, file_name);
    }
    const auto index = static_cast<std::size_t>(known - symbols.begin());
    if (known == symbols.end()) symbols.push_back(site.type_symbol);
    site.species = static_cast<int>(index) + 1;
    ++grouped.summary.counts[static_cast<std::size_t>(site.species - 1)];
  }
  grouped.summary.species_count = static_cast<int>(symbols.size());
  std::stable_sort(grouped.atoms.begin(), grouped.atoms.end(),
                   [](const AtomSite& a, const AtomSite& b) { return a.species < b.species; });
  return grouped;
}

}  // namespace cif2at
