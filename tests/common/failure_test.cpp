#include "cif2at/failure.hpp"

#include <gtest/gtest.h>

#include <string>

namespace cif2at {
namespace {

using namespace std::string_literals;

TEST(Diagnostic, ControlCharactersFromAFileAreShownNotWritten) {
  struct Case {
    std::string message;
    std::string shown;
  } cases[] = {
      {"found '0\0"
       "5'"s,
       "found '0\\x005'"},
      {"found '5\r_b'", "found '5\\x0D_b'"},  // a CR would send the terminal back over the line
      {"found '\x1B[2J\x7F'", "found '\\x1B[2J\\x7F'"},
      {"found '\n'", "found '\\x0A'"},
      {"found '\t1.00'", "found '\t1.00'"},
      // UTF-8 characters stay as they are; a byte of another encoding is escaped alone.
      {"found 'Zn\xE9"
       "1 \xC3\xA9 \xE2\x88\x92 \xF0\x9F\x98\x80'",
       "found 'Zn\\xE91 \xC3\xA9 \xE2\x88\x92 \xF0\x9F\x98\x80'"},
      // C1 controls, as the CSI U+009B that a terminal takes for ESC [, in both bytes of their UTF-8.
      {"found '\xC2\x9B"
       "2J \xC2\x85 \xC2\xA0'",
       "found '\\xC2\\x9B2J \\xC2\\x85 \xC2\xA0'"},
      {"found '\x9B"
       "2J'",
       "found '\\x9B2J'"},  // the 8-bit CSI alone is no UTF-8
      // Cut short, overlong, a surrogate, beyond U+10FFFF: each byte alone, none a part of a character.
      {"'\xE2\x88' '\xC0\xAF' '\xED\xA0\x80' '\xF4\x90\x80\x80' '\xE2\x88'",
       "'\\xE2\\x88' '\\xC0\\xAF' '\\xED\\xA0\\x80' '\\xF4\\x90\\x80\\x80' '\\xE2\\x88'"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(describe(Failure(FailureKind::BadValue, "zelkor.dat", 2, c.message)), "cif2at: zelkor.dat:2: " + c.shown);
  }
}

TEST(Diagnostic, QuotedValuesAreCutAfterFortyCharacters) {
  const std::string forty(40, 'x');
  EXPECT_EQ(in_quotes(""), "''");
  EXPECT_EQ(in_quotes("O'Brien"), "'O'Brien'");
  EXPECT_EQ(in_quotes(forty), "'" + forty + "'");
  EXPECT_EQ(in_quotes(forty + "y"), "'" + forty + "...'");
  EXPECT_EQ(in_quotes(std::string(10'000'000, 'x')), "'" + forty + "...'");
  // Never inside a UTF-8 character: the two bytes of an e with acute accent stand at 39 and 40.
  EXPECT_EQ(in_quotes(std::string(39, 'x') + "\xC3\xA9" + "z"), "'" + std::string(39, 'x') + "...'");
}

}  // namespace
}  // namespace cif2at
