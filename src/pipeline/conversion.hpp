#pragma once

// A whole conversion, from the sources of a CIF and a control file to the
// records of "at.dat", whatever the files are and wherever the records go.

#include "cif2at/records.hpp"
#include "records/record_sink.hpp"
#include "records/text_input.hpp"

namespace cif2at {

// Runs the stages once each, in order: the cell, the cell line, the atom
// sites, the species, the atom lines, the trailer. A Failure ends it at once;
// every record handed to `out` before it stays handed.
void convert(LineSource& cif, const ControlSettings& settings, RecordSink& out);

// The same, reading the control file first.
void convert(LineSource& cif, LineSource& control, RecordSink& out);

}  // namespace cif2at
