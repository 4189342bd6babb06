#pragma once

// The fields of fixed-column lines: texts right-justified, reals with a fixed number of decimals.

#include <cstddef>
#include <string_view>

namespace cif2at {

// Writes `text` into the `width` columns at `field`, right-justified with
// blanks on its left, or `width` asterisks when it needs more columns.
void right_justify(char* field, std::size_t width, std::string_view text);

// Writes `value` into the `width` columns at `field` with `decimals` digits
// after the point, as snprintf's "%.*f" writes it, right-justified: the exact
// binary value rounded to the nearest, ties to even; a minus sign whenever
// the sign bit is set, so -0.0 and -0.000001 give "-0.00000" with 5
// decimals; at least one digit before the point, and no point when
// `decimals` is 0. A value that needs more columns, an infinity and a NaN
// give `width` asterisks.
void write_real_field(char* field, std::size_t width, float value, int decimals);

}  // namespace cif2at
