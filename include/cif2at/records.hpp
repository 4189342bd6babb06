#pragma once

// The records that pass from one stage of a conversion to the next.

#include <array>
#include <limits>
#include <vector>

#include "cif2at/fixed_text.hpp"
#include "cif2at/limits.hpp"

namespace cif2at {

using Label = FixedText<kLabelWidth>;
using Coordinates = std::array<float, 3>;  // x, y, z

struct CellParameters {
  float a = 0, b = 0, c = 0;             // edge lengths
  float alpha = 0, beta = 0, gamma = 0;  // angles in degrees
};

struct AtomSite {
  Label label;
  Label type_symbol;
  float x = 0, y = 0, z = 0;  // fractional coordinates as read
  int species = 0;            // 1 to species_count once grouped
  long line = 0;              // where its row begins in the CIF, for messages
  // What tells the alternatives of a disordered structure apart. cif2at writes
  // every site whatever they hold; cif2at-batch --disorder major reads them.
  float occupancy = 1;        // 1 where the file gives none, ? or .; NaN where it is not a number
  int disorder_assembly = 0;  // 0: none named; k: the k-th distinct name in the loop
  int disorder_group = 0;     // 0: none (., ?, 0); below 0: disordered about a special position
  bool dummy = false;         // _atom_site_calc_flag dum: a place, no atom

  Coordinates position() const { return {x, y, z}; }
};

// The disorder group of a site whose group is not a whole number.
inline constexpr int kUnreadableGroup = std::numeric_limits<int>::min();

// At most the conversion's atom limit (kMaxAtoms for cif2at): in file order
// as read, in species order once grouped.
using AtomTable = std::vector<AtomSite>;

struct SpeciesSummary {
  int species_count = 0;
  std::vector<int> counts;  // atoms of species 1 to species_count
  int total = 0;
};

// What "zelkor.dat" asks for. Each triple is read with its line, whatever its
// integer, but used only when that integer is nonzero.
struct ControlSettings {
  int copy_mode = 0;  // 0: no copies; 1 to 7: which axes a copy reflects
  Coordinates reflect_base{};
  int shift_flag = 0;  // nonzero: translate every atom by `shift`
  Coordinates shift{};
};

}  // namespace cif2at
