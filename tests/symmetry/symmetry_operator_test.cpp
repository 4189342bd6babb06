/*
 * Tests parse_operator, which reads three comma-separated expressions in x, y and z into an
 * integer rotation matrix and a translation. It also tests read_operator, which turns a refusal
 * into a diagnostic naming the file and line. The accepted texts cover case, spaces and tabs,
 * leading signs, fractions, decimals, sums of terms and whole coefficients. The refused ones fix
 * each problem message, among them a determinant other than 1 or -1.
 */
#include "symmetry/symmetry_operator.hpp"

#include <gtest/gtest.h>

#include <string>

#include "test_support.hpp"

namespace cif2at {
namespace {

using Rotation = std::array<std::array<int, 3>, 3>;

// Terms add up: 'x+x-x' gives coefficient 1 and '1/4+1/4-1/8' gives 0.375. Translations are not
// reduced into the cell, so 'z-5.' keeps -5 and '-z+1' keeps 1.
TEST(SymmetryOperator, ReadsTheWaysFilesWriteOperators) {
  struct Case {
    const char* text;
    Rotation rotation;
    std::array<double, 3> translation;
  } cases[] = {
      {"x,y,z", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {0, 0, 0}},
      {"-x,-y,-z", {{{-1, 0, 0}, {0, -1, 0}, {0, 0, -1}}}, {0, 0, 0}},
      {"x-y, -y, 1/2+z", {{{1, -1, 0}, {0, -1, 0}, {0, 0, 1}}}, {0, 0, 0.5}},
      {"-X+Y, -X, Z+2/3", {{{-1, 1, 0}, {-1, 0, 0}, {0, 0, 1}}}, {0, 0, 2.0 / 3.0}},
      {" - x + 1 / 2 ,\ty+.5 , 0.25 - z ", {{{-1, 0, 0}, {0, 1, 0}, {0, 0, -1}}}, {0.5, 0.5, 0.25}},
      {"1/2+x,1/2-y,z+0.75", {{{1, 0, 0}, {0, -1, 0}, {0, 0, 1}}}, {0.5, 0.5, 0.75}},
      {"+x,+y,+z", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {0, 0, 0}},
      {"y,x,-z+1", {{{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}}, {0, 0, 1}},
      {"x+1/4+1/4-1/8,y,z", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {0.375, 0, 0}},
      {"2x-y,x,1*z", {{{2, -1, 0}, {1, 0, 0}, {0, 0, 1}}}, {0, 0, 0}},
      {"x+x-x,y,z-5.", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {0, 0, -5}},
  };
  for (const Case& c : cases) {
    const OperatorParse parsed = parse_operator(c.text);
    ASSERT_TRUE(parsed.symmetry) << c.text << ": " << parsed.problem;
    EXPECT_EQ(parsed.symmetry->rotation, c.rotation) << c.text;
    EXPECT_EQ(parsed.symmetry->translation, c.translation) << c.text;
  }
}

// A fraction needs whole numbers on both sides, and a coefficient of x, y or z must be whole.
// 'x,x,z' parses but is refused for its determinant of 0, and 'x1,x2,x3' is not read as a
// superspace operator here.
TEST(SymmetryOperator, RefusesAnythingElseSayingWhy) {
  struct Case {
    const char* text;
    const char* problem;
  } cases[] = {
      {"x,y", "expected three expressions separated by commas, found 2"},
      {"x,y,z,x", "expected three expressions separated by commas, found 4"},
      {"", "expected three expressions separated by commas, found 1"},
      {"x,,z", "the second expression is empty"},
      {"x,y,0.5z", "the coefficient of z is not a whole number in the third expression"},
      {"1/2x,y,z", "a coefficient of x, y or z is not a whole number in the first expression"},
      {"x,y,z+a", "unexpected 'a' in the third expression"},
      {"x,y,z+", "a sign with nothing after it in the third expression"},
      {"x,y,z+1/0", "a fraction with the denominator 0 in the third expression"},
      {"x,y,z+0.5/2", "a fraction must be written with whole numbers, such as 1/2 in the third expression"},
      {"x,y,z+1/", "a fraction must be written with whole numbers, such as 1/2 in the third expression"},
      {"x,y,z+.", "a '.' that is no number in the third expression"},
      {"xy,y,z", "expected + or - before 'y' in the first expression"},
      {"x1,x2,x3", "expected + or - before '1' in the first expression"},
      {"x,y,--z", "unexpected '-' in the third expression"},
      {"x,y,2*", "'*' not followed by x, y or z in the third expression"},
      {"x,y,99999999999999999999z", "the coefficient 99999999999999999999 is too large in the third expression"},
      {"x,x,z", "no symmetry operation: the determinant of its matrix is 0, not 1 or -1"},
      {"2x,y,z", "no symmetry operation: the determinant of its matrix is 2, not 1 or -1"},
  };
  for (const Case& c : cases) {
    const OperatorParse parsed = parse_operator(c.text);
    EXPECT_FALSE(parsed.symmetry) << c.text;
    EXPECT_EQ(parsed.problem, c.problem) << c.text;
  }
}

// A quoted fragment ends on a whole UTF-8 character and is cut to 40 characters and '...'. The
// fraction case cuts 38 digits after '1/', so that quote is again 40 long. read_operator's
// diagnostic stays under 200 characters even for an operator of 10,000 characters.
TEST(SymmetryOperator, QuotesWholeCharactersAndCutsLongTexts) {
  // A minus sign (U+2212) is quoted as the character, never as its first byte.
  EXPECT_EQ(parse_operator("x,y,\xE2\x88\x92z").problem, "unexpected '\xE2\x88\x92' in the third expression");
  const std::string many(10'000, '7');
  EXPECT_EQ(parse_operator("x" + many + ",y,z").problem,
            "expected + or - before '" + many.substr(0, 40) + "...' in the first expression");
  EXPECT_EQ(parse_operator("x,y,z+" + many).problem,
            "the number " + many.substr(0, 40) + "... is out of range in the third expression");
  EXPECT_EQ(parse_operator("x,y," + many + "z").problem,
            "the coefficient " + many.substr(0, 40) + "... is too large in the third expression");
  EXPECT_EQ(parse_operator("x,y,z+1/" + many).problem,
            "the fraction 1/" + many.substr(0, 38) + "... is out of range in the third expression");
  const std::string diagnostic = testing::diagnostic_of([&] { read_operator("x" + many + ",y,z", "a.cif", 3); });
  EXPECT_LT(diagnostic.size(), 200u) << diagnostic;
}

// The prefix is 'cif2at: file:line: symmetry operator', followed by the text as given, spaces
// included.
TEST(SymmetryOperator, ARefusalNamesTheOperatorAndItsLine) {
  EXPECT_EQ(testing::diagnostic_of([] { read_operator("x, y", "nacl.cif", 17); }),
            "cif2at: nacl.cif:17: symmetry operator 'x, y': expected three expressions separated by commas, "
            "found 2");
}

}  // namespace
}  // namespace cif2at
