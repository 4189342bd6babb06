#pragma once

// A whole conversion, from the sources of a CIF and a control file to the
// records of "at.dat", whatever the files are and wherever the records go.

#include <cstddef>
#include <optional>
#include <string>

#include "cif/cif_reader.hpp"
#include "cif2at/records.hpp"
#include "cif2at/symmetry_items.hpp"
#include "records/record_sink.hpp"
#include "records/text_input.hpp"

namespace cif2at {

// The atoms of the whole cell from the listed sites, at most `max_atoms` of
// them; a Failure names `file`. Supplied by a program that links the
// space-group database: cif2at links no library.
using CellFiller = AtomTable (*)(const AtomTable& sites, const CellParameters& cell, const SymmetryItems& symmetry,
                                 std::size_t max_atoms, const std::string& file);

// What a program asks of a conversion beyond its files; cif2at asks nothing.
struct ConversionOptions {
  std::size_t max_atoms = kMaxAtoms;      // atom lines, copies not counted
  std::size_t max_species = kMaxSpecies;  // distinct type symbols
  CellFiller fill_cell = nullptr;         // nothing: the sites as listed
  // The structure block: the first data block with a cell, unless a block is
  // chosen by its name (any case) or by where it begins (see next_data_block).
  std::optional<std::string> block_name;
  std::optional<CifMark> block_start;
};

// Runs the stages once each, in order: the cell, the cell line, the atom
// sites (and the whole cell when asked), the species, the atom lines, the
// trailer. A Failure ends it at once; every record handed to `out` before it
// stays handed.
void convert(CifReader& cif, const ControlSettings& settings, const ConversionOptions& options, RecordSink& out);

// cif2at's conversion: the first structure, its listed sites, 200 atoms and 10 species at most.
void convert(LineSource& cif, const ControlSettings& settings, RecordSink& out);

// The same, reading the control file first.
void convert(LineSource& cif, LineSource& control, RecordSink& out);

}  // namespace cif2at
