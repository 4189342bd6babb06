// Runs of the real program on files as they come from other programs,
// editors and damaged disks: each gives the right "at.dat" or one clear line.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "cif2at/limits.hpp"
#include "test_support.hpp"

namespace cif2at {
namespace {

using namespace std::string_literals;
using testing::run_with;
using testing::RunResult;

const std::string kCell =
    "data_x\n_cell_length_a 3.998 _cell_length_b 3.998 _cell_length_c 13.451\n"
    "_cell_angle_alpha 90 _cell_angle_beta 90 _cell_angle_gamma 120\n";
const std::string kLoop =
    "loop_ _atom_site_label _atom_site_type_symbol _atom_site_fract_x _atom_site_fract_y _atom_site_fract_z\n";
const std::string kRow = "Zn1 Zn 0.125 0.25 0\n";
const std::string kStructure = kCell + kLoop + kRow;

const std::string kCellLine = " 3.9980    3.9980   13.4510    90.0000   90.0000  120.0000\n";
// The type symbol fills a four-byte field ("Zn  "). The last line is 1, 1, 1 for a single species
// with one site.
const std::string kConverted = kCellLine + "   1    0.12500   0.25000   0.00000    Zn1  Zn  \n\n    1    1    1\n";
const std::string kOldOutput = "an earlier at.dat\n";

// 10 << 20 is 10,485,760 bytes, ten times the 1,048,576-byte line limit.
const std::string kTenMegabytes(10 << 20, 'x');

// Replaces each LF, so "\r" gives CR-only lines and "\r\n" gives CR LF lines.
std::string with_line_ends(std::string text, const std::string& line_end) {
  std::string out;
  for (const char c : text) out += c == '\n' ? line_end : std::string(1, c);
  return out;
}

// Little-endian UTF-16 with its byte-order mark, as some programs on Windows save text.
std::string utf16(const std::string& text) {
  std::string out = "\xFF\xFE";
  for (const char c : text) out += std::string(1, c) + '\0';
  return out;
}

struct Case {
  const char* name;
  std::string cif;
  std::string control;
  int status;
  std::string err;
  std::string at_dat;
};

// at.dat starts as kOldOutput, so at_dat shows how far the run got: untouched, the cell line
// alone, or the full output.
void check(const Case& c) {
  const RunResult run = run_with({{"atom.cif", c.cif}, {"zelkor.dat", c.control}, {"at.dat", kOldOutput}});
  EXPECT_EQ(run.status, c.status) << c.name;
  EXPECT_EQ(run.out, "") << c.name;
  EXPECT_EQ(run.err, c.err) << c.name;
  EXPECT_EQ(run.file("at.dat"), c.at_dat) << c.name;
}

TEST(WildInput, NulBytes) {
  const std::string nul = "a NUL byte: the file is not ASCII or UTF-8 text\n";
  // "Zn\0" and "1 Zn…" are separate literals, so \0 is not read together with the 1 as one octal
  // escape. The s suffix keeps the NUL inside the std::string.
  const Case cases[] = {
      {"in a label",
       kCell + kLoop +
           "Zn\0"
           "1 Zn 0.125 0.25 0\n"s,
       "", 1, "cif2at: atom.cif:5: " + nul, kCellLine},
      {"a damaged tail of zeros", kStructure + std::string(4096, '\0'), "", 1, "cif2at: atom.cif:6: " + nul, kCellLine},
      {"a file in UTF-16", utf16(kStructure), "", 1, "cif2at: atom.cif:1: " + nul, kOldOutput},
      {"in the zelkor.dat fields", kStructure, "    1\0 1.0\n"s, 1, "cif2at: zelkor.dat:1: " + nul, kOldOutput},
      {"in a text field, which is never read", kCell + "_details\n;\n\0\0\0\n;\n"s + kLoop + kRow, "", 0, "",
       kConverted},
  };
  for (const Case& c : cases) check(c);
}

TEST(WildInput, LongLines) {
  const std::string too_long = "a line longer than the limit of 1048576 bytes\n";
  // The line holds kMaxLineLength bytes before its LF and is accepted. Adding one more byte makes
  // it too long.
  const std::string longest_comment = "#" + std::string(kMaxLineLength - 1, 'x') + "\n";
  const std::string reflections = "loop_ _refln_index_h _refln_index_k\n1 2\n3 4\n";
  const Case cases[] = {
      {"a comment of the longest length", longest_comment + kStructure, "", 0, "", kConverted},
      {"a comment one byte longer", "x" + longest_comment + kStructure, "", 1, "cif2at: atom.cif:1: " + too_long,
       kOldOutput},
      {"a line of a text field, which is never read", kCell + "_details\n;\n" + kTenMegabytes + "\n;\n" + kLoop + kRow,
       "", 0, "", kConverted},
      {"a line of a loop passed over unread", kCell + reflections + kTenMegabytes + "\n" + kLoop + kRow, "", 1,
       "cif2at: atom.cif:7: " + too_long, kCellLine},
      {"a value, cut in the message", kCell + kLoop + "Zn1 Zn 0.125 0.25 " + kTenMegabytes.substr(0, 1'000'000) + "\n",
       "", 1,
       "cif2at: atom.cif:5: atom 'Zn1': _atom_site_fract_z: expected a number, found '" + kTenMegabytes.substr(0, 40) +
           "...'\n",
       kCellLine},
      {"a line of zelkor.dat", kStructure, "    0" + kTenMegabytes + "\n", 1, "cif2at: zelkor.dat:1: " + too_long,
       kOldOutput},
  };
  // A value that is too long is shown by its first 40 bytes followed by "...".
  for (const Case& c : cases) check(c);
}

TEST(WildInput, HugeFilesAreRefusedOrConvertedInLittleMemory) {
  const std::string nul = "a NUL byte: the file is not ASCII or UTF-8 text\n";
  // Made beside the working directory and linked into it, where the files are not read back.
  const std::string huge = "truncate -s 2G ../huge";
  struct Huge {
    const char* name;
    std::string before;  // makes ../huge and links it in
    int status;
    std::string err;
    std::string at_dat;
  } cases[] = {
      {"2 GB of zeros", huge + " && ln -sf ../huge atom.cif", 1, "cif2at: atom.cif:1: " + nul, kOldOutput},
      {"a zelkor.dat of 2 GB of zeros", huge + " && ln -sf ../huge zelkor.dat", 1, "cif2at: zelkor.dat:1: " + nul,
       kOldOutput},
      {"a text field of 256 MB of zeros",
       "printf '" + kCell +
           "_details\\n;\\n' >../huge && truncate -s +256M ../huge && printf '\\n;\\n' >>../huge && "
           "cat atom.cif >>../huge && ln -sf ../huge atom.cif",
       0, "", kConverted},
      {"64 MB without line feeds", "head -c 64M /dev/zero | tr '\\0' x >../huge && ln -sf ../huge atom.cif", 1,
       "cif2at: atom.cif:1: a line longer than the limit of 1048576 bytes\n", kOldOutput},
  };
  // Each working directory gets kLoop and kRow as atom.cif. The text-field case appends them with
  // cat to the end of ../huge, after the cell and the 256 MB field.
  for (const Huge& c : cases) {
    const testing::WorkDir dir;
    dir.write("atom.cif", kLoop + kRow);
    dir.write("zelkor.dat", "");
    dir.write("at.dat", kOldOutput);
    const RunResult run = dir.run({}, c.before);
    EXPECT_EQ(run.status, c.status) << c.name;
    EXPECT_EQ(run.err, c.err) << c.name;
    EXPECT_EQ(run.file("at.dat"), c.at_dat) << c.name;
    // Sanitizer runtimes use much memory of their own, so the peak is checked only in plain
    // builds.
    if (!testing::kSanitized) {
      EXPECT_LT(run.peak_kb, testing::kMostMemoryKb) << c.name;
    }
  }
}

TEST(WildInput, LineEnds) {
  const std::string cr = "a CR without LF: lines must end with LF or CR LF\n";
  const Case cases[] = {
      {"only blanks and line ends", " \n\n\t\n   \r\n\n", "", 1, "cif2at: atom.cif: no _cell_length_a found\n",
       kOldOutput},
      {"zelkor.dat of only blanks and line ends", kStructure, "     \n\n  \n", 0, "", kConverted},
      {"CR LF", with_line_ends(kStructure, "\r\n"), "    0\r\n    0\r\n", 0, "", kConverted},
      {"CR alone", with_line_ends(kStructure, "\r"), "", 1, "cif2at: atom.cif:1: " + cr, kOldOutput},
      {"CR alone in zelkor.dat", kStructure, "    1 1.00 1.00 1.00\r    1 0.00 0.00 0.50\r", 1,
       "cif2at: zelkor.dat:1: " + cr, kOldOutput},
      {"a stray CR in a label", kCell + kLoop + "Zn1\r Zn 0.125 0.25 0\n", "", 1, "cif2at: atom.cif:5: " + cr,
       kCellLine},
      {"CR alone in a long loop passed over unread",
       kCell + "loop_ _refln_index_h _refln_index_k\n" + with_line_ends(std::string(300'000, '\n'), "1 2\r"), "", 1,
       "cif2at: atom.cif:5: " + cr, kCellLine},
      {"no line end after the last row", kCell + kLoop + "Zn1 Zn 0.125 0.25 0", "", 0, "", kConverted},
  };
  for (const Case& c : cases) check(c);
}

TEST(WildInput, AUtf8ByteOrderMarkIsSkipped) {
  const std::string bom = "\xEF\xBB\xBF";
  const Case cases[] = {
      {"before data_", bom + kStructure, "", 0, "", kConverted},
      {"before the first cell item", bom + kStructure.substr(kStructure.find('_')), "", 0, "", kConverted},
      {"before a text field", bom + ";\npublication text\n;\n" + kStructure, "", 0, "", kConverted},
  };
  for (const Case& c : cases) check(c);
}

TEST(WildInput, QuotesAndTextFieldsLeftOpen) {
  std::string cell_quote_open = kStructure;
  // Replaces the six bytes of 13.451 with '13.451, opening a quote that the end of that line has
  // to close.
  cell_quote_open.replace(cell_quote_open.find("13.451"), 6, "'13.451");  // the last value of its line
  // In a row, the quote takes the rest of the line as one value, so the loop finds 1 value of 5
  // and names the atom by that whole text.
  const Case cases[] = {
      {"a quote open to the end of the line is closed there", cell_quote_open, "", 0, "", kConverted},
      {"a quote open across a row", kCell + kLoop + "'Zn1 Zn 0.125 0.25 0\n", "", 1,
       "cif2at: atom.cif:5: the atom-site loop ends inside the row of atom 'Zn1 Zn 0.125 0.25 0': expected 5 "
       "values, found 1\n",
       kCellLine},
      {"a text field never closed in a row", kCell + kLoop + "Zn1 Zn 0.125 0.25\n;0\n", "", 1,
       "cif2at: atom.cif:6: text field opened here is never closed (no line beginning with ';' follows)\n", kCellLine},
      {"a text field never closed before the cell", "data_x\n_details\n;\n" + kStructure, "", 1,
       "cif2at: atom.cif:3: text field opened here is never closed (no line beginning with ';' follows)\n", kOldOutput},
  };
  for (const Case& c : cases) check(c);
}

TEST(WildInput, LabelsKeepWholeUtf8CharactersAndRefuseControlCharacters) {
  const std::string euro = "\xE2\x82\xAC";
  const std::string printable = "labels and type symbols must be printable text\n";
  // Labels and type symbols fill four-byte fields cut at whole characters. Zn1\xC3\xA9 keeps Zn1
  // plus one space, since é would cross byte 4. Two euro signs (6 bytes) keep one euro sign plus
  // one space.
  const Case cases[] = {
      {"four bytes, two of them one character", kCell + kLoop + "Zn\xC3\xA9 Zn 0.125 0.25 0\n", "", 0, "",
       kCellLine + "   1    0.12500   0.25000   0.00000    Zn\xC3\xA9 Zn  \n\n    1    1    1\n"},
      {"a character across the fourth byte", kCell + kLoop + "Zn1\xC3\xA9 " + euro + euro + " 0.125 0.25 0\n", "", 0,
       "", kCellLine + "   1    0.12500   0.25000   0.00000    Zn1  " + euro + " \n\n    1    1    1\n"},
      {"an escape in a quoted label", kCell + kLoop + "'Zn\x1B[1m' Zn 0.125 0.25 0\n", "", 1,
       "cif2at: atom.cif:5: atom 'Zn\\x1B[1m': _atom_site_label holds a control character: " + printable, kCellLine},
      {"a tab in a quoted type symbol on the row's second line", kCell + kLoop + "Zn1\n'Zn\t2' 0.125 0.25 0\n", "", 1,
       "cif2at: atom.cif:6: atom 'Zn1': _atom_site_type_symbol holds a control character: " + printable, kCellLine},
      {"a delete character after the fourth byte", kCell + kLoop + "Zn1ab\x7F Zn 0.125 0.25 0\n", "", 1,
       "cif2at: atom.cif:5: atom 'Zn1ab\\x7F': _atom_site_label holds a control character: " + printable, kCellLine},
  };
  for (const Case& c : cases) check(c);
}

TEST(WildInput, Latin1BytesAreKeptAsTheyAreAndEscapedInDiagnostics) {
  const std::string label_only = "loop_ _atom_site_label _atom_site_fract_x _atom_site_fract_y _atom_site_fract_z\n";
  // \xE9 alone is not UTF-8, yet it is kept as one byte, so Zn\xE9 fills the four-byte field with
  // a single space after it.
  const Case cases[] = {
      {"in a label with a type symbol", kCell + kLoop + "Zn\xE9 Zn 0.125 0.25 0\n", "", 0, "",
       kCellLine + "   1    0.12500   0.25000   0.00000    Zn\xE9  Zn  \n\n    1    1    1\n"},
      {"in a label that gives the type symbol",
       kCell + label_only +
           "Zn\xE9"
           "1 0.125 0.25 0\n",
       "", 0, "",
       kCellLine + "   1    0.12500   0.25000   0.00000    Zn\xE9"
                   "1 Zn  \n\n    1    1    1\n"},
      {"in a coordinate", kCell + kLoop + "Zn1 Zn 0.125\xB0 0.25 0\n", "", 1,
       "cif2at: atom.cif:5: atom 'Zn1': _atom_site_fract_x: expected a number, found '0.125\\xB0'\n", kCellLine},
      // The 8-bit CSI in UTF-8 (U+009B), which a terminal takes for ESC [, shown in both its bytes.
      {"a C1 control in a coordinate",
       kCell + kLoop +
           "Zn1 Zn 0.125\xC2\x9B"
           "2J 0.25 0\n",
       "", 1, "cif2at: atom.cif:5: atom 'Zn1': _atom_site_fract_x: expected a number, found '0.125\\xC2\\x9B2J'\n",
       kCellLine},
  };
  // In messages, each byte from 0x80 up or a control byte is shown as \xHH, so the bytes
  // themselves never reach the terminal.
  for (const Case& c : cases) check(c);
}

}  // namespace
}  // namespace cif2at
