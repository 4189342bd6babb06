#pragma once

// Fixed limits of the program and of the files it reads and writes.

namespace cif2at {

inline constexpr int kMaxAtoms = 200;         // atom sites one "at.dat" can hold
inline constexpr int kMaxSpecies = 10;        // distinct type symbols
inline constexpr int kMostCount = 99999;      // the largest count of the trailer's I5 fields
inline constexpr int kLabelWidth = 4;         // labels and type symbols are kept to four characters
inline constexpr int kControlFieldWidth = 5;  // "zelkor.dat" is written as (I5,3F5.2)
inline constexpr int kControlDecimals = 2;
// The longest line read, without its line end: far more than any CIF needs
// (CIF 1.1 allows 2048 characters), while a file without line feeds cannot
// make a read hold more. Lines of text fields are passed over, never held,
// and may be of any length.
inline constexpr long kMaxLineLength = 1L << 20;
inline constexpr float kAngleFloor = 1.0f;  // cell angles below this are read as right angles
inline constexpr float kRightAngle = 90.0f;

inline constexpr const char* kCifFile = "atom.cif";
inline constexpr const char* kOutputFile = "at.dat";
inline constexpr const char* kControlFile = "zelkor.dat";

}  // namespace cif2at
