#include "output/atom_output.hpp"

#include <cassert>

#include "output/at_file.hpp"

namespace cif2at {

namespace {

// The axes each copy mode reflects, x, y, z; mode 0 writes no copy.
constexpr bool kReflected[8][3] = {
    {false, false, false}, {true, true, true},  {true, false, false}, {false, true, false},
    {false, false, true},  {false, true, true}, {true, false, true},  {true, true, false},
};

}  // namespace

std::optional<Coordinates> copy_position(int copy_mode, const Coordinates& reflect_base, const Coordinates& xyz) {
  // The control file reader accepts copy modes 0 to 7 only.
  assert(copy_mode >= 0 && copy_mode <= 7);
  if (!copies_asked(copy_mode)) return std::nullopt;
  // Every atom gets its copy in every mode, also in modes 5 to 7: the trailer
  // doubles every count, so a left-out copy would leave the counts wrong.
  Coordinates copy = xyz;
  for (std::size_t axis = 0; axis < 3; ++axis) {
    if (kReflected[copy_mode][axis]) copy[axis] = reflect_base[axis] - xyz[axis];
  }
  return copy;
}

WrittenPlaces written_places(const AtomSite& site, const ControlSettings& settings) {
  Coordinates xyz = site.position();
  if (settings.shift_flag != 0) {
    for (std::size_t axis = 0; axis < 3; ++axis) xyz[axis] += settings.shift[axis];
  }
  return {xyz, copy_position(settings.copy_mode, settings.reflect_base, xyz)};
}

void write_atoms(RecordWriter& writer, const AtomTable& atoms, const ControlSettings& settings) {
  for (const AtomSite& site : atoms) {
    const WrittenPlaces places = written_places(site, settings);
    write_atom_line(writer, site.species, places.atom, site.label, site.type_symbol);
    if (places.copy) write_atom_line(writer, site.species, *places.copy, site.label, site.type_symbol);
  }
}

SpeciesSummary finish_summary(SpeciesSummary summary, const ControlSettings& settings) {
  summary.total = 0;
  for (int& count : summary.counts) {
    if (copies_asked(settings.copy_mode)) count *= 2;
    summary.total += count;
  }
  return summary;
}

}  // namespace cif2at
