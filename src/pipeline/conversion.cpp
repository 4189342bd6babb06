#include "pipeline/conversion.hpp"

#include "cif/atom_sites.hpp"
#include "cif/cell_block.hpp"
#include "cif/data_blocks.hpp"
#include "cif/symmetry_items.hpp"
#include "control/control_file.hpp"
#include "output/at_file.hpp"
#include "output/atom_output.hpp"
#include "records/output_records.hpp"
#include "species/type_groups.hpp"

namespace cif2at {

namespace {

CellBlock read_structure_cell(CifReader& cif, const ConversionOptions& options) {
  if (options.block_start) {
    cif.seek(*options.block_start);
    return read_cell_block(cif, CellSearch::ThisBlock);
  }
  if (options.block_name) {
    find_data_block(cif, *options.block_name);
    return read_cell_block(cif, CellSearch::ThisBlock);
  }
  return read_cell_block(cif, CellSearch::FirstWithCell);
}

}  // namespace

void convert(LineSource& cif_source, LineSource& control, RecordSink& out) {
  convert(cif_source, read_control_settings(control), out);
}

void convert(LineSource& cif_source, const ControlSettings& settings, RecordSink& out) {
  CifReader cif(cif_source);
  convert(cif, settings, ConversionOptions{}, out);
}

void convert(CifReader& cif, const ControlSettings& settings, const ConversionOptions& options, RecordSink& sink,
             ConversionNotes* notes) {
  ConversionNotes unused;
  ConversionNotes& noted = notes != nullptr ? *notes : unused;
  RecordWriter out(sink);
  const CellBlock cell = read_structure_cell(cif, options);
  write_cell_line(out, cell.cell);
  AtomTable atoms = read_atom_sites(cif, cell.atom_search_start, options.structure.max_atoms);
  if (options.build_structure != nullptr) {
    const SymmetryItems symmetry = read_symmetry_items(cif, cell.block_start);
    atoms = options.build_structure(atoms, cell.cell, symmetry, options.structure, cif.file_name(), noted);
  }
  const GroupedAtoms grouped = group_species(atoms, cif.file_name(), options.max_species);
  write_atoms(out, grouped.atoms, settings);
  write_trailer(out, finish_summary(grouped.summary, settings));
}

}  // namespace cif2at
