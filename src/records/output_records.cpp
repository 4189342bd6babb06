#include "records/output_records.hpp"

#include <charconv>
#include <cstring>

#include "records/fixed_fields.hpp"

namespace cif2at {

namespace {

constexpr char kLineEnd = '\n';

// A line in progress, written column by column in place: no line of a
// format is wider than RecordFormat::kMaxLineWidth.
class LineInProgress {
 public:
  // The next `width` columns, to be written.
  char* take(int width) {
    char* field = line_ + used_;
    used_ += static_cast<std::size_t>(width);
    return field;
  }

  // Appends the line and its line end to `out`, and begins an empty one.
  void finish(std::string& out) {
    out.append(line_, used_);
    out += kLineEnd;
    used_ = 0;
  }

 private:
  char line_[RecordFormat::kMaxLineWidth];
  std::size_t used_ = 0;
};

void put_integer(char* field, int width, std::int32_t value) {
  char text[16];
  const char* end = std::to_chars(text, text + sizeof text, value).ptr;
  right_justify(field, static_cast<std::size_t>(width), {text, static_cast<std::size_t>(end - text)});
}

void put_text(char* field, int width, const Label& text) {
  const std::string_view chars = text.view().substr(0, static_cast<std::size_t>(width));
  std::memcpy(field, chars.data(), chars.size());
  std::memset(field + chars.size(), ' ', static_cast<std::size_t>(width) - chars.size());
}

void put_value(char* field, const FormatItem& item, const OutputValue& value) {
  if (item.code == 'I')
    put_integer(field, item.width, std::get<std::int32_t>(value));
  else if (item.code == 'F')
    write_real_field(field, static_cast<std::size_t>(item.width), std::get<float>(value), item.decimals);
  else
    put_text(field, item.width, std::get<Label>(value));
}

}  // namespace

void render_record(const RecordFormat& format, std::span<const OutputValue> values, std::string& out) {
  LineInProgress line;
  std::size_t next = 0;  // the next value to write
  for (;;) {
    const std::size_t first_of_pass = next;
    for (const FormatItem& item : format.items()) {
      if (item.code == 'X') {
        std::memset(line.take(item.count), ' ', static_cast<std::size_t>(item.count));
        continue;
      }
      if (item.code == '/') {
        for (int k = 0; k < item.count; ++k) line.finish(out);
        continue;
      }
      for (int k = 0; k < item.count; ++k) {
        if (next == values.size()) {
          line.finish(out);
          return;
        }
        put_value(line.take(item.width), item, values[next++]);
      }
    }
    // The closing parenthesis: the record ends, or the format starts again on a new line.
    if (next == values.size() || next == first_of_pass) break;
    line.finish(out);
  }
  line.finish(out);
}

void render_record(std::string_view format, std::span<const OutputValue> values, std::string& out) {
  render_record(RecordFormat(format), values, out);
}

void RecordWriter::write_record(std::string_view format, std::span<const OutputValue> values) {
  write_record(RecordFormat(format), values);
}

void RecordWriter::write_record(const RecordFormat& format, std::span<const OutputValue> values) {
  lines_.clear();
  render_record(format, values, lines_);
  sink_.put_record(lines_);
}

}  // namespace cif2at
