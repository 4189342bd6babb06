#include "pipeline/conversion.hpp"

#include <optional>

#include "cif/atom_sites.hpp"
#include "cif/cell_block.hpp"
#include "cif/data_blocks.hpp"
#include "cif/identity_symmetry.hpp"
#include "cif/symmetry_items.hpp"
#include "cif2at/failure.hpp"
#include "control/control_file.hpp"
#include "output/at_file.hpp"
#include "output/atom_output.hpp"
#include "output/field_fit.hpp"
#include "output/p1_cif.hpp"
#include "records/output_records.hpp"
#include "species/type_groups.hpp"

namespace cif2at {

namespace {

CellBlock read_structure_cell(CifReader& cif, const ConversionOptions& options, SymmetryWatch* symmetry) {
  if (options.block_start) {
    cif.seek(*options.block_start);
    return read_cell_block(cif, CellSearch::ThisBlock, symmetry);
  }
  if (options.block_name) {
    const DataBlock block = find_data_block(cif, *options.block_name);
    CellBlock cell = read_cell_block(cif, CellSearch::ThisBlock, symmetry);
    cell.block_name = block.name;
    return cell;
  }
  return read_cell_block(cif, CellSearch::FirstWithCell, symmetry);
}

constexpr const char* kCellNames[] = {"_cell_length_a",    "_cell_length_b",   "_cell_length_c",
                                      "_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma"};
constexpr const char* kAxes[] = {"x", "y", "z"};

// cif2at writes asterisks where a value does not fit, as it always has; a
// file that no reader of at.dat can use should not count as converted.
void refuse_wide_cell(const CellBlock& cell, const std::string& file) {
  const std::optional<TooWide> wide = cell_value_too_wide(cell.cell);
  if (!wide) return;
  const float values[] = {cell.cell.a, cell.cell.b, cell.cell.c, cell.cell.alpha, cell.cell.beta, cell.cell.gamma};
  throw Failure(FailureKind::BadValue, file, cell.lines[wide->index],
                std::string(kCellNames[wide->index]) + " " + exact_decimal(values[wide->index]) +
                    " does not fit its at.dat field, " + wide->field +
                    ": at.dat cannot hold this cell (cif2at writes asterisks there)");
}

void refuse_wide_atoms(const AtomTable& atoms, const ControlSettings& settings, const std::string& file) {
  for (const AtomSite& atom : atoms) {
    const WrittenPlaces places = written_places(atom, settings);
    for (const bool copy : {false, true}) {
      if (copy && !places.copy) break;
      const Coordinates& xyz = copy ? *places.copy : places.atom;
      const std::optional<TooWide> wide = coordinate_too_wide(xyz);
      if (!wide) continue;
      std::string label(atom.label.view());
      label.erase(label.find_last_not_of(' ') + 1);
      const bool moved = copy || settings.shift_flag != 0;
      throw Failure(FailureKind::BadValue, file, atom.line,
                    std::string(copy ? "the copy of atom " : "atom ") + in_quotes(label) + ": " + kAxes[wide->index] +
                        " = " + exact_decimal(xyz[wide->index]) + " does not fit its at.dat field, " + wide->field +
                        (moved ? ": check the translation and copies the control file asks for"
                               : ": a fractional coordinate is expected"));
    }
  }
}

// Whether the block's symmetry goes beyond the listed sites, for a structure
// written without the whole cell. The readers of the cell and of the atom
// sites have shown `symmetry` the block up to the atom-site loop, where the
// items almost always stand; the rest of the block is read only when they
// did not settle it. Read for this notice alone, so that a block whose
// symmetry items cannot be read fails no conversion: it counts as giving
// symmetry.
bool symmetry_left_out(CifReader& cif, SymmetryWatch& symmetry) {
  try {
    symmetry.read_rest_of_block(cif);
  } catch (const Failure&) {
    return true;
  }
  return symmetry.found_unusable() || gives_symmetry_beyond_identity(symmetry.items());
}

// Each species by its type symbol as at.dat holds it, with its atom lines.
void note_structure(ConversionNotes& notes, const GroupedAtoms& grouped, const SpeciesSummary& written) {
  notes.atoms = static_cast<std::size_t>(written.total);
  notes.species.clear();
  std::size_t first = 0;  // the first atom of each species in the grouped table
  for (std::size_t k = 0; k < written.counts.size(); ++k) {
    std::string symbol(grouped.atoms[first].type_symbol.view());
    symbol.erase(symbol.find_last_not_of(' ') + 1);
    notes.species.emplace_back(std::move(symbol), static_cast<std::size_t>(written.counts[k]));
    first += static_cast<std::size_t>(grouped.summary.counts[k]);
  }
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
             ConversionNotes* notes, RecordSink* p1_cif_sink) {
  ConversionNotes unused;
  ConversionNotes& noted = notes != nullptr ? *notes : unused;
  RecordWriter out(sink);
  // The notice's symmetry is gathered on the way; the whole cell reads its own, strictly.
  const bool notice_wanted = notes != nullptr && !options.structure.fill_cell;
  SymmetryWatch watch(SymmetryWatch::Mode::Notice);
  SymmetryWatch* watching = notice_wanted && options.build_structure == nullptr ? &watch : nullptr;
  const CellBlock cell = read_structure_cell(cif, options, watching);
  if (noted.block.empty()) noted.block = cell.block_name;
  if (options.refuse_too_wide) refuse_wide_cell(cell, cif.file_name());
  write_cell_line(out, cell.cell);
  SiteReading reading;
  reading.water_is_oxygen = options.water_is_oxygen;
  reading.limit_option = options.atom_limit_option;
  if (notes != nullptr) reading.labels_not_unique = &noted.labels_not_unique;
  reading.symmetry = watching;
  AtomTable atoms = read_atom_sites(cif, cell.atom_search_start, options.structure.max_atoms, reading);
  std::optional<SymmetryItems> symmetry;
  if (options.build_structure != nullptr) {
    symmetry = read_symmetry_items(cif, cell.block_start);
    atoms = options.build_structure(atoms, cell.cell, *symmetry, options.structure, cif.file_name(), noted);
  }
  if (notice_wanted) {
    noted.symmetry_not_applied = symmetry ? gives_symmetry_beyond_identity(*symmetry) : symmetry_left_out(cif, watch);
  }
  const GroupedAtoms grouped = group_species(atoms, cif.file_name(), options.max_species, options.species_limit_option);
  if (options.refuse_too_wide) refuse_wide_atoms(grouped.atoms, settings, cif.file_name());
  write_atoms(out, grouped.atoms, settings);
  const SpeciesSummary summary = finish_summary(grouped.summary, settings);
  write_trailer(out, summary);
  if (notes != nullptr) note_structure(noted, grouped, summary);
  if (p1_cif_sink != nullptr) p1_cif_sink->put_record(p1_cif(noted.block, cell.cell, grouped.atoms, settings));
}

}  // namespace cif2at
