#pragma once

// Writing fixed-column lines from format texts such as "(I4,X,3F10.5,4X,A4,X,A4)".

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "cif2at/records.hpp"
#include "records/record_format.hpp"
#include "records/record_sink.hpp"

namespace cif2at {

// An integer for an I field, a real for an F field, a four-character text for an A field.
using OutputValue = std::variant<std::int32_t, float, Label>;

// Renders `values` by `format` into the lines it yields, each ended by a line
// feed. When the format runs out while values remain, the line ends and the
// format starts again from its first item. A value too wide for its field, or
// not finite, fills the field with asterisks.
void render_record(const RecordFormat& format, std::span<const OutputValue> values, std::string& out);
// The same with a format text read for this record alone.
void render_record(std::string_view format, std::span<const OutputValue> values, std::string& out);

// Renders each record and hands its lines to a sink, whole: what a file does
// with them (when it is emptied, what a failed write leaves) is the sink's.
class RecordWriter {
 public:
  explicit RecordWriter(RecordSink& sink) : sink_(sink) {}

  void write_record(const RecordFormat& format, std::span<const OutputValue> values);
  void write_record(std::string_view format, std::span<const OutputValue> values);

 private:
  RecordSink& sink_;
  std::string lines_;  // kept, so that its memory serves every record
};

}  // namespace cif2at
