// Micro-benchmarks of the CIF value reader, the CIF number reader, the record
// writer, and the pieces of them that were measured against other ways.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "cif/cif_number.hpp"
#include "cif/cif_reader.hpp"
#include "records/fixed_fields.hpp"
#include "records/line_feeds.hpp"
#include "records/output_records.hpp"
#include "records/record_sink.hpp"

namespace {

// Builds a loop of seven atom-site tags and `rows` rows; each row mixes numbers with uncertainties
// in parentheses, a negative coordinate, a bare word, a quoted value holding a space and a
// trailing comment, so the reader meets several kinds of token.
std::string atom_rows(int rows) {
  std::string text =
      "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n_atom_site_fract_y\n"
      "_atom_site_fract_z\n_atom_site_U_iso_or_equiv\n_atom_site_adp_type\n";
  for (int i = 0; i < rows; ++i) {
    text += "C" + std::to_string(i) + " C 0.24563(8) 0.11804(4) -0.41260(6) 0.01834(13) Uani 'a b' # note\n";
  }
  return text;
}

void cif_reader(benchmark::State& state) {
  const std::string text = atom_rows(10'000);
  std::FILE* file = std::tmpfile();  // in the page cache after the first pass
  std::fwrite(text.data(), 1, text.size(), file);
  std::size_t tokens = 0;
  for (auto _ : state) {
    // Rewinding before each pass lets a new LineSource start at the first byte; without it every
    // pass after the first would find the file already at its end.
    std::rewind(file);
    cif2at::LineSource source(file, "atom.cif");
    cif2at::CifReader cif(source);
    while (cif.next().kind != cif2at::TokenKind::End) ++tokens;
  }
  std::fclose(file);
  // Counted per pass over the whole text, so the rate reads as bytes of CIF per second.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  // Keeps the token count alive, so the counting loop cannot be dropped as unused.
  benchmark::DoNotOptimize(tokens);
}
BENCHMARK(cif_reader);

void cif_number(benchmark::State& state) {
  // Texts of different shapes: with and without an uncertainty, negative, a plain integer, and a
  // long mantissa with an exponent.
  const std::vector<std::string> values = {"0.24563(8)", "-0.41260(6)", "10.2345(12)", "120", "5.551115123125783e-17"};
  for (auto _ : state) {
    for (const std::string& value : values) benchmark::DoNotOptimize(cif2at::parse_cif_number(value));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
}
BENCHMARK(cif_number);

// Takes the lines and keeps nothing, so that only the writer is timed.
class DiscardingSink final : public cif2at::RecordSink {
 public:
  // Passing only the pointer keeps the call from being dropped without copying or keeping the
  // lines.
  void put_record(std::string_view lines) override { benchmark::DoNotOptimize(lines.data()); }
};

// The atom line as at.dat has it, its format read once, as the program does.
constexpr cif2at::RecordFormat kAtomLine{"(I4,X,3F10.5,4X,A4,X,A4)"};

void write_record(benchmark::State& state) {
  DiscardingSink sink;
  cif2at::RecordWriter writer(sink);
  // Six values for the format's six data items: I4, three F10.5 and two A4.
  const cif2at::OutputValue values[] = {1, 0.24563f, -0.1180f, 0.4126f, cif2at::Label("C12"), cif2at::Label("C")};
  for (auto _ : state) writer.write_record(kAtomLine, values);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(write_record);

// `format` is the parsed format or its text, read again for every record.
template <class Format>
void render_record(benchmark::State& state, const Format& format) {
  // The same values as write_record, so the two benchmarks differ only in writing through a sink
  // or rendering into a string.
  const cif2at::OutputValue values[] = {1, 0.24563f, -0.1180f, 0.4126f, cif2at::Label("C12"), cif2at::Label("C")};
  std::string line;
  for (auto _ : state) {
    // Cleared each pass so the string holds one record and does not grow across iterations.
    line.clear();
    cif2at::render_record(format, values, line);
    benchmark::DoNotOptimize(line.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK_CAPTURE(render_record, format_read_once, kAtomLine);
// The same format as text, so the gap from format_read_once is the cost of reading the format for
// every record.
BENCHMARK_CAPTURE(render_record, format_text, std::string_view("(I4,X,3F10.5,4X,A4,X,A4)"));

// 64 KiB of a reflection list, as LineSource passes over it a buffer at a time.
std::string reflection_text() {
  std::string text;
  std::mt19937 random(1);
  // Each line is 29 bytes (4+4+4+8+8 and the feed), so 2260 lines give 65540 bytes; the resize
  // cuts 4 bytes, and the text ends inside a line without its feed.
  while (text.size() < (1u << 16)) {
    char line[64];
    const int length = std::snprintf(line, sizeof line, "%4d%4d%4d%8.2f%8.2f\n", static_cast<int>(random() % 27) - 13,
                                     static_cast<int>(random() % 12), static_cast<int>(random() % 21),
                                     (random() % 200'000) / 100.0, (random() % 3'000) / 100.0);
    text.append(line, static_cast<std::size_t>(length));
  }
  text.resize(1u << 16);
  return text;
}

// `count` is any callable taking a first and a last pointer; both captures count line feeds in the
// same 64 KiB.
template <class Count>
void line_feeds(benchmark::State& state, Count count) {
  const std::string text = reflection_text();
  for (auto _ : state) benchmark::DoNotOptimize(count(text.data(), text.data() + text.size()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK_CAPTURE(line_feeds, count_line_feeds, cif2at::count_line_feeds);
BENCHMARK_CAPTURE(line_feeds, std_count,
                  [](const char* first, const char* last) { return std::count(first, last, '\n'); });

// Coordinates as a refinement writes them, formatted with 5 decimals.
template <class Format>
void real_field(benchmark::State& state, Format format) {
  // A fixed seed, so every run formats the same 1024 values from -0.5 up to 1.0.
  std::mt19937 random(2);
  std::uniform_real_distribution<float> coordinate(-0.5f, 1.0f);
  std::vector<float> values(1024);
  for (float& value : values) value = coordinate(random);
  char text[64];
  for (auto _ : state) {
    for (const float value : values) {
      benchmark::DoNotOptimize(format(text, value));
      // Makes the bytes written to `text` count as read, so the formatting cannot be dropped.
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
}
BENCHMARK_CAPTURE(real_field, write_real_field, [](char* text, float value) {
  // Width 10 with 5 decimals, the F10.5 field of the atom line.
  cif2at::write_real_field(text, 10, value, 5);
  return text;
});
BENCHMARK_CAPTURE(real_field, std_to_chars, [](char* text, float value) {
  // Bounded by the 64 bytes of `text`; fixed notation with 5 decimals, as the other two write.
  return std::to_chars(text, text + 64, value, std::chars_format::fixed, 5).ptr;
});
BENCHMARK_CAPTURE(real_field, snprintf, [](char* text, float value) {
  return std::snprintf(text, 64, "%.*f", 5, static_cast<double>(value));
});

}  // namespace

BENCHMARK_MAIN();
