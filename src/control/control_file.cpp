/*
 * Reads the control file's first two lines into ControlSettings. Each line is cut into
 * kControlFieldWidth-column fields: the first is read as an integer flag, the next three as reals
 * with kControlDecimals decimals. A field that does not parse is thrown as a BadValue that names
 * its columns and quotes the field.
 */
#include "control/control_file.hpp"

#include <optional>
#include <string>

#include "cif2at/failure.hpp"
#include "records/number_fields.hpp"

namespace cif2at {

namespace {

struct ControlLine {
  int flag = 0;
  Coordinates vector{};
};

// Columns count from 1 for the message: with a width of 5, field 1 spans columns 6-10.
std::string columns_of(std::size_t field) {
  const std::size_t first = field * kControlFieldWidth + 1;
  return "columns " + std::to_string(first) + "-" + std::to_string(first + kControlFieldWidth - 1);
}

// The `field`-th five-column field of the line, blank-padded.
std::string field_text(std::string_view line, std::size_t field) {
  const std::size_t first = field * kControlFieldWidth;
  // A line too short for a field gives blanks, so a missing trailing field still reaches the
  // number reader instead of being skipped.
  std::string text(first < line.size() ? line.substr(first, kControlFieldWidth) : std::string_view{});
  text.resize(kControlFieldWidth, ' ');
  return text;
}

std::optional<ControlLine> read_control_line(LineSource& source) {
  const std::optional<std::string_view> line = source.read_line(true);
  // No line means end of input, and the caller keeps its defaults.
  if (!line) return std::nullopt;
  auto malformed = [&](std::size_t field, const char* expected) {
    return Failure(FailureKind::BadValue, source.name(), source.line_number(),
                   columns_of(field) + ": expected " + expected + ", found '" + field_text(*line, field) + "'");
  };
  ControlLine result;
  const std::optional<std::int32_t> flag = read_int_field(field_text(*line, 0), kControlFieldWidth);
  if (!flag) throw malformed(0, "an integer");
  result.flag = *flag;
  for (std::size_t axis = 0; axis < 3; ++axis) {
    const std::optional<float> value =
        read_real_field(field_text(*line, axis + 1), kControlFieldWidth, kControlDecimals);
    if (!value) throw malformed(axis + 1, "a number");
    result.vector[axis] = *value;
  }
  return result;
}

}  // namespace

ControlSettings read_control_settings(LineSource& source) {
  ControlSettings settings;
  const std::optional<ControlLine> copies = read_control_line(source);
  if (!copies) return settings;
  // The mode is checked before the second line is read, so a bad mode is reported with the first
  // line's number.
  if (copies->flag < 0 || copies->flag > 7) {
    throw Failure(FailureKind::BadValue, source.name(), source.line_number(),
                  "copy mode " + std::to_string(copies->flag) + ": expected 0 to 7");
  }
  settings.copy_mode = copies->flag;
  settings.reflect_base = copies->vector;

  const std::optional<ControlLine> translation = read_control_line(source);
  if (!translation) return settings;
  // Any integer is taken as the translation flag, with no range check.
  settings.shift_flag = translation->flag;
  settings.shift = translation->vector;
  return settings;
}

}  // namespace cif2at
