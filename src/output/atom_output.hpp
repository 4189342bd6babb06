#pragma once

// Writing the atoms, translated and with reflected copies when "zelkor.dat" asks for them.

#include <optional>

#include "cif2at/records.hpp"
#include "records/output_records.hpp"

namespace cif2at {

// Whether `copy_mode` asks for copies: then every atom line is followed by its
// copy line and every count of the trailer is doubled, both or neither.
inline bool copies_asked(int copy_mode) { return copy_mode >= 1 && copy_mode <= 7; }

// The copy of an atom line at `xyz`: each axis that `copy_mode` reflects
// becomes the base coordinate minus the atom's. Nothing for copy mode 0.
//   mode:      1    2  3  4  5    6    7
//   reflects:  xyz  x  y  z  yz   xz   xy
std::optional<Coordinates> copy_position(int copy_mode, const Coordinates& reflect_base, const Coordinates& xyz);

// Where an atom's lines put it: its atom line, translated by `shift` when
// shift_flag is nonzero, and its copy line when copy_mode asks for one.
struct WrittenPlaces {
  Coordinates atom;
  std::optional<Coordinates> copy;
};
WrittenPlaces written_places(const AtomSite& site, const ControlSettings& settings);

// One atom line per atom of the grouped table, translated by `shift` when
// shift_flag is nonzero, each followed by its copy line when copy_mode asks for one.
void write_atoms(RecordWriter& writer, const AtomTable& atoms, const ControlSettings& settings);

// Doubles the counts when copies are written, and forms the total.
SpeciesSummary finish_summary(SpeciesSummary summary, const ControlSettings& settings);

}  // namespace cif2at
