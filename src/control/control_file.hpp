#pragma once

// The control file "zelkor.dat": two lines in the layout (I5,3F5.2).
//   line 1: copy mode, then the base point of the reflected copies
//   line 2: translation flag, then the translation vector

#include "cif2at/records.hpp"
#include "records/text_input.hpp"

namespace cif2at {

// The settings of the control file's first two lines, from the defaults (no
// copies, no translation); a missing line leaves its part at the default.
// Lines after the second are never read. Every field of a line read is read,
// so a malformed real is refused even after an integer 0. A field that is not
// a number, a copy mode outside 0 to 7, or a CR without LF in a line read, is
// a BadValue.
ControlSettings read_control_settings(LineSource& source);

}  // namespace cif2at
