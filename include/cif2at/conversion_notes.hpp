#pragma once

// What a conversion did beyond writing its lines: where the symmetry came
// from, what was dropped as an alternative of a disordered site, and what a
// user should know of the structure. The batch's summary and report read it;
// cif2at writes none of it.

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace cif2at {

// Where the operators of the whole cell came from.
enum class OperatorSource {
  None,            // no symmetry given: the listed sites are the cell
  Listed,          // the block's operator list
  Magnetic,        // the block's magnetic operators and centrings
  Hall,            // the Hall symbol
  HermannMauguin,  // the Hermann-Mauguin symbol
  Number,          // the space-group number
  Closure,         // the listed operators completed to a group
};

// Sites (or their images) left out of the structure because another
// alternative of the same place was kept. Counted in atoms: with the whole
// cell, each image of a site dropped counts (a site of four images, four);
// without it, each listed site. Images of one site that fill_cell() merges
// as one atom on a special position are not counted.
struct DroppedSites {
  std::size_t group = 0;      // another part of a disorder assembly was kept
  std::size_t mixed = 0;      // another element of a shared site was kept
  std::size_t duplicate = 0;  // the same atom listed or made twice
  std::size_t dummy = 0;      // a dummy site (_atom_site_calc_flag dum)

  std::size_t total() const { return group + mixed + duplicate + dummy; }
};

struct ConversionNotes {
  std::string block;                                         // the name of the structure block, without data_
  std::size_t atoms = 0;                                     // atom lines written, copies counted
  std::vector<std::pair<std::string, std::size_t>> species;  // type symbols in order, with their atom lines
  OperatorSource operator_source = OperatorSource::None;     // with the whole cell asked for
  std::size_t operator_count = 0;
  bool listed_operators_completed = false;  // a symbol's group used in place of a listed list that lacks some of it
  bool symmetry_not_applied = false;        // the block gives symmetry beyond the identity, the listed sites written
  DroppedSites dropped;
  std::vector<std::string> labels_not_unique;  // labels that the 4-byte cut makes equal
};

}  // namespace cif2at
