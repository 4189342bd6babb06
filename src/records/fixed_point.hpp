#pragma once

// Reals written with a fixed number of decimals, as the F fields of a record need them.

namespace cif2at {

// Writes `value` with `decimals` digits after the point into [first, last)
// and returns the end of the text, exactly as snprintf's "%.*f" writes it:
// the exact binary value rounded to the nearest, ties to even; a minus sign
// whenever the sign bit is set, so -0.0 and -0.000001 give "-0.00000" with
// 5 decimals; at least one digit before the point, and no point when
// `decimals` is 0. Returns nullptr when the text does not fit, and for an
// infinity or a NaN, which have no such text.
char* to_fixed_chars(char* first, char* last, float value, int decimals);

}  // namespace cif2at
