#include "records/output_records.hpp"

#include <charconv>
#include <cstring>

#include "records/fixed_point.hpp"

namespace cif2at {

namespace {

constexpr char kLineEnd = '\n';

// Right-justifies `text` in `width` columns, or fills them with asterisks when it does not fit.
void put_field(std::string& out, std::string_view text, int width) {
  const auto columns = static_cast<std::size_t>(width);
  if (text.size() > columns) {
    out.append(columns, '*');
  } else {
    out.append(columns - text.size(), ' ');
    out += text;
  }
}

void put_integer(std::string& out, std::int32_t value, int width) {
  char text[16];
  const char* end = std::to_chars(text, text + sizeof text, value).ptr;
  put_field(out, {text, static_cast<std::size_t>(end - text)}, width);
}

// A value that does not fit, or is not finite, fills the field with asterisks.
void put_real(std::string& out, float value, int width, int decimals) {
  const std::size_t start = out.size();
  const auto columns = static_cast<std::size_t>(width);
  out.resize(start + columns);
  char* field = out.data() + start;
  const char* end = to_fixed_chars(field, field + columns, value, decimals);
  if (end == nullptr) {
    std::memset(field, '*', columns);
    return;
  }
  const auto length = static_cast<std::size_t>(end - field);
  std::memmove(field + columns - length, field, length);
  std::memset(field, ' ', columns - length);
}

void put_text(std::string& out, const Label& text, int width) {
  const std::string_view chars = text.view().substr(0, static_cast<std::size_t>(width));
  out += chars;
  out.append(static_cast<std::size_t>(width) - chars.size(), ' ');
}

}  // namespace

void render_record(const RecordFormat& format, std::span<const OutputValue> values, std::string& out) {
  std::size_t next = 0;  // the next value to write
  for (;;) {
    const std::size_t first_of_pass = next;
    for (const FormatItem& item : format.items()) {
      if (item.code == 'X') {
        out.append(static_cast<std::size_t>(item.count), ' ');
        continue;
      }
      if (item.code == '/') {
        out.append(static_cast<std::size_t>(item.count), kLineEnd);
        continue;
      }
      for (int k = 0; k < item.count; ++k) {
        if (next == values.size()) {
          out += kLineEnd;
          return;
        }
        const OutputValue& value = values[next++];
        if (item.code == 'I')
          put_integer(out, std::get<std::int32_t>(value), item.width);
        else if (item.code == 'F')
          put_real(out, std::get<float>(value), item.width, item.decimals);
        else
          put_text(out, std::get<Label>(value), item.width);
      }
    }
    // The closing parenthesis: the record ends, or the format starts again on a new line.
    if (next == values.size() || next == first_of_pass) break;
    out += kLineEnd;
  }
  out += kLineEnd;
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
