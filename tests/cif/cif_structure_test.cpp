/*
 * Tests how the reader skips the values of a loop and reads its data names. `token_after_loop`
 * writes the text to a temporary file, takes the `loop_` token and the names, skips the values,
 * and reports the next token with its line. When reading fails, it reports the diagnostic instead.
 * `loop_names` reads the names of a loop at the start of a text, to check how they are stored and
 * how many are allowed.
 */
#include "cif/cif_structure.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.hpp"

namespace cif2at {
namespace {

// Skips the values of the loop at the start of `text` and gives the token that
// ends it, or the diagnostic of the line that stops the reader.
std::string token_after_loop(const std::string& text) {
  testing::TempFile file(text);
  LineSource source(file.get(), "atom.cif");
  CifReader cif(source);
  EXPECT_EQ(cif.next().kind, TokenKind::Loop);
  read_loop_names(cif);
  std::string end;
  // `end` is assigned only once the skip and the next read return. So it stays empty exactly when
  // the lambda stops with a diagnostic.
  const std::string failure = testing::diagnostic_of([&] {
    skip_loop_values(cif);
    const CifToken token = cif.next();
    end = std::string(token.text) + "@" + std::to_string(token.line);
  });
  // A token that was read always gives at least "@" and its line, so an empty `end` can only mean
  // failure. At the end of input the token text is empty, giving results such as "@50001".
  return end.empty() ? failure : end;
}

TEST(CifStructure, LongLoopsOfValuesEndExactlyWhereTheyEnd) {
  std::string numbers;
  for (int i = 0; i < 50'000; ++i) numbers += "   1  -2   3  123.45   11.20 # comment 'x\n";
  const std::string head = "loop_ _refln_index_h _refln_index_k\n";
  struct Case {
    std::string text;
    const char* end;
  } cases[] = {
      {head + numbers + "_next 1\n", "_next@50002"},
      {head + numbers + "4 5 _next 1\n", "_next@50002"},
      {head + numbers + "4 5 'quoted _name' Loop_\n", "Loop_@50002"},
      {head + numbers + ";\n_inside a text field\n;\n" + numbers + "DATA_b\n", "DATA_b@100005"},
      {head + numbers + "\tstop_\n", "stop_@50002"},
      // The skip stops at a NUL byte, and the reader refuses the line.
      {head + numbers + std::string("1 \0 2\n", 6) + "save_x\n",
       "cif2at: atom.cif:50002: a NUL byte: the file is not ASCII or UTF-8 text"},
      {head + numbers, "@50001"},
      {head + numbers + "1 2", "@50002"},
      // In CIF 2.0 lines inside a value over several lines are no data names.
      {"#\\#CIF_2.0\n" + head + numbers + "1 '''\n_inside 1\n''' 2\n" + numbers + "_next 1\n", "_next@100006"},
      {"#\\#CIF_2.0\n" + head + numbers + "1 [2\n3 {'k':\n;\n_inside 1\n;\n}] 4\n" + numbers + "_next 1\n",
       "_next@100009"},
      {"#\\#CIF_2.0\n" + head + numbers + "1 2\n" + numbers + "'open\n",
       "cif2at: atom.cif:100004: the quote ' opened here is not closed on its line (only ''' and \"\"\" span lines)"},
      {"#\\#CIF_2.0\n" + head + numbers + "1 2]\n",
       "cif2at: atom.cif:50003: the value '2]' holds ']': in CIF 2.0 a "
       "value with brackets or braces needs quotes"},
  };
  for (const Case& c : cases) EXPECT_EQ(token_after_loop(c.text), c.end);
}

std::vector<std::string> loop_names(const std::string& text) {
  testing::TempFile file(text);
  LineSource source(file.get(), "atom.cif");
  CifReader cif(source);
  // The first token is taken as `loop_` without checking its kind.
  cif.next();
  return read_loop_names(cif);
}

TEST(CifStructure, ALoopsNamesAreKeptInLittleMemory) {
  const std::string long_name = "_Atom_Site_" + std::string(100, 'X');
  EXPECT_EQ(loop_names("loop_ _A " + long_name + " 1 2\n"),
            (std::vector<std::string>{"_a", "_atom_site_" + std::string(kKeptNameLength - 11, 'x')}));
  std::string names;
  for (std::size_t i = 0; i < kMaxLoopNames; ++i) names += "_n\n";
  EXPECT_EQ(loop_names("loop_\n" + names + "1\n").size(), kMaxLoopNames);
  EXPECT_EQ(testing::diagnostic_of([&] { loop_names("loop_\n" + names + "_one_more\n1\n"); }),
            "cif2at: atom.cif:10002: a loop with more than 10000 data names");
}

}  // namespace
}  // namespace cif2at
