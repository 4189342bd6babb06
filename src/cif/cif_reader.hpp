#pragma once

// The values of a CIF, one token at a time, streaming.
//
// Values are separated by blanks, tabs and line ends. A value that begins with
// ' or " ends at the next such mark followed by a blank, a tab or the line end
// ('O'Brien, P.' is O'Brien, P.), or at the line end when none follows. A line
// that begins with ";" opens a text field, which ends at the next line that
// begins with ";"; its value is the rest of the opening line. An unquoted "#"
// where a value would begin starts a comment.
//
// A file whose first line begins with "#\#CIF_2.0" is read by the CIF 2.0
// syntax instead: ' and " end at the next same mark and do not span lines;
// ''' and """ end at the next same three marks and may span lines, the value
// then being the rest of the opening line, as for a text field; a list
// [ ... ] or a table { 'key':value ... } is one value, which may nest and span
// lines and is stepped over unread. A value must be followed by a blank or a
// line end, and an unquoted one holds no bracket or brace.

#include <cstddef>
#include <string>
#include <string_view>

#include "records/text_input.hpp"

namespace cif2at {

// An int, not a byte: the token is stored whole at each read and its kind
// read back at once, and a byte there cost the reader a tenth of its speed.
enum class TokenKind {
  Value,     // any value, quoted or not, or a text field
  Name,      // an unquoted value beginning with "_"
  Loop,      // loop_
  Data,      // data_..., which opens a data block
  Reserved,  // save_..., global_, stop_
  End,       // the end of the file
};

// What a value is made of.
enum class ValueForm : unsigned char {
  Text,   // one text: unquoted, quoted or a text field
  List,   // [ ... ], CIF 2.0
  Table,  // { ... }, CIF 2.0
};

struct CifToken {
  TokenKind kind = TokenKind::End;
  ValueForm form = ValueForm::Text;
  std::string_view text;  // valid until the next token is read; empty for a list or a table
  long line = 0;          // where it begins
};

// A place between two tokens, to come back to.
struct CifMark {
  SourcePosition line_start;
  std::size_t column = 0;
};

class CifReader {
 public:
  explicit CifReader(LineSource& source) : source_(source) {}

  // The next token. A text field, triple-quoted value, list or table left
  // open at the end of the file is a BadValue naming the line where it
  // opened; so is, in CIF 2.0, a value that breaks the rules above.
  CifToken next();

  // Passes over the lines ahead that cannot hold a data name, a reserved word,
  // the start of a text field or, in CIF 2.0, a quote, a list or a table:
  // inside a loop they hold values alone, each within its line.
  void skip_value_lines();

  // The next call of next() gives the last token again.
  void put_back() { put_back_ = true; }

  // Where the next token is looked for; seek() goes back there.
  CifMark mark() const;
  void seek(const CifMark& mark);

  const std::string& file_name() const { return source_.name(); }

 private:
  bool next_line();
  CifToken text_field();
  void pass_text_field(long opened);
  std::string_view quoted(char quote);  // the text between the quotes
  std::string_view unquoted();

  CifToken next_cif2(char first);  // a value that begins with a quote or a bracket
  void refuse_brackets(std::string_view unquoted_value) const;
  bool opens_triple_quote() const;
  std::string_view quoted_in_line(char quote);
  std::string_view triple_quoted(char quote);
  ValueForm pass_list_or_table();
  void expect_blank_after(const std::string& value);
  [[noreturn]] void refuse(long line, const std::string& what) const;

  LineSource& source_;
  std::string_view line_;
  std::size_t pos_ = 0;
  bool have_line_ = false;
  bool cif2_ = false;  // the file is CIF 2.0, as its first line says
  SourcePosition line_start_;
  std::size_t resume_column_ = 0;  // set by seek(): where to go on in the line it reads
  std::string text_field_;         // the first line of a text field or of a value over several lines
  CifToken last_;
  bool put_back_ = false;
};

}  // namespace cif2at
