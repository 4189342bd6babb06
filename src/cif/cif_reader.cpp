#include "cif/cif_reader.hpp"

#include <bit>
#include <cstdint>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "cif2at/failure.hpp"
#include "common/ascii.hpp"

namespace cif2at {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

bool is_bracket(char c) { return c == '[' || c == ']' || c == '{' || c == '}'; }

// What begins a value that CIF 2.0 reads otherwise than CIF 1.1.
bool opens_cif2_value(char c) { return c == '\'' || c == '"' || is_bracket(c); }

// The first line of a CIF 2.0 file begins with this comment.
constexpr std::string_view kCif2Magic = "#\\#CIF_2.0";

// Lists and tables nest at most this deep: a bit of a std::uint64_t for each
// depth tells whether the one open there is a table.
constexpr int kMaxNesting = 64;

// Positions are found in locals, not in the reader's members: the compiler
// must assume the line's characters might alias a member, and stored it on
// every step.
std::size_t after_blanks(std::string_view line, std::size_t pos) {
  while (pos < line.size() && is_blank(line[pos])) ++pos;
  return pos;
}

// Telling a value's bytes from blanks one by one was the tokenizer's largest
// cost. Where the line holds 16 more bytes they are classified at once (a bit
// for each blank) and the value ends at the lowest bit; the last few bytes of
// a line go one by one. Blanks are left to the loop above: mostly one stands
// between two values, and sixteen bytes at a time cost more instructions there.
std::size_t after_nonblanks(std::string_view line, std::size_t pos) {
#ifdef __SSE2__
  for (; pos + 16 <= line.size(); pos += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data() + pos));
    const __m128i blanks =
        _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\t')));
    if (const auto ends = static_cast<unsigned>(_mm_movemask_epi8(blanks)); ends != 0) {
      return pos + static_cast<std::size_t>(std::countr_zero(ends));
    }
  }
#endif
  while (pos < line.size() && !is_blank(line[pos])) ++pos;
  return pos;
}

// Some editors begin a UTF-8 file with a byte-order mark; it is not part of the first value.
std::string_view without_byte_order_mark(std::string_view line) {
  constexpr std::string_view kMark = "\xEF\xBB\xBF";
  if (line.substr(0, kMark.size()) == kMark) line.remove_prefix(kMark.size());
  return line;
}

}  // namespace

namespace {

// By the first letter, as most values are numbers and labels that need no more.
TokenKind kind_of(std::string_view text) {
  switch (to_lower(text[0])) {
    case '_':
      return TokenKind::Name;
    case 'l':
      return iequals(text, "loop_") ? TokenKind::Loop : TokenKind::Value;
    case 'd':
      return istarts_with(text, "data_") ? TokenKind::Data : TokenKind::Value;
    case 's':
      return istarts_with(text, "save_") || iequals(text, "stop_") ? TokenKind::Reserved : TokenKind::Value;
    case 'g':
      return iequals(text, "global_") ? TokenKind::Reserved : TokenKind::Value;
    default:
      return TokenKind::Value;
  }
}

}  // namespace

bool CifReader::next_line() {
  line_start_ = source_.next_position();
  const auto line = source_.read_line(true);
  if (!line) return false;
  line_ = *line;
  if (line_start_.offset == 0) {
    line_ = without_byte_order_mark(line_);
    cif2_ = line_.starts_with(kCif2Magic);
  }
  pos_ = resume_column_;
  resume_column_ = 0;
  have_line_ = true;
  return true;
}

// Most tokens are unquoted values: once the 16-byte step made this too large
// for the compiler to put into next() by itself, the call cost 1.3% of a batch.
[[gnu::always_inline]] inline std::string_view CifReader::unquoted() {
  const std::size_t begin = pos_;
  pos_ = after_nonblanks(line_, begin);
  return line_.substr(begin, pos_ - begin);
}

CifToken CifReader::next() {
  if (put_back_) {
    put_back_ = false;
    return last_;
  }
  for (;;) {
    if (!have_line_) {
      if (!next_line()) return last_ = {TokenKind::End, ValueForm::Text, {}, source_.line_number()};
      if (pos_ == 0 && !line_.empty() && line_[0] == ';') return last_ = text_field();
    }
    pos_ = after_blanks(line_, pos_);
    if (pos_ == line_.size() || line_[pos_] == '#') {
      have_line_ = false;
      continue;
    }
    const char c = line_[pos_];
    if (cif2_ && opens_cif2_value(c)) return last_ = next_cif2(c);
    // Put together here from the text alone, which comes back in registers:
    // a token returned through memory and copied at once into last_ stalled
    // every read on the store of its parts.
    const bool is_quoted = c == '\'' || c == '"';
    const std::string_view text = is_quoted ? quoted(c) : unquoted();
    const TokenKind kind = is_quoted ? TokenKind::Value : kind_of(text);
    if (cif2_ && kind == TokenKind::Value) refuse_brackets(text);
    const CifToken token{kind, ValueForm::Text, text, source_.line_number()};
    last_ = token;
    return token;
  }
}

CifToken CifReader::text_field() {
  const long opened = source_.line_number();
  text_field_.assign(line_.substr(1));
  pass_text_field(opened);
  return {TokenKind::Value, ValueForm::Text, text_field_, opened};
}

void CifReader::pass_text_field(long opened) {
  // Skipped by first characters alone: embedded files of many megabytes are common.
  if (!source_.skip_to_line_starting_with(';')) {
    refuse(opened, "text field opened here is never closed (no line beginning with ';' follows)");
  }
  next_line();
  pos_ = 1;  // values may follow the closing ';'
}

std::string_view CifReader::quoted(char quote) {
  const std::size_t begin = pos_ + 1;
  for (std::size_t i = begin; i < line_.size(); ++i) {
    if (line_[i] == quote && (i + 1 == line_.size() || is_blank(line_[i + 1]))) {
      pos_ = i + 1;
      return line_.substr(begin, i - begin);
    }
  }
  pos_ = line_.size();  // still open at the line end: it ends there
  return line_.substr(begin);
}

CifToken CifReader::next_cif2(char first) {
  const long line = source_.line_number();
  switch (first) {
    case '[':
    case '{': {
      const ValueForm form = pass_list_or_table();
      expect_blank_after(form == ValueForm::List ? "the list" : "the table");
      return {TokenKind::Value, form, {}, line};
    }
    case ']':
    case '}':
      refuse(line, std::string("'") + first + "' closes no " + (first == ']' ? "list" : "table"));
    default: {  // a quote
      const std::string_view text = opens_triple_quote() ? triple_quoted(first) : quoted_in_line(first);
      expect_blank_after("the quoted value " + in_quotes(text));
      return {TokenKind::Value, ValueForm::Text, text, line};
    }
  }
}

void CifReader::refuse_brackets(std::string_view unquoted_value) const {
  const std::size_t bracket = unquoted_value.find_first_of("[]{}");
  if (bracket == std::string_view::npos) return;
  refuse(source_.line_number(), "the value " + in_quotes(unquoted_value) + " holds '" + unquoted_value[bracket] +
                                    "': in CIF 2.0 a value with brackets or braces needs quotes");
}

bool CifReader::opens_triple_quote() const {
  return pos_ + 2 < line_.size() && line_[pos_ + 1] == line_[pos_] && line_[pos_ + 2] == line_[pos_];
}

std::string_view CifReader::quoted_in_line(char quote) {
  const std::size_t begin = pos_ + 1;
  const std::size_t end = line_.find(quote, begin);
  if (end == std::string_view::npos) {
    refuse(source_.line_number(), std::string("the quote ") + quote +
                                      " opened here is not closed on its line (only ''' and \"\"\" span lines)");
  }
  pos_ = end + 1;
  return line_.substr(begin, end - begin);
}

std::string_view CifReader::triple_quoted(char quote) {
  const std::string closing(3, quote);
  const long opened = source_.line_number();
  const std::size_t begin = pos_ + 3;
  std::size_t end = line_.find(closing, begin);
  if (end != std::string_view::npos) {
    pos_ = end + 3;
    return line_.substr(begin, end - begin);
  }
  text_field_.assign(line_.substr(begin));
  do {
    if (!next_line()) refuse(opened, "the value opened here by " + closing + " is never closed");
  } while ((end = line_.find(closing)) == std::string_view::npos);
  pos_ = end + 3;
  return text_field_;
}

ValueForm CifReader::pass_list_or_table() {
  const long opened = source_.line_number();
  const ValueForm form = line_[pos_] == '[' ? ValueForm::List : ValueForm::Table;
  std::uint64_t tables = 0;  // bit d: the one open at depth d is a table
  int depth = 0;
  do {
    // A table's key is a quoted text with ':' after it; for stepping over, ':' separates.
    while (pos_ < line_.size() && (is_blank(line_[pos_]) || line_[pos_] == ':')) ++pos_;
    if (pos_ == line_.size() || line_[pos_] == '#') {
      if (!next_line()) {
        refuse(opened, form == ValueForm::List ? "the list opened here is never closed (no ']' follows)"
                                               : "the table opened here is never closed (no '}' follows)");
      }
      if (!line_.empty() && line_[0] == ';') pass_text_field(source_.line_number());
      continue;
    }
    switch (const char c = line_[pos_]) {
      case '[':
      case '{':
        if (depth == kMaxNesting) {
          refuse(source_.line_number(), "lists and tables nested more than " + std::to_string(kMaxNesting) + " deep");
        }
        tables = (tables & ~(std::uint64_t{1} << depth)) | (std::uint64_t{c == '{'} << depth);
        ++depth;
        ++pos_;
        break;
      case ']':
      case '}': {
        const bool table = ((tables >> --depth) & 1) != 0;
        if (table != (c == '}')) {
          refuse(source_.line_number(),
                 std::string("'") + c + "' closes a " + (table ? "table: expected '}'" : "list: expected ']'"));
        }
        ++pos_;
        break;
      }
      case '\'':
      case '"':
        if (opens_triple_quote()) {
          triple_quoted(c);
        } else {
          quoted_in_line(c);
        }
        break;
      default:
        while (pos_ < line_.size() && !is_blank(line_[pos_]) && !is_bracket(line_[pos_])) ++pos_;
    }
  } while (depth > 0);
  return form;
}

void CifReader::expect_blank_after(const std::string& value) {
  if (pos_ == line_.size() || is_blank(line_[pos_])) return;
  std::size_t end = pos_;
  while (end < line_.size() && !is_blank(line_[end])) ++end;
  refuse(source_.line_number(),
         value + " is followed by " + in_quotes(line_.substr(pos_, end - pos_)) + " without a blank");
}

void CifReader::refuse(long line, const std::string& what) const {
  throw Failure(FailureKind::BadValue, source_.name(), line, what);
}

void CifReader::skip_value_lines() {
  // Every data name and every reserved word (data_, loop_, save_, global_,
  // stop_) holds "_", and a text field begins with ";": lines free of both
  // hold values alone and are skipped unread.
  if (put_back_ || resume_column_ != 0) return;
  if (have_line_) {
    pos_ = after_blanks(line_, pos_);
    if (pos_ < line_.size() && line_[pos_] != '#') return;  // more values on this line
    have_line_ = false;
  }
  // In CIF 2.0 a quote, a list or a table may open a value over several lines,
  // which may hold anything; a stray bracket is for next() to refuse.
  source_.skip_lines_without(cif2_ ? "_;'\"[]{}" : "_;");
}

CifMark CifReader::mark() const {
  // Just after a seek() the next line is read from the column it gave.
  if (!have_line_) return {source_.next_position(), resume_column_};
  return {line_start_, pos_};
}

void CifReader::seek(const CifMark& mark) {
  source_.seek(mark.line_start);
  have_line_ = false;
  put_back_ = false;
  resume_column_ = mark.column;
}

}  // namespace cif2at
