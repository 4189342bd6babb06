#pragma once

// Writing fixed-column lines from format texts such as "(I4,X,3F10.5,4X,A4,X,A4)".

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cif2at/records.hpp"
#include "records/record_sink.hpp"

namespace cif2at {

// An integer for an I field, a real for an F field, a four-character text for an A field.
using OutputValue = std::variant<std::int32_t, float, Label>;

// One item of a format text: Iw, Fw.d, Aw, nX (X alone is one blank), or / for a line end.
struct FormatItem {
  char code = '\0';  // 'I', 'F', 'A', 'X' or '/'
  int count = 1;     // how often the field repeats, or the blanks of X
  int width = 0;
  int decimals = 0;
};

// The items of a format text such as "(I4,X,3F10.5,4X,A4,X,A4)", in order.
std::vector<FormatItem> compile_format(std::string_view format);

// Renders `values` by `format` into the lines it yields, each ended by a line
// feed; a count before I or F repeats the field. When the format runs out while
// values remain, the line ends and the format starts again from its first item.
// A value too wide for its field, or not finite, fills the field with asterisks.
void render_record(std::span<const FormatItem> format, std::span<const OutputValue> values, std::string& out);
void render_record(std::string_view format, std::span<const OutputValue> values, std::string& out);

// Renders each record and hands its lines to a sink, whole: what a file does
// with them (when it is emptied, what a failed write leaves) is the sink's.
class RecordWriter {
 public:
  explicit RecordWriter(RecordSink& sink) : sink_(sink) {}

  void write_record(std::string_view format, std::span<const OutputValue> values);

 private:
  RecordSink& sink_;
  std::string lines_;  // kept, so that its memory serves every record
  std::string compiled_text_;  // the format text last written, and its items
  std::vector<FormatItem> compiled_;
};

}  // namespace cif2at
