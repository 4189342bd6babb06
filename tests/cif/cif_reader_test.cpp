/*
 * Tests CifReader, which splits the lines of a LineSource into CIF tokens, each with its line. The
 * tokens are values, data names, loop_, data_ headings and reserved words, plus lists and tables
 * as single values in CIF 2.0 files. The tokens helper calls next() until End and writes each
 * token as kind:form text@line. Other tests drive mark(), seek() and put_back() directly, and
 * check the BadValue failures and their messages for malformed input.
 */
#include "cif/cif_reader.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cif2at/failure.hpp"
#include "test_support.hpp"

namespace cif2at {
namespace {

// The tokens of `text`, each written as kind:text.
std::vector<std::string> tokens(const std::string& text) {
  testing::TempFile file(text);
  LineSource source(file.get(), "atom.cif");
  CifReader cif(source);
  std::vector<std::string> out;
  for (CifToken t = cif.next(); t.kind != TokenKind::End; t = cif.next()) {
    const char* kind = t.kind == TokenKind::Value  ? "v"
                       : t.kind == TokenKind::Name ? "n"
                       : t.kind == TokenKind::Loop ? "loop"
                       : t.kind == TokenKind::Data ? "data"
                                                   : "reserved";
    const char* form = t.form == ValueForm::List ? "list" : t.form == ValueForm::Table ? "table" : "";
    // Form and text run together, so "v:list@2" is a list whose token text is empty.
    out.push_back(std::string(kind) + ":" + form + std::string(t.text) + "@" + std::to_string(t.line));
  }
  return out;
}

using Tokens = std::vector<std::string>;

// A quote closes only at a mark followed by a blank or the line end, and an unclosed one runs to
// the line end. # starts a comment only where a value could start. Reserved words match in any
// case, but loop_x is a plain value. A text field yields only the rest of its opening line and
// passes over the lines inside it. ';' opens a text field only in the first column.
TEST(CifReader, SplitsValuesTheWayCifDoes) {
  struct Case {
    const char* text;
    Tokens expected;
  } cases[] = {
      {"_a 1\n", {"n:_a@1", "v:1@1"}},
      {"_a\t1\t 2\n", {"n:_a@1", "v:1@1", "v:2@1"}},  // tabs separate
      {"'some aren't half tricky'\n", {"v:some aren't half tricky@1"}},
      {"'O'Brien, P.' next\n", {"v:O'Brien, P.@1", "v:next@1"}},
      {"\"say \"hi\"\"\n", {"v:say \"hi\"@1"}},
      {"'' \"\"\n", {"v:@1", "v:@1"}},
      {"'still open at the end\n", {"v:still open at the end@1"}},
      {"C1' C1# x,y,z a/b\n", {"v:C1'@1", "v:C1#@1", "v:x,y,z@1", "v:a/b@1"}},
      {"1 # a comment 'with quote\n2 #\n", {"v:1@1", "v:2@2"}},
      {"'#not a comment'\n", {"v:#not a comment@1"}},
      {"LOOP_ Data_x save_f global_ stop_ loop_x\n",
       {"loop:LOOP_@1", "data:Data_x@1", "reserved:save_f@1", "reserved:global_@1", "reserved:stop_@1", "v:loop_x@1"}},
      {"_a\r\n1\r\n", {"n:_a@1", "v:1@2"}},
      {"_t\n;first line\n_cell_length_a 99\nloop_\n; close 'q r'\n_b 2\n",
       {"n:_t@1", "v:first line@2", "v:close@5", "v:q r@5", "n:_b@6", "v:2@6"}},
      {"_t\r\n;\r\ntext\r\n;\r\n_b 2\r\n", {"n:_t@1", "v:@2", "n:_b@5", "v:2@5"}},
      {" ;not a text field\n", {"v:;not@1", "v:a@1", "v:text@1", "v:field@1"}},
  };
  for (const Case& c : cases) EXPECT_EQ(tokens(c.text), c.expected) << c.text;
}

// A value's end is found sixteen bytes at a time where the line holds them
// and byte by byte near its end: values of every length from 1 to 40, ending
// at every distance from the line end, between runs of blanks and tabs.
TEST(CifReader, FindsTheEndOfValuesOfAnyLengthAnywhereInTheLine) {
  // Every length from 1 to 40 is tried with 0 to 20 characters after it, 840 lines in all, so
  // values end at each offset from the line end. The letter and the blank run change with the
  // length.
  const std::string blanks[] = {" ", "\t", "  \t", "\t "};
  std::string text;
  Tokens expected;
  int line = 0;
  for (std::size_t length = 1; length <= 40; ++length) {
    for (std::size_t tail = 0; tail <= 20; ++tail) {
      ++line;
      const std::string value(length, static_cast<char>('a' + length % 26));
      const std::string last(tail, 'z');  // 0: the value ends the line
      text += value + (tail > 0 ? blanks[(length + tail) % 4] + last : "") + "\n";
      expected.push_back("v:" + value + "@" + std::to_string(line));
      if (tail > 0) expected.push_back("v:" + last + "@" + std::to_string(line));
    }
  }
  EXPECT_EQ(tokens(text), expected);
}
TEST(CifReader, ATextFieldThatIsNeverClosedIsABadValue) {
  const auto failure = testing::failure_of([&] { tokens("_a 1\n_b\n;opened here\nand never closed\n"); });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->kind(), FailureKind::BadValue);
  EXPECT_EQ(describe(*failure),
            "cif2at: atom.cif:3: text field opened here is never closed (no line beginning with ';' follows)");
}

// The byte order mark is skipped only at the very start of the file; on a later line it stays part
// of the value.
TEST(CifReader, AByteOrderMarkAtTheStartOfTheFileIsNoPartOfTheFirstValue) {
  struct Case {
    const char* text;
    Tokens expected;
  } cases[] = {
      {"\xEF\xBB\xBF"
       "data_x _a 1\n",
       {"data:data_x@1", "n:_a@1", "v:1@1"}},
      {"\xEF\xBB\xBF"
       "_cell_length_a 1\n",
       {"n:_cell_length_a@1", "v:1@1"}},
      {"\xEF\xBB\xBF"
       ";text\n;\n",
       {"v:text@1"}},
      {"\xEF\xBB\xBF\r\n_a 1\n", {"n:_a@2", "v:1@2"}},
      {"_a\n\xEF\xBB\xBF"
       "1\n",
       {"n:_a@1",
        "v:\xEF\xBB\xBF"
        "1@2"}},  // only at the start of the file
  };
  for (const Case& c : cases) EXPECT_EQ(tokens(c.text), c.expected) << c.text;

  // A mark taken right after a seek is the same place. seek(CifMark{}) goes back to the file
  // start, where the byte order mark is skipped again before data_x.
  testing::TempFile file(
      "\xEF\xBB\xBF"
      "data_x _a 1\n");
  LineSource source(file.get(), "atom.cif");
  CifReader cif(source);
  cif.next();
  const CifMark after_data = cif.mark();
  cif.next();
  cif.seek(after_data);
  const CifMark after_seek = cif.mark();  // the same place, before the line is read again
  EXPECT_EQ(cif.next().text, "_a");       // columns count from after the mark
  cif.seek(after_seek);
  EXPECT_EQ(cif.next().text, "_a");
  cif.seek(CifMark{});
  EXPECT_EQ(cif.next().text, "data_x");
}

// A CR not followed by LF fails wherever it stands, even inside a quoted value, a comment or a
// text field's opening line. A NUL byte fails too, and each failure names its line.
TEST(CifReader, ACrWithoutLfOrANulByteInALineIsABadValue) {
  using namespace std::string_literals;
  const std::string cr = "cif2at: atom.cif:2: a CR without LF: lines must end with LF or CR LF";
  const std::string nul = "cif2at: atom.cif:2: a NUL byte: the file is not ASCII or UTF-8 text";
  struct Case {
    std::string text;
    std::string message;
  } cases[] = {
      {"_a 1\n_b 2\r_c 3\r", cr},  // CR alone for line ends
      {"_a 1\nZn1\r Zn\r\n", cr},
      {"_a 1\n_b 2\r\r\n", cr},
      {"_a 1\n;text\rmore\n;\n", cr},
      {"_a 1\n'a\rb'\n", cr},
      {"_a 1\n# a comment\rthat goes on\n", cr},
      {"_a 1\nZn\0"
       "1 Zn\n"s,
       nul},
      {"_a 1\n\0\0\0\0"s, nul},  // a tail of zeros
      {"_\0a\0 \0"
       "1\0\n"s,
       "cif2at: atom.cif:1: a NUL byte: the file is not ASCII or UTF-8 text"},  // UTF-16
  };
  for (const Case& c : cases) {
    const auto failure = testing::failure_of([&] { tokens(c.text); });
    ASSERT_TRUE(failure) << c.text;
    EXPECT_EQ(failure->kind(), FailureKind::BadValue) << c.text;
    EXPECT_EQ(describe(*failure), c.message) << c.text;
  }
  // Lines of a text field are passed over unread.
  EXPECT_EQ(tokens("_a\n;\nraw \0 \r bytes\n;\n_b 2\n"s), (Tokens{"n:_a@1", "v:@2", "n:_b@5", "v:2@5"}));
}

// The tokens of `text` as a CIF 2.0 file, whose first line is the magic comment.
std::vector<std::string> cif2_tokens(const std::string& text) { return tokens("#\\#CIF_2.0\n" + text); }

// In CIF 2.0 a quote closes at the next same mark, blank or not. A triple-quoted value that spans
// lines yields only the rest of its first line, as a text field does.
TEST(CifReader, Cif2QuotesEndAtTheNextSameMarkAndTripleQuotesSpanLines) {
  struct Case {
    const char* text;
    Tokens expected;
  } cases[] = {
      {"\"it's\" 'say \"hi\"' C1' ''\n", {"v:it's@2", "v:say \"hi\"@2", "v:C1'@2", "v:@2"}},
      {"'''a 'b' \"c\"''' \"\"\"'''\"\"\" ''''''\n", {"v:a 'b' \"c\"@2", "v:'''@2", "v:@2"}},
      // Over several lines the value is the rest of its first line, as for a text field.
      {"_t '''first\n_cell_length_a 99\n;no text field\n''' _b 2\n", {"n:_t@2", "v:first@2", "n:_b@5", "v:2@5"}},
      {"_t \"\"\"\n'''\n\"\"\"\n", {"n:_t@2", "v:@2"}},
      {"'#not a comment' #a comment\n", {"v:#not a comment@2"}},
  };
  for (const Case& c : cases) EXPECT_EQ(cif2_tokens(c.text), c.expected) << c.text;
}

// A list or table is one token on the line where it opens, whatever quotes, comments, text fields
// or brackets it holds inside. Nesting 64 levels deep is accepted.
TEST(CifReader, Cif2ListsAndTablesAreOneValueEach) {
  struct Case {
    std::string text;
    Tokens expected;
  } cases[] = {
      {"[1 2 [3 'a]b'] {'k':[4] \"l\":\"v}\"}] x\n", {"v:list@2", "v:x@2"}},
      {"{'a':1 'b' : {'c':[2]}}\n", {"v:table@2"}},
      {"[] {} [[]] [{}]\n", {"v:list@2", "v:table@2", "v:list@2", "v:list@2"}},
      // Comments, triple quotes and text fields inside, and lines that look like data names.
      {"_a [1 # ] a comment\n_not_a_name\n'''\n]\n'''] _b {\n;\n_in_a_text_field }\n;\n}\n",
       {"n:_a@2", "v:list@2", "n:_b@6", "v:table@6"}},
      {"loop_ _a _b\n1 [2\n3] 4 {'k':'v'}\n",
       {"loop:loop_@2", "n:_a@2", "n:_b@2", "v:1@3", "v:list@3", "v:4@4", "v:table@4"}},
      {"{'c':'d e]' 'f':g}\n", {"v:table@2"}},
      {std::string(64, '[') + std::string(64, ']') + "\n", {"v:list@2"}},
  };
  for (const Case& c : cases) EXPECT_EQ(cif2_tokens(c.text), c.expected) << c.text;
}

// The magic comment counts only on the first line, after at most a byte order mark and with either
// line end. On a later line, indented, or naming 1.1, the older rules apply: 'a'b' is one value
// and [1 a plain one.
TEST(CifReader, OnlyAFileThatSaysSoOnItsFirstLineIsCif2) {
  EXPECT_EQ(tokens("\xEF\xBB\xBF#\\#CIF_2.0\r\n[1 2]\r\n"), Tokens{"v:list@2"});
  EXPECT_EQ(tokens("\n#\\#CIF_2.0\n'a'b' [1\n"), (Tokens{"v:a'b@3", "v:[1@3"}));
  EXPECT_EQ(tokens("#\\#CIF_1.1\n'a'b' [1\n"), (Tokens{"v:a'b@2", "v:[1@2"}));
  EXPECT_EQ(tokens(" #\\#CIF_2.0\n'a'b' [1\n"), (Tokens{"v:a'b@2", "v:[1@2"}));
}

TEST(CifReader, Cif2ValuesThatBreakItsRulesAreReportedWhereTheyOpen) {
  const std::string open_quote = "the quote ' opened here is not closed on its line (only ''' and \"\"\" span lines)";
  struct Case {
    std::string text;
    std::string message;
  } cases[] = {
      {"_a 'O'Brien'\n", "2: the quoted value 'O' is followed by 'Brien'' without a blank"},
      {"_a '''x'''y\n", "2: the quoted value 'x' is followed by 'y' without a blank"},
      {"_a 'open\n", "2: " + open_quote},
      {"_a [1\n'x]\n", "3: " + open_quote},
      {"_a\n'''never\nclosed ''\n", "3: the value opened here by ''' is never closed"},
      {"_a [1\n'''x]\n", "3: the value opened here by ''' is never closed"},
      {"_a [1 [2\n3]\n\n", "2: the list opened here is never closed (no ']' follows)"},
      {"_a {'a':1\n", "2: the table opened here is never closed (no '}' follows)"},
      {"_a [1\n;text ]\n", "3: text field opened here is never closed (no line beginning with ';' follows)"},
      {"_a [1\n2}\n", "3: '}' closes a list: expected ']'"},
      {"_a {'a':[1]]\n", "2: ']' closes a table: expected '}'"},
      {"_a 1 ]\n", "2: ']' closes no list"},
      {"_a }\n", "2: '}' closes no table"},
      {"_a C1]\n", "2: the value 'C1]' holds ']': in CIF 2.0 a value with brackets or braces needs quotes"},
      {"_a x{y\n", "2: the value 'x{y' holds '{': in CIF 2.0 a value with brackets or braces needs quotes"},
      {"_a [1\n2]x\n", "3: the list is followed by 'x' without a blank"},
      {"_a {}#\n", "2: the table is followed by '#' without a blank"},
      {"_a " + std::string(65, '[') + "\n", "2: lists and tables nested more than 64 deep"},
  };
  for (const Case& c : cases) {
    const auto failure = testing::failure_of([&] { cif2_tokens(c.text); });
    ASSERT_TRUE(failure) << c.text;
    EXPECT_EQ(failure->kind(), FailureKind::BadValue) << c.text;
    EXPECT_EQ(describe(*failure), "cif2at: atom.cif:" + c.message) << c.text;
  }
}

TEST(CifReader, SeeksBackToAMarkInsideALine) {
  testing::TempFile file(";text\n;\n_x 1 data_b _y 2\n_z 3\n");
  LineSource source(file.get(), "atom.cif");
  CifReader cif(source);
  EXPECT_EQ(cif.next().text, "text");
  const CifMark start = cif.mark();
  EXPECT_EQ(cif.next().text, "_x");
  cif.next();
  EXPECT_EQ(cif.next().kind, TokenKind::Data);
  const CifMark after_data = cif.mark();
  // Reading on to End and then seeking back shows that a mark stays usable after the reader has
  // passed it.
  while (cif.next().kind != TokenKind::End) {
  }
  cif.seek(after_data);
  const CifToken y = cif.next();
  EXPECT_EQ(y.text, "_y");
  EXPECT_EQ(y.line, 3);
  cif.seek(start);
  EXPECT_EQ(cif.next().text, "_x");
  cif.seek(CifMark{});
  EXPECT_EQ(cif.next().text, "text");  // a text field again at the start of the file
}

TEST(CifReader, PutBackGivesTheLastTokenAgain) {
  testing::TempFile file("_a 1\n");
  LineSource source(file.get(), "atom.cif");
  CifReader cif(source);
  EXPECT_EQ(cif.next().text, "_a");
  // put_back gives back only the last token: next() then returns _a, followed by 1.
  cif.put_back();
  EXPECT_EQ(cif.next().text, "_a");
  EXPECT_EQ(cif.next().text, "1");
}

}  // namespace
}  // namespace cif2at
