#include "species/type_groups.hpp"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "cif2at/failure.hpp"

namespace cif2at {

namespace {

// The species a message lists at most: a limit of thousands would make the
// line unreadable.
constexpr std::size_t kListedSpecies = 10;

std::string without_padding(const Label& text) {
  std::string shown(text.view());
  shown.erase(shown.find_last_not_of(' ') + 1);
  return shown;
}

// Names the atom that brings one species too many and the species found
// before it: often a symbol written two ways (Fe and Fe3+), which the list shows.
Failure too_many_species(const AtomSite& site, const std::vector<Label>& symbols, std::string_view file_name) {
  std::string found;
  for (std::size_t k = 0; k < symbols.size() && k < kListedSpecies; ++k) {
    found += (found.empty() ? "" : ", ") + without_padding(symbols[k]);
  }
  if (symbols.size() > kListedSpecies) found += ", ...";
  const std::size_t limit = symbols.size();
  // cif2at's limit is that of the programs that read at.dat; another is the caller's.
  const std::string why = limit == static_cast<std::size_t>(kMaxSpecies) ? "at.dat holds at most " : "the limit is ";
  return Failure(FailureKind::BadValue, std::string(file_name), site.line,
                 "atom '" + without_padding(site.label) + "': type symbol '" + without_padding(site.type_symbol) +
                     "' would be species " + std::to_string(limit + 1) + ", over the limit: " + why +
                     std::to_string(limit) + " species (found before it: " + found + ")");
}

// The species of the whole structure, counted to its end, with the option
// and value that would let it pass. The largest number at.dat can give a
// species has 4 digits.
Failure species_over_limit(const AtomTable& atoms, const AtomSite& first_over, const std::vector<Label>& symbols,
                           std::string_view file_name, std::string_view limit_option) {
  constexpr std::size_t kMostSpecies = 9999;
  std::unordered_map<std::string_view, bool> seen;
  for (const AtomSite& atom : atoms) seen.try_emplace(atom.type_symbol.view(), true);
  std::string found;
  for (std::size_t k = 0; k < symbols.size() && k < kListedSpecies; ++k) {
    found += (found.empty() ? "" : ", ") + without_padding(symbols[k]);
  }
  if (symbols.size() > kListedSpecies) found += ", ...";
  const std::size_t count = seen.size();
  const std::string advice = count <= kMostSpecies
                                 ? std::string(limit_option) + " " + std::to_string(count) + " writes it"
                                 : "at.dat numbers at most " + std::to_string(kMostSpecies) + " species";
  return Failure(FailureKind::BadValue, std::string(file_name), first_over.line,
                 "the structure holds " + std::to_string(count) + " species, over the limit of " +
                     std::to_string(symbols.size()) + ": " + advice + " (the first: " + found + ")");
}

}  // namespace

GroupedAtoms group_species(const AtomTable& atoms, std::string_view file_name, std::size_t max_species) {
  return group_species(atoms, file_name, max_species, {});
}

GroupedAtoms group_species(const AtomTable& atoms, std::string_view file_name, std::size_t max_species,
                           std::string_view limit_option) {
  GroupedAtoms grouped;
  std::vector<int>& counts = grouped.summary.counts;
  std::vector<Label> symbols;  // symbol of species k at index k - 1
  // The species of each symbol, found by hashing: a whole cell may hold
  // thousands of atoms of thousands of species.
  std::unordered_map<std::string_view, int> species_of;
  std::vector<int> species(atoms.size());
  for (std::size_t i = 0; i < atoms.size(); ++i) {
    const Label& symbol = atoms[i].type_symbol;
    const auto [known, added] = species_of.try_emplace(symbol.view(), static_cast<int>(counts.size()) + 1);
    if (added && counts.size() == max_species) {
      if (!limit_option.empty()) throw species_over_limit(atoms, atoms[i], symbols, file_name, limit_option);
      throw too_many_species(atoms[i], symbols, file_name);
    }
    if (added) {
      symbols.push_back(symbol);
      counts.push_back(0);
    }
    species[i] = known->second;
    ++counts[static_cast<std::size_t>(known->second - 1)];
  }
  grouped.summary.species_count = static_cast<int>(counts.size());
  // Each species in file order, species 1 first: every atom goes straight to its place.
  std::vector<std::size_t> next(counts.size());
  for (std::size_t k = 1; k < counts.size(); ++k) next[k] = next[k - 1] + static_cast<std::size_t>(counts[k - 1]);
  grouped.atoms.resize(atoms.size());
  for (std::size_t i = 0; i < atoms.size(); ++i) {
    AtomSite& placed = grouped.atoms[next[static_cast<std::size_t>(species[i] - 1)]++];
    placed = atoms[i];
    placed.species = species[i];
  }
  return grouped;
}

}  // namespace cif2at
