/*
 * Tests the lookup of a space-group setting from the text of a file. split_hermann_mauguin reduces
 * a Hermann-Mauguin symbol to a key and a suffix. setting_by_hermann_mauguin,
 * setting_by_hall_symbol and setting_by_number each give a setting number or a problem text, and
 * setting_operators lists the operators of a setting. A refused lookup is checked to give setting
 * 0 with a problem that ends, where it can, in advice on which suffix or item to give.
 */
#include "symmetry/space_group_table.hpp"

#include <gtest/gtest.h>

#include <string>

#include "symmetry/space_group_symbols.hpp"

namespace cif2at {
namespace {

// Settings by the database's numbers, as the tests name them.
constexpr int kFm3m = 523;
constexpr int kP21c = 81;    // unique axis b, cell choice 1
constexpr int kP21n = 82;    // unique axis b, cell choice 2
constexpr int kP1121b = 86;  // unique axis c
constexpr int kPnma = 292;
constexpr int kPbnm = 294;
// R -3 m has two settings here, and the last test shows that they differ in how many operators
// they list.
constexpr int kR3mHexagonal = 458;
constexpr int kR3mRhombohedral = 459;
constexpr int kFd3mOrigin1 = 525;
constexpr int kFd3mOrigin2 = 526;
constexpr int kP42nmcOrigin2 = 421;
constexpr int kP3112 = 440;
constexpr int kP63mmc = 488;

// The key drops spaces, underscores, parentheses and tildes and is lower case. A trailing S or Z
// reads as origin 1 or 2, and a trailing H or R reads as the axes, just as ':1', ':2', ':h' and
// ':r' do. A longer suffix such as '1ba-c' is kept whole, and an empty text gives an empty key and
// suffix.
TEST(SpaceGroupSymbols, SplitsTheSuffixFromTheSymbol) {
  struct Case {
    const char* text;
    const char* key;
    const char* suffix;
  } cases[] = {
      {"P 21/c", "p21/c", ""},
      {"P 2(1)/c", "p21/c", ""},
      {"P2_1/c", "p21/c", ""},
      {" p 21/C ", "p21/c", ""},
      {"F d -3 m :2", "fd-3m", "2"},
      {"Fd-3m:1", "fd-3m", "1"},
      {"Fd-3mS", "fd-3m", "1"},
      {"F d -3 m Z", "fd-3m", "2"},
      {"R -3 m :H", "r-3m", "h"},
      {"R -3 m R", "r-3m", "r"},
      {"R-3m:s", "r-3m", "1"},
      {"P~4~2/n m c", "p42/nmc", ""},
      {"C c c e :1ba-c", "ccce", "1ba-c"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    const HermannMauguinSymbol symbol = split_hermann_mauguin(c.text);
    EXPECT_EQ(symbol.key, c.key) << c.text;
    EXPECT_EQ(symbol.suffix, c.suffix) << c.text;
  }
}

// Full symbols such as 'F 4/m -3 2/m', 'P 1 21/c 1' and 'P 21/b 21/n 21/m' reach the same setting
// numbers as their short forms. The problem text is printed only to explain a failed match.
TEST(SpaceGroupTable, FindsASettingByAnyUsualSpellingOfItsSymbol) {
  struct Case {
    const char* symbol;
    int setting;
  } cases[] = {
      {"F m -3 m", kFm3m},
      {"Fm-3m", kFm3m},
      {"f M -3 m", kFm3m},
      {"F 4/m -3 2/m", kFm3m},
      {"P 21/c", kP21c},
      {"P 1 21/c 1", kP21c},
      {"P2_1/c", kP21c},
      {"P 2(1)/c", kP21c},
      {"p 21/C", kP21c},
      {"P 21/n", kP21n},
      {"P 1 21/n 1", kP21n},
      {"P 1 1 21/b", kP1121b},
      {"P n m a", kPnma},
      {"Pbnm", kPbnm},
      {"P 21/b 21/n 21/m", kPbnm},
      {"R -3 m :H", kR3mHexagonal},
      {"R-3mH", kR3mHexagonal},
      {"R -3 m :R", kR3mRhombohedral},
      {"R -3 m r", kR3mRhombohedral},
      {"F d -3 m :1", kFd3mOrigin1},
      {"Fd-3mS", kFd3mOrigin1},
      {"F d -3 m Z", kFd3mOrigin2},
      {"Fd-3m:2", kFd3mOrigin2},
      {"P 42/n m c :2", kP42nmcOrigin2},
      {"P 31 1 2", kP3112},
      {"P 63/m m c", kP63mmc},
      {"P 6_3/m m c", kP63mmc},
  };
  for (const Case& c : cases) {
    const SettingChoice choice = setting_by_hermann_mauguin(c.symbol);
    EXPECT_EQ(choice.setting, c.setting) << c.symbol << ": " << choice.problem;
  }
}

// 'C m m e' without a suffix gives 316, the standard axes, even though the exchanged-axes setting
// reads the same. 'C c c e' still needs its origin choice, and ':1ba-c' selects the exchanged-axes
// setting 324.
TEST(SpaceGroupTable, ASymbolThatReadsTheSameOnExchangedAxesNamesTheStandardAxes) {
  // The database lists C m m e and C c c e also with a and b exchanged ("ba-c").
  EXPECT_EQ(setting_by_hermann_mauguin("C m m e").setting, 316);
  EXPECT_EQ(setting_by_hermann_mauguin("C c c e :1").setting, 322);
  EXPECT_EQ(setting_by_hermann_mauguin("C c c e :1ba-c").setting, 324);
  EXPECT_EQ(setting_by_hermann_mauguin("C c c e").problem,
            "names 2 settings, origin choice 1 and origin choice 2: end the symbol with ':1' or ':2', or list the "
            "symmetry operators");
}

// Each refusal gives setting 0. A group with two origin choices or two kinds of axes needs its
// suffix, and a suffix the group lacks is named beside the valid ones. A group of one setting
// refuses any suffix, and unknown or empty text names no setting.
TEST(SpaceGroupTable, ASymbolOfSeveralSettingsNeedsTheSuffixOfOne) {
  struct Case {
    const char* symbol;
    const char* problem;
  } cases[] = {
      {"F d -3 m",
       "names 2 settings, origin choice 1 and origin choice 2: end the symbol with ':1' or ':2', or list the "
       "symmetry operators"},
      {"R 3",
       "names 2 settings, hexagonal axes and rhombohedral axes: end the symbol with ':H' or ':R', or list the "
       "symmetry operators"},
      {"F d -3 m :3",
       "has no setting ':3'; it names 2 settings, origin choice 1 and origin choice 2: end the symbol with ':1' or "
       "':2', or list the symmetry operators"},
      {"F m -3 m :2", "names one setting, which takes no suffix ':2'"},
      {"P 21/q", "names no known space-group setting"},
      {"", "names no known space-group setting"},
  };
  for (const Case& c : cases) {
    const SettingChoice choice = setting_by_hermann_mauguin(c.symbol);
    EXPECT_EQ(choice.setting, 0) << c.symbol;
    EXPECT_EQ(choice.problem, c.problem) << c.symbol;
  }
}

// A suffix of 10,000 characters is quoted as its first 39 and '...'. The second check compares 64
// characters: 17 of "has no setting ':", 39 of suffix and 8 of "...'; it".
TEST(SpaceGroupTable, ALongSuffixIsQuotedCut) {
  const std::string suffix(10'000, 'q');
  EXPECT_EQ(setting_by_hermann_mauguin("F m -3 m :" + suffix).problem,
            "names one setting, which takes no suffix ':" + suffix.substr(0, 39) + "...'");
  EXPECT_EQ(setting_by_hermann_mauguin("F d -3 m :" + suffix).problem.substr(0, 64),
            "has no setting ':" + suffix.substr(0, 39) + "...'; it");
}

// Case and runs of spaces do not matter, as '-p 2YBC' and '  P 31  2c (0 0 1) ' show, and a change
// of basis in parentheses is read too.
TEST(SpaceGroupTable, FindsASettingByItsHallSymbol) {
  EXPECT_EQ(setting_by_hall_symbol("-F 4 2 3").setting, kFm3m);
  EXPECT_EQ(setting_by_hall_symbol("-p 2YBC").setting, kP21c);
  EXPECT_EQ(setting_by_hall_symbol("  P 31  2c (0 0 1) ").setting, kP3112);
  EXPECT_EQ(setting_by_hall_symbol("F 4d 2 3 -1d").setting, kFd3mOrigin1);
  EXPECT_EQ(setting_by_hall_symbol("-P 2ybcq").problem, "names no known space-group setting");
}

// Only a number whose group has one setting resolves: 225 gives F m -3 m, while 14 names 9
// settings. Any text that is not exactly a decimal from 1 to 230 is refused, including '14.0',
// '-1' and a leading space.
TEST(SpaceGroupTable, FindsASettingByNumberOnlyWhenTheGroupHasOne) {
  EXPECT_EQ(setting_by_number("225").setting, kFm3m);
  EXPECT_EQ(setting_by_number("14").problem,
            "names a space group of 9 settings: give its Hall or Hermann-Mauguin symbol, or list the symmetry "
            "operators");
  for (const char* text : {"0", "231", "14.0", "x", "", "-1", " 14"}) {
    EXPECT_EQ(setting_by_number(text).problem, "is no space-group number from 1 to 230") << text;
  }
}

// The identity comes first. R -3 m lists three times as many operators on hexagonal axes (36) as
// on rhombohedral axes (12), one set for each centring translation of the hexagonal cell.
TEST(SpaceGroupTable, GivesTheOperatorsOfASettingIdentityFirst) {
  const std::vector<SymmetryOperator> operators = setting_operators(kFm3m);
  ASSERT_EQ(operators.size(), 192u);
  const SymmetryOperator identity{{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {0, 0, 0}};
  EXPECT_EQ(operators.front().rotation, identity.rotation);
  EXPECT_EQ(operators.front().translation, identity.translation);
  EXPECT_EQ(setting_operators(kR3mHexagonal).size(), 36u);
  EXPECT_EQ(setting_operators(kR3mRhombohedral).size(), 12u);
}

}  // namespace
}  // namespace cif2at
