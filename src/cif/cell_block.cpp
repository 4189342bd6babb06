/*
 * Scans a CIF token by token for the data block that holds the six unit-cell items, and turns them
 * into floats once all six have been seen. Items and loops that are not cell items go to the
 * optional SymmetryWatch. Each loop is also checked for atom sites, so that the atom-site search
 * can start again from the block's start when such a loop came first. Unless only this block is
 * searched, a new data_ clears the values collected, the watch and the block mark. A block that
 * has edge a but ends without all six items is refused.
 */
#include "cif/cell_block.hpp"

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "cif/atom_sites.hpp"
#include "cif/cif_number.hpp"
#include "cif/cif_structure.hpp"
#include "cif/data_names.hpp"
#include "cif2at/failure.hpp"

namespace cif2at {

namespace {

constexpr std::array<std::string_view, 6> kCellNames = {
    "_cell.length_a", "_cell.length_b", "_cell.length_c", "_cell.angle_alpha", "_cell.angle_beta", "_cell.angle_gamma",
};

struct FoundValue {
  std::string text;
  long line = 0;
  bool dotted = false;  // the spelling of its data name, for messages
  ValueForm form = ValueForm::Text;
};

// One past the last index, so cell_index returns it for any name that is not a cell item.
constexpr std::size_t kNotCell = kCellNames.size();

std::size_t cell_index(std::string_view name) {
  std::size_t i = 0;
  while (i < kCellNames.size() && !names_item(name, kCellNames[i])) ++i;
  return i;
}

float cell_value(const std::string& file, std::size_t index, const FoundValue& found) {
  const std::optional<float> value = found.form == ValueForm::Text ? parse_cif_number(found.text) : std::nullopt;
  if (!value) {
    throw Failure(FailureKind::BadValue, file, found.line,
                  item_name(kCellNames[index], found.dotted) + ": expected a number, found " +
                      value_in_message(found.form, found.text));
  }
  const bool angle = index >= 3;
  // Indices 3 to 5 are the angles; a length is always kept as read.
  return angle && *value < kAngleFloor ? kRightAngle : *value;
}

}  // namespace

bool names_cell_edge_a(std::string_view name) { return cell_index(name) == 0; }

CellBlock read_cell_block(CifReader& cif, CellSearch search, SymmetryWatch* symmetry) {
  CellBlock result{{}, cif.mark(), cif.mark(), {}, {}};
  CifMark& block_start = result.block_start;
  bool atom_loop_passed = false;  // the atom-site stage must then search from the block start
  std::array<std::optional<FoundValue>, 6> found;
  bool holds_cell = false;  // this block has _cell_length_a
  std::size_t found_count = 0;

  // Called only once holds_cell is set, so found[0] is present; it names the first missing item in
  // the order a, b, c, alpha, beta, gamma.
  auto missing = [&](long line) {
    const bool dotted = found[0]->dotted;  // named as the block names its cell edge a
    for (std::size_t i = 0; i < found.size(); ++i) {
      if (!found[i]) {
        throw Failure(
            FailureKind::BadValue, cif.file_name(), line,
            "the data block with " + item_name(kCellNames[0], dotted) + " has no " + item_name(kCellNames[i], dotted));
      }
    }
  };

  for (;;) {
    const CifToken token = cif.next();
    switch (token.kind) {
      case TokenKind::Name: {
        const std::size_t index = cell_index(token.text);
        const std::string name(token.text);
        const long line = token.line;
        const std::optional<CifToken> value = read_item_value(cif);
        if (index == kNotCell) {
          if (symmetry != nullptr && value) symmetry->item(cif, name, *value);
          break;
        }
        // A cell item with no value is refused even when it repeats one already found.
        if (!value) throw Failure(FailureKind::BadValue, cif.file_name(), line, name + " has no value");
        if (found[index]) break;  // the first occurrence counts
        found[index] = FoundValue{std::string(value->text), value->line, is_dotted(name), value->form};
        holds_cell = holds_cell || index == 0;
        // found_count counts distinct items, so a repeat never completes the cell early; numbers
        // are parsed only once all six are in, so a bad value is reported at that point.
        if (++found_count < kCellNames.size()) break;
        std::array<float, 6> v{};
        for (std::size_t i = 0; i < v.size(); ++i) {
          v[i] = cell_value(cif.file_name(), i, *found[i]);
          result.lines[i] = found[i]->line;
        }
        result.cell = {v[0], v[1], v[2], v[3], v[4], v[5]};
        // If the atom loop came before the cell items, reading on from here would miss it.
        result.atom_search_start = atom_loop_passed ? block_start : cif.mark();
        return result;
      }
      case TokenKind::Loop: {
        const std::vector<std::string> names = read_loop_names(cif);
        // holds_atom_sites also accepts a loop of Cartesian coordinates alone, so the atom stage
        // still searches from the block start and can explain why it finds no sites.
        atom_loop_passed = holds_atom_sites(names) || atom_loop_passed;
        if (symmetry == nullptr || !symmetry->loop(cif, names)) skip_loop_values(cif);
        break;
      }
      case TokenKind::Data:
        if (holds_cell) missing(token.line);
        if (search == CellSearch::ThisBlock) {
          throw Failure(FailureKind::BadValue, cif.file_name(), token.line,
                        "the data block ends without _cell_length_a");
        }
        // The items of an earlier block that had no edge a are dropped, so no cell mixes values
        // from two blocks.
        found = {};
        found_count = 0;
        if (symmetry != nullptr) symmetry->restart();
        atom_loop_passed = false;
        block_start = cif.mark();
        // kind_of gives Data only to text that begins with data_, in any case.
        result.block_name = token.text.substr(5);  // after "data_"
        break;
      case TokenKind::End:
        if (holds_cell) missing(token.line);
        // Not one line: most often a file made by mistake, which deserves
        // plainer words than a missing data name.
        if (token.line == 0) throw Failure(FailureKind::EndOfFile, cif.file_name(), 0, "the file is empty");
        throw Failure(FailureKind::EndOfFile, cif.file_name(), 0, "no _cell_length_a found");
      case TokenKind::Value:
      case TokenKind::Reserved:
        break;  // not the cell's concern
    }
  }
}

}  // namespace cif2at
