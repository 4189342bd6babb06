/*
 * Parses a symmetry-operator text such as "x-y, -y, 1/2+z" into an integer rotation matrix and a
 * fractional translation. parse_operator strips blanks, splits the text on commas into exactly
 * three expressions, and gives each one to an ExpressionReader. Each reader writes straight into
 * one row of a shared SymmetryOperator and into that row's translation entry. A reader walks its
 * expression term by term and returns a problem text rather than throwing. Once all three rows are
 * read, the determinant decides whether the matrix is a symmetry operation at all; read_operator
 * turns any problem into a Failure.
 */
#include "symmetry/symmetry_operator.hpp"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <system_error>

#include "cif2at/failure.hpp"
#include "common/ascii.hpp"
#include "common/decimal.hpp"
#include "common/utf8.hpp"

namespace cif2at {

namespace {

// A matrix entry beyond this maps a unit cell onto a sliver of another: no
// file holds one, and the bound keeps the determinant within integers.
constexpr long long kMaxCoefficient = 1000;

// Indexed by the component, so a component must be 0, 1 or 2.
constexpr std::array<const char*, 3> kOrdinals = {"first", "second", "third"};

int variable_index(char c) {
  switch (c) {
    case 'x':
    case 'X':
      return 0;
    case 'y':
    case 'Y':
      return 1;
    case 'z':
    case 'Z':
      return 2;
    default:
      return -1;
  }
}

// Only spaces and tabs go, so "x - y" reads as "x-y"; any other whitespace reaches term and is
// refused there as an unexpected character.
std::string without_blanks(std::string_view text) {
  std::string kept;
  for (const char c : text) {
    if (c != ' ' && c != '\t') kept += c;
  }
  return kept;
}

// One expression, the component `component` of the image.
class ExpressionReader {
 public:
  // The reader keeps references to row `component` of result and to its translation entry, so
  // result must outlive it. Terms add to what those already hold, which starts as the zeros of a
  // fresh SymmetryOperator.
  ExpressionReader(std::string_view text, std::size_t component, SymmetryOperator& result)
      : text_(text),
        where_(std::string(" in the ") + kOrdinals[component] + " expression"),
        ordinal_(kOrdinals[component]),
        coefficients_(result.rotation[component]),
        translation_(result.translation[component]) {}

  // Empty when the expression is read; otherwise what is wrong with it.
  std::string read() {
    if (text_.empty()) return std::string("the ") + ordinal_ + " expression is empty";
    // Only the first term may omit its sign: "x+y" is two terms, while "xy" is refused at the y
    // with "expected + or -".
    for (bool first = true; pos_ < text_.size(); first = false) {
      int sign = 1;
      if (text_[pos_] == '+' || text_[pos_] == '-') {
        sign = text_[pos_] == '-' ? -1 : 1;
        ++pos_;
      } else if (!first) {
        return "expected + or - before " + in_quotes(text_.substr(pos_)) + where_;
      }
      // Catches a trailing sign such as "x-", which would otherwise index past the end in term.
      if (pos_ == text_.size()) return "a sign with nothing after it" + where_;
      if (std::string problem = term(sign); !problem.empty()) return problem;
    }
    return {};
  }

 private:
  // A term is a variable, or a number followed by '/', by '*' and a variable, by a variable, or by
  // nothing. For example, "2*x" scans "2", skips the '*' and adds 2 to the x coefficient, while
  // ".5" adds 0.5 to the translation.
  std::string term(int sign) {
    if (const int axis = variable_index(text_[pos_]); axis >= 0) {
      ++pos_;
      return add_coefficient(axis, sign);
    }
    if (!is_digit(text_[pos_]) && text_[pos_] != '.') {
      // The whole character, as a byte of one would show only as an escape.
      const std::size_t length = std::max<std::size_t>(utf8_character_length(text_, pos_), 1);
      return "unexpected " + in_quotes(text_.substr(pos_, length)) + where_;
    }
    const std::size_t begin = pos_;
    const Mantissa mantissa = scan_mantissa(text_, begin);
    pos_ = mantissa.end;
    // Only numbers without a decimal point may be coefficients or parts of a fraction, so "0.5x"
    // and "0.5/2" are refused.
    const bool whole = !mantissa.has_point;
    const std::string_view number = text_.substr(begin, pos_ - begin);
    // A '.' with no digits, as in "x+.", is no number.
    if (mantissa.digit_count == 0) return "a '.' that is no number" + where_;
    if (pos_ < text_.size() && text_[pos_] == '/') return fraction(number, whole, sign);
    if (pos_ < text_.size() && text_[pos_] == '*') {
      ++pos_;
      if (pos_ == text_.size() || variable_index(text_[pos_]) < 0) {
        return "'*' not followed by x, y or z" + where_;
      }
    }
    if (pos_ < text_.size() && variable_index(text_[pos_]) >= 0) {
      const int axis = variable_index(text_[pos_++]);
      if (!whole) return "the coefficient of " + std::string(1, "xyz"[axis]) + " is not a whole number" + where_;
      long long value = 0;
      const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
      // The number carries no sign, because read took it, so value is 0 or more. Refusing anything
      // above 1000 keeps the cast to int exact.
      if (error != std::errc{} || end != number.data() + number.size() || value > kMaxCoefficient) {
        return "the coefficient " + shortened(number) + " is too large" + where_;
      }
      // Terms in the same variable add up: "x+x" gives a coefficient of 2, which the determinant
      // check then judges.
      return add_coefficient(axis, sign * static_cast<int>(value));
    }
    // A bare number is a translation, and several of them add up: "x+1/2+1/4" leaves 0.75.
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error != std::errc{} || end != number.data() + number.size()) {
      return "the number " + shortened(number) + " is out of range" + where_;
    }
    translation_ += sign * value;
    return {};
  }

  // The numerator was scanned as a mantissa, but the denominator may hold digits only.
  std::string fraction(std::string_view numerator, bool whole, int sign) {
    ++pos_;  // the '/'
    const std::size_t begin = pos_;
    pos_ = skip_digits(text_, pos_);
    const std::string_view denominator = text_.substr(begin, pos_ - begin);
    if (!whole || denominator.empty()) {
      return "a fraction must be written with whole numbers, such as 1/2" + where_;
    }
    // A fraction may only be a translation, so "1/2x" and "1/2*x" are refused.
    if (pos_ < text_.size() && (variable_index(text_[pos_]) >= 0 || text_[pos_] == '*')) {
      return "a coefficient of x, y or z is not a whole number" + where_;
    }
    long long n = 0;
    long long d = 0;
    const auto n_read = std::from_chars(numerator.data(), numerator.data() + numerator.size(), n);
    const auto d_read = std::from_chars(denominator.data(), denominator.data() + denominator.size(), d);
    if (n_read.ec != std::errc{} || d_read.ec != std::errc{}) {
      return "the fraction " + shortened(std::string(numerator) + "/" + std::string(denominator)) + " is out of range" +
             where_;
    }
    if (d == 0) return "a fraction with the denominator 0" + where_;
    translation_ += sign * (static_cast<double>(n) / static_cast<double>(d));
    return {};
  }

  // The sum is formed in long long before it is stored, so the int never leaves ±1000. For
  // example, "500x+600x" is refused at its second term.
  std::string add_coefficient(int axis, int value) {
    int& coefficient = coefficients_[static_cast<std::size_t>(axis)];
    if (std::llabs(static_cast<long long>(coefficient) + value) > kMaxCoefficient) {
      return "the coefficient of " + std::string(1, "xyz"[axis]) + " is too large" + where_;
    }
    coefficient += value;
    return {};
  }

  std::string_view text_;
  std::string where_;
  const char* ordinal_;
  std::size_t pos_ = 0;
  std::array<int, 3>& coefficients_;
  double& translation_;
};

// Uses cofactor expansion along the first row. With entries of at most 1000, each triple product
// stays within 1e9. For "-y,x-y,z", the rows (0,-1,0),(1,-1,0),(0,0,1) give 0 - (-1)(1·1 - 0·0) +
// 0 = 1.
long long determinant(const std::array<std::array<int, 3>, 3>& m) {
  const auto e = [&m](std::size_t i, std::size_t j) { return static_cast<long long>(m[i][j]); };
  return e(0, 0) * (e(1, 1) * e(2, 2) - e(1, 2) * e(2, 1)) - e(0, 1) * (e(1, 0) * e(2, 2) - e(1, 2) * e(2, 0)) +
         e(0, 2) * (e(1, 0) * e(2, 1) - e(1, 1) * e(2, 0));
}

}  // namespace

OperatorParse parse_operator(std::string_view text) {
  const std::string compact = without_blanks(text);
  std::array<std::string_view, 3> parts;
  std::size_t count = 0;
  std::size_t begin = 0;
  // Counts every comma-separated piece, even beyond three, so the message can say how many there
  // were: "x,y" gives 2, "x,y,z," gives 4, and "" gives 1.
  for (;;) {
    const std::size_t comma = compact.find(',', begin);
    // When comma is npos, the length is huge and substr clips it to the rest. The views point into
    // compact, which outlives them.
    if (count < parts.size()) parts[count] = std::string_view(compact).substr(begin, comma - begin);
    ++count;
    if (comma == std::string::npos) break;
    begin = comma + 1;
  }
  if (count != parts.size()) {
    return {std::nullopt, "expected three expressions separated by commas, found " + std::to_string(count)};
  }
  SymmetryOperator result;
  for (std::size_t component = 0; component < parts.size(); ++component) {
    std::string problem = ExpressionReader(parts[component], component, result).read();
    if (!problem.empty()) return {std::nullopt, std::move(problem)};
  }
  // "x,y,2z" has determinant 2 and "x,x,z" has 0, so both are refused.
  if (const long long d = determinant(result.rotation); d != 1 && d != -1) {
    return {std::nullopt,
            "no symmetry operation: the determinant of its matrix is " + std::to_string(d) + ", not 1 or -1"};
  }
  return {result, {}};
}

SymmetryOperator read_operator(std::string_view text, const std::string& file, long line) {
  OperatorParse parsed = parse_operator(text);
  if (!parsed.symmetry) {
    throw Failure(FailureKind::BadValue, file, line, "symmetry operator " + in_quotes(text) + ": " + parsed.problem);
  }
  return *parsed.symmetry;
}

}  // namespace cif2at
