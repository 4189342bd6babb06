#include "pipeline/conversion.hpp"

#include "cif/atom_sites.hpp"
#include "cif/cell_block.hpp"
#include "cif/cif_reader.hpp"
#include "control/control_file.hpp"
#include "output/at_file.hpp"
#include "output/atom_output.hpp"
#include "records/output_records.hpp"
#include "species/type_groups.hpp"

namespace cif2at {

void convert(LineSource& cif_source, LineSource& control, RecordSink& out) {
  convert(cif_source, read_control_settings(control), out);
}

void convert(LineSource& cif_source, const ControlSettings& settings, RecordSink& sink) {
  RecordWriter out(sink);
  CifReader cif(cif_source);
  const CellBlock cell = read_cell_block(cif);
  write_cell_line(out, cell.cell);
  const AtomTable atoms = read_atom_sites(cif, cell.atom_search_start, kMaxAtoms);
  const GroupedAtoms grouped = group_species(atoms, cif_source.name(), kMaxSpecies);
  write_atoms(out, grouped.atoms, settings);
  write_trailer(out, finish_summary(grouped.summary, settings));
}

}  // namespace cif2at
