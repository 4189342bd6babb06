#pragma once

// What a program asks of the structure it writes beyond the listed sites:
// the record that passes from a program's options to the building of the
// structure (the whole cell, one alternative of each disordered site).

#include <cstddef>

#include "cif2at/limits.hpp"

namespace cif2at {

// Which alternatives of a disordered structure are written.
enum class DisorderChoice {
  All,    // every site and image, as listed and made
  Major,  // one physical structure: the major part of each disordered place
};

struct StructureRequest {
  std::size_t max_atoms = kMaxAtoms;  // atom lines, copies not counted
  bool fill_cell = false;             // the whole cell from the symmetry, not the listed sites alone
  DisorderChoice disorder = DisorderChoice::All;
  double min_distance = 0.5;  // angstroms: closer atoms refuse a Major structure; 0 checks nothing
};

}  // namespace cif2at
