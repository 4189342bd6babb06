#pragma once

// A whole conversion, from the sources of a CIF and a control file to the
// records of "at.dat", whatever the files are and wherever the records go.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "cif/cif_reader.hpp"
#include "cif2at/conversion_notes.hpp"
#include "cif2at/records.hpp"
#include "cif2at/structure_request.hpp"
#include "cif2at/symmetry_items.hpp"
#include "records/record_sink.hpp"
#include "records/text_input.hpp"

namespace cif2at {

// The atoms to write, as `request` asks, from the listed sites and what the
// block says of its symmetry: the whole cell, say, or one alternative of each
// disordered site. It notes in `notes` what it did; a Failure names `file`.
// Supplied by a program that links the space-group database: cif2at links no
// library.
using StructureBuilder = AtomTable (*)(const AtomTable& sites, const CellParameters& cell,
                                       const SymmetryItems& symmetry, const StructureRequest& request,
                                       const std::string& file, ConversionNotes& notes);

// What a program asks of a conversion beyond its files; cif2at asks nothing.
struct ConversionOptions {
  StructureRequest structure;                  // the atom limit, and what build_structure does
  std::size_t max_species = kMaxSpecies;       // distinct type symbols
  StructureBuilder build_structure = nullptr;  // nothing: the sites as listed
  // The structure block: the first data block with a cell, unless a block is
  // chosen by its name (any case) or by where it begins (see next_data_block).
  std::optional<std::string> block_name;
  std::optional<CifMark> block_start;
  // cif2at-batch's own rules, which cif2at does not follow:
  bool water_is_oxygen = false;           // a label Wat... with no type symbol names O, not W
  bool refuse_too_wide = false;           // a value too wide for its at.dat field is a BadValue, not asterisks
  std::string_view atom_limit_option;     // named, with the count that passes, in a message over the atom limit
  std::string_view species_limit_option;  // the same for the species
};

// Runs the stages once each, in order: the cell, the cell line, the atom
// sites (and the whole cell when asked), the species, the atom lines, the
// trailer. A Failure ends it at once; every record handed to `out` before it
// stays handed. What it did beyond the lines goes to `notes` when given
// (which also reads the block's symmetry, to say whether it was applied);
// `p1_cif`, when given, gets the CIF in space group P 1 of the atoms written
// (see p1_cif()), once the trailer has been handed to `out`.
void convert(CifReader& cif, const ControlSettings& settings, const ConversionOptions& options, RecordSink& out,
             ConversionNotes* notes = nullptr, RecordSink* p1_cif = nullptr);

// cif2at's conversion: the first structure, its listed sites, 200 atoms and 10 species at most.
void convert(LineSource& cif, const ControlSettings& settings, RecordSink& out);

// The same, reading the control file first.
void convert(LineSource& cif, LineSource& control, RecordSink& out);

}  // namespace cif2at
