/*
 * Tests structure_operators, which chooses the operators that fill a cell from the symmetry items
 * of a file. Listed operators are deduplicated and closed into a group when they are not one, and
 * a larger group named by a symbol may be offered as a completion. Magnetic operations are
 * combined with their centrings. Without listed operators, the first of Hall symbol,
 * Hermann-Mauguin symbol, number and reference symbol that names one setting is used, and with
 * none of them the identity alone. The cell's lengths and angles decide whether an operator is a
 * symmetry at all, and two origin choices are left to a trial instead of refused.
 */
#include "symmetry/structure_operators.hpp"

#include <gtest/gtest.h>

#include <string>

#include "test_support.hpp"

namespace cif2at {
namespace {

// The line is what diagnostics quote after the file name.
ItemText item(const char* name, const char* text, long line) { return {name, text, line}; }

// A cube of edge 5 with right angles, whose metric any permutation or sign change of x, y and z
// keeps.
const CellParameters kCube{5, 5, 5, 90, 90, 90};

std::vector<ItemText> listed(std::initializer_list<const char*> texts, long first_line = 20) {
  std::vector<ItemText> items;
  for (const char* text : texts) items.push_back(item("_symmetry_equiv_pos_as_xyz", text, first_line++));
  return items;
}

// The duplicated identity counts once, so two operations remain and the source stays Listed. F m
// -3 m holds both of them and has 192, so it is offered as the completion. The next two cases show
// that a completion needs the symbol's group to hold every listed operator and to be larger than
// the list.
TEST(StructureOperators, ListedOperatorsFillTheCellAndASymbolsLargerGroupIsOffered) {
  SymmetryItems items;
  items.operators = listed({"x,y,z", "-x,-y,-z", "x,y,z"});  // the identity twice: one operation
  items.hermann_mauguin = item("_space_group_name_H-M_alt", "F m -3 m", 10);
  const StructureSymmetry symmetry = structure_operators(items, kCube, "a.cif");
  EXPECT_EQ(symmetry.operators.operators.size(), 2u);
  EXPECT_EQ(symmetry.operators.source, OperatorSource::Listed);
  ASSERT_TRUE(symmetry.completion);
  EXPECT_EQ(symmetry.completion->operators.size(), 192u);
  EXPECT_EQ(symmetry.completion->source, OperatorSource::HermannMauguin);

  // A symbol whose group lacks a listed operator (another origin) completes nothing.
  items.operators = listed({"x,y,z", "-x+1/4,-y+1/4,-z+1/4"});
  EXPECT_FALSE(structure_operators(items, kCube, "a.cif").completion);
  // Nor does one whose group is the list.
  items.operators = listed({"x,y,z", "-x,-y,-z"});
  items.hermann_mauguin = item("_space_group_name_H-M_alt", "P -1", 10);
  EXPECT_FALSE(structure_operators(items, kCube, "a.cif").completion);
}

// Each list is closed and its source set to Closure. -x,-y,-z alone gains the identity (2), -y,x,z
// generates its fourfold axis (4), and the centring and the mirror gain their product (4). The
// decimal translation gains its square, reduced by whole cells (3).
TEST(StructureOperators, AListThatIsNotAGroupIsClosedWhenItCanBe) {
  struct Case {
    std::vector<ItemText> operators;
    std::size_t closure;
  } cases[] = {
      {listed({"-x,-y,-z"}), 2},                          // without the identity
      {listed({"x,y,z", "-y,x,z"}), 4},                   // a fourfold axis given by its generator
      {listed({"x,y,z", "x+1/2,y+1/2,z", "-x,y,z"}), 4},  // a centring and a mirror without their product
      {listed({"x,y,z", "x+.3333,y+.6667,z+.6667"}), 3},  // decimals: 2/3 + 2/3 is 1/3
  };
  for (const Case& c : cases) {
    SymmetryItems items;
    items.operators = c.operators;
    const StructureSymmetry symmetry = structure_operators(items, kCube, "a.cif");
    // The first operator's text labels the case, so a failure can be told apart.
    EXPECT_EQ(symmetry.operators.operators.size(), c.closure) << c.operators.front().text;
    EXPECT_EQ(symmetry.operators.source, OperatorSource::Closure) << c.operators.front().text;
  }
}

TEST(StructureOperators, RefusesAnOperatorThatIsNoSymmetryOfTheCellAndAListWithoutEnd) {
  struct Case {
    CellParameters cell;
    std::vector<ItemText> operators;
    const char* err;
  } cases[] = {
      {kCube, listed({"x,y,z", "x+y,y,z"}),
       "cif2at: a.cif:21: symmetry operator 'x+y,y,z': it changes the lengths or angles of the cell, so it is no "
       "symmetry operation of this cell"},
      {{5, 5, 6, 90, 90, 90},
       listed({"x,y,z", "z,x,y"}),
       "cif2at: a.cif:21: symmetry operator 'z,x,y': it changes the lengths or angles of the cell, so it is no "
       "symmetry operation of this cell"},
      {kCube, listed({"x+0.3,y,z", "x,y+0.3,z", "-x,-y,z"}),
       "cif2at: a.cif:20: the product of symmetry operators 'x+0.3,y,z' and 'x+0.3,y,z' (line 20) is not listed, and "
       "the list makes more than 192 operations: it is no space group; check the operators"},
      {kCube, listed({"x1,x2,x3,x4", "-x1,x2,x3,-x4"}),
       "cif2at: a.cif:20: _symmetry_equiv_pos_as_xyz 'x1,x2,x3,x4': a superspace operator: the structure is "
       "modulated, and the whole cell cannot be filled from its listed sites (convert it without --fill-cell)"},
  };
  for (const Case& c : cases) {
    SymmetryItems items;
    items.operators = c.operators;
    // diagnostic_of runs the call and returns the text that describe() makes of the Failure it
    // throws.
    EXPECT_EQ(testing::diagnostic_of([&] { structure_operators(items, c.cell, "a.cif"); }), c.err);
  }
  // A hexagonal cell keeps x-y: the metric, not the matrix alone, decides.
  SymmetryItems hexagonal;
  // With a = b = 4 and gamma = 120, the threefold axis -y,x-y,z keeps lengths and angles, so all
  // three operators are kept.
  hexagonal.operators = listed({"x,y,z", "-y,x-y,z", "-x+y,-x,z"});
  EXPECT_EQ(structure_operators(hexagonal, {4, 4, 6, 90, 90, 120}, "a.cif").operators.operators.size(), 3u);
}

// Each magnetic operation is combined with each centring, so 2 × 2 gives 4. Index 3 pairs -x,-y,-z
// with x+1/2,y+1/2,z, so its matrix starts with -1 and its x translation is 0.5. The +1 and -1 of
// time reversal never enter the spatial operators checked here.
TEST(StructureOperators, MagneticOperationsEachWithEveryCentringTimeReversalAside) {
  SymmetryItems items;
  items.magnetic_operators = {item("_space_group_symop.magn_operation_xyz", "x,y,z,+1", 30),
                              item("_space_group_symop.magn_operation_xyz", "-x,-y,-z,-1", 31)};
  items.magnetic_centrings = {item("_space_group_symop.magn_centering_xyz", "x,y,z,+1", 40),
                              item("_space_group_symop.magn_centering_xyz", "x+1/2,y+1/2,z,-1", 41)};
  const StructureSymmetry symmetry = structure_operators(items, kCube, "a.cif");
  EXPECT_EQ(symmetry.operators.operators.size(), 4u);
  EXPECT_EQ(symmetry.operators.source, OperatorSource::Magnetic);
  EXPECT_EQ(symmetry.operators.operators[3].rotation[0][0], -1);
  EXPECT_EQ(symmetry.operators.operators[3].translation[0], 0.5);

  // The product is bounded as a list is.
  SymmetryItems many;
  // 40 operations times 40 centrings make 1600, above the bound of 1536, so the call is refused at
  // the line of the first operation, 30.
  many.magnetic_operators.assign(40, item("_space_group_symop.magn_operation_xyz", "x,y,z,+1", 30));
  many.magnetic_centrings.assign(40, item("_space_group_symop.magn_centering_xyz", "x,y,z,+1", 80));
  EXPECT_EQ(testing::diagnostic_of([&] { structure_operators(many, kCube, "a.cif"); }),
            "cif2at: a.cif:30: 40 magnetic operations with 40 centrings make more than 1536 operations");

  SymmetryItems modulated;
  modulated.superspace = item("_space_group_symop.magn_ssg_operation_algebraic", "x1,x2,x3,x4,+1", 50);
  modulated.hermann_mauguin = item("_space_group_name_H-M_alt", "I m -3 m", 10);
  EXPECT_EQ(testing::diagnostic_of([&] { structure_operators(modulated, kCube, "a.cif"); }),
            "cif2at: a.cif:50: _space_group_symop.magn_ssg_operation_algebraic 'x1,x2,x3,x4,+1': a superspace "
            "operator: the structure is modulated, and the whole cell cannot be filled from its listed sites (convert "
            "it without --fill-cell)");
}

// A Hall '-P 1' wins over F m -3 m (2), while an unknown Hall '-P 1q' falls through to the symbol
// (192). 'Fm3m' is read, and '?' gives way to number 2 (2). The reference symbol is used only when
// no other item names a setting. 'R -3' takes hexagonal (18) or rhombohedral (6) axes from its
// cell, and 166 on a slightly distorted hexagonal cell still takes hexagonal axes (36). No items,
// or only '?' and '.', give the identity alone.
TEST(StructureOperators, TakesTheFirstOfHallSymbolSymbolNumberAndReferenceSymbolThatNamesOneSetting) {
  struct Case {
    std::optional<ItemText> hall;
    std::optional<ItemText> symbol;
    std::optional<ItemText> number;
    std::optional<ItemText> reference;
    CellParameters cell;
    std::size_t operators;
  } cases[] = {
      {item("_space_group_name_Hall", "-P 1", 9), item("_space_group_name_H-M_alt", "F m -3 m", 10), {}, {}, kCube, 2},
      {item("_space_group_name_Hall", "-P 1q", 9),
       item("_space_group_name_H-M_alt", "F m -3 m", 10),
       {},
       {},
       kCube,
       192},
      {{},
       item("_symmetry_space_group_name_H-M", "Fm3m", 10),
       item("_symmetry_Int_Tables_number", "225", 11),
       {},
       kCube,
       192},
      {{}, item("_symmetry_space_group_name_H-M", "?", 10), item("_symmetry_Int_Tables_number", "2", 11), {}, kCube, 2},
      {{}, {}, {}, item("_space_group_name_H-M_ref", "F m -3 m", 12), kCube, 192},
      {{},
       item("_space_group_name_H-M_alt", "P 1", 10),
       {},
       item("_space_group_name_H-M_ref", "F m -3 m", 12),
       kCube,
       1},
      // A rhombohedral symbol without suffix takes the axes of its cell.
      {{}, item("_space_group_name_H-M_alt", "R -3", 10), {}, {}, {5, 5, 14, 90, 90, 120}, 18},
      {{}, item("_space_group_name_H-M_alt", "R -3", 10), {}, {}, {5, 5, 5, 80, 80, 80}, 6},
      {{}, {}, item("_space_group_IT_number", "166", 11), {}, {5.0001f, 5, 14, 90.05f, 89.95f, 120.1f}, 36},
      {{}, {}, {}, {}, kCube, 1},
      {item("_space_group_name_Hall", "?", 9), item("_space_group_name_H-M_alt", ".", 10), {}, {}, kCube, 1},
  };
  for (const Case& c : cases) {
    SymmetryItems items;
    items.hall_symbol = c.hall;
    items.hermann_mauguin = c.symbol;
    items.number = c.number;
    items.hermann_mauguin_ref = c.reference;
    const StructureSymmetry symmetry = structure_operators(items, c.cell, "a.cif");
    EXPECT_EQ(symmetry.operators.operators.size(), c.operators);
    // None of these choices is left to a trial.
    EXPECT_FALSE(symmetry.trial);
  }
  SymmetryItems none;
  const SymmetryOperator identity = structure_operators(none, kCube, "a.cif").operators.operators.front();
  EXPECT_EQ(identity.rotation, (std::array<std::array<int, 3>, 3>{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}));
}

// F d -3 m without a suffix, and number 227 alone, give both settings as a trial with no operators
// yet, and the problem is split into what was named and the advice. An R symbol on a cell that is
// neither hexagonal nor rhombohedral cannot be settled by the cell, so it is refused at the
// symbol's line, 12, ahead of the number. A malformed listed operator is reported at its own line,
// 31.
TEST(StructureOperators, TwoOriginChoicesAreLeftToATrialAndOtherAmbiguitiesRefused) {
  SymmetryItems origins;
  origins.hermann_mauguin = item("_space_group_name_H-M_alt", "F d -3 m", 10);
  const StructureSymmetry symmetry = structure_operators(origins, kCube, "a.cif");
  ASSERT_TRUE(symmetry.trial);
  EXPECT_EQ(symmetry.trial->settings.size(), 2u);
  EXPECT_EQ(symmetry.trial->named, "names 2 settings, origin choice 1 and origin choice 2");
  EXPECT_EQ(symmetry.trial->advice, "end the symbol with ':1' or ':2', or list the symmetry operators");
  EXPECT_TRUE(symmetry.operators.operators.empty());
  SymmetryItems number;  // the number of a group of two origin choices alone
  number.number = item("_space_group_IT_number", "227", 11);
  const StructureSymmetry by_number = structure_operators(number, kCube, "a.cif");
  ASSERT_TRUE(by_number.trial);
  EXPECT_EQ(by_number.trial->named, "names a space group of 2 settings");

  SymmetryItems items;  // neither hexagonal nor rhombohedral axes
  items.hermann_mauguin = item("_symmetry_space_group_name_H-M", "R -3 m", 12);
  items.number = item("_symmetry_Int_Tables_number", "166", 13);
  EXPECT_EQ(testing::diagnostic_of([&] {
              structure_operators(items, {5, 5, 14, 90, 90, 90}, "a.cif");
            }),
            "cif2at: a.cif:12: _symmetry_space_group_name_H-M 'R -3 m' names 2 settings, hexagonal axes and "
            "rhombohedral axes: end the symbol with ':H' or ':R', or list the symmetry operators");

  SymmetryItems malformed;
  malformed.operators = listed({"x,y,z", "-x,y,z+q"}, 30);
  EXPECT_EQ(testing::diagnostic_of([&] { structure_operators(malformed, kCube, "a.cif"); }),
            "cif2at: a.cif:31: symmetry operator '-x,y,z+q': unexpected 'q' in the third expression");
}

}  // namespace
}  // namespace cif2at
