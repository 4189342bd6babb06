/*
 * Writes the three kinds of at.dat records by putting values into OutputValue lists in the order
 * their format strings expect and passing them to write_record.
 */
#include "output/at_file.hpp"

#include <vector>

namespace cif2at {

void write_cell_line(RecordWriter& writer, const CellParameters& cell) {
  const OutputValue values[] = {cell.a, cell.b, cell.c, cell.alpha, cell.beta, cell.gamma};
  writer.write_record(kCellLineFormat, values);
}

void write_atom_line(RecordWriter& writer, int species, const Coordinates& xyz, const Label& label,
                     const Label& type_symbol) {
  const OutputValue values[] = {species, xyz[0], xyz[1], xyz[2], label, type_symbol};
  writer.write_record(kAtomLineFormat, values);
}

void write_trailer(RecordWriter& writer, const SpeciesSummary& summary) {
  // The trailer's length follows the number of species, so it is built in a vector: species_count,
  // each count, then the total.
  std::vector<OutputValue> values{summary.species_count};
  for (const int count : summary.counts) values.emplace_back(count);
  values.emplace_back(summary.total);
  writer.write_record(kTrailerFormat, values);
}

}  // namespace cif2at
