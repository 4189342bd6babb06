#include "cif/atom_sites.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "cif/cif_number.hpp"
#include "cif/cif_structure.hpp"
#include "cif/data_names.hpp"
#include "cif/elements.hpp"
#include "cif2at/failure.hpp"
#include "common/ascii.hpp"
#include "common/utf8.hpp"

namespace cif2at {

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);
constexpr std::array<std::string_view, 3> kFractNames = {"_atom_site.fract_x", "_atom_site.fract_y",
                                                         "_atom_site.fract_z"};
constexpr std::string_view kLabelName = "_atom_site.label";
constexpr std::string_view kTypeSymbolName = "_atom_site.type_symbol";
constexpr std::string_view kCartesianXName = "_atom_site.Cartn_x";
constexpr std::string_view kOccupancyName = "_atom_site.occupancy";
constexpr std::string_view kAssemblyName = "_atom_site.disorder_assembly";
constexpr std::string_view kGroupName = "_atom_site.disorder_group";
constexpr std::string_view kCalcFlagName = "_atom_site.calc_flag";

// The first column that names the item `dotted`, in either spelling.
std::size_t column_of(const std::vector<std::string>& names, std::string_view dotted) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (names_item(names[i], dotted)) return i;
  }
  return kNone;
}

struct Columns {
  std::size_t label = kNone;
  std::size_t type_symbol = kNone;
  std::array<std::size_t, 3> fract{kNone, kNone, kNone};
  // Read for the batch's --disorder major; never a reason to refuse a row here.
  std::size_t occupancy = kNone;
  std::size_t assembly = kNone;
  std::size_t group = kNone;
  std::size_t calc_flag = kNone;
  bool dotted = false;  // the spelling of the coordinates' names, for messages
};

std::optional<Columns> atom_site_columns(const std::vector<std::string>& names) {
  Columns columns;
  for (std::size_t axis = 0; axis < 3; ++axis) {
    columns.fract[axis] = column_of(names, kFractNames[axis]);
    if (columns.fract[axis] == kNone) return std::nullopt;
  }
  columns.label = column_of(names, kLabelName);
  columns.type_symbol = column_of(names, kTypeSymbolName);
  columns.occupancy = column_of(names, kOccupancyName);
  columns.assembly = column_of(names, kAssemblyName);
  columns.group = column_of(names, kGroupName);
  columns.calc_flag = column_of(names, kCalcFlagName);
  columns.dotted = is_dotted(names[columns.fract[0]]);
  return columns;
}

// A loop of Cartesian coordinates alone gives no atom sites the program can
// use, but is the reason to give when no other loop does.
bool gives_only_cartesian(const std::vector<std::string>& names) {
  return column_of(names, kCartesianXName) != kNone && !atom_site_columns(names);
}

// A value of a row that the table needs, kept until the row is complete.
struct Field {
  std::string text;
  long line = 0;
  ValueForm form = ValueForm::Text;
};

struct Row {
  long line = 0;  // where the row begins
  Field label;
  Field type_symbol;
  std::array<Field, 3> fract;
  Field occupancy;
  Field assembly;
  Field group;
  Field calc_flag;
};

// What a column of the loop gives the table, looked up once for all its rows.
enum class Role : unsigned char { None, Label, TypeSymbol, X, Y, Z, Occupancy, Assembly, Group, CalcFlag };

std::vector<Role> column_roles(const Columns& columns, std::size_t width) {
  std::vector<Role> roles(width, Role::None);
  if (columns.type_symbol != kNone) roles[columns.type_symbol] = Role::TypeSymbol;
  if (columns.occupancy != kNone) roles[columns.occupancy] = Role::Occupancy;
  if (columns.assembly != kNone) roles[columns.assembly] = Role::Assembly;
  if (columns.group != kNone) roles[columns.group] = Role::Group;
  if (columns.calc_flag != kNone) roles[columns.calc_flag] = Role::CalcFlag;
  roles[columns.label] = Role::Label;
  roles[columns.fract[0]] = Role::X;
  roles[columns.fract[1]] = Role::Y;
  roles[columns.fract[2]] = Role::Z;
  return roles;
}

// The next row, a value for each column, or nothing where the loop ends.
std::optional<Row> read_row(CifReader& cif, const std::vector<Role>& roles) {
  CifToken token = cif.next();
  if (token.kind != TokenKind::Value) {
    cif.put_back();  // left to whoever reads on after the loop
    return std::nullopt;
  }
  Row row;
  row.line = token.line;
  bool have_label = false;
  for (std::size_t column = 0; column < roles.size(); ++column) {
    if (column > 0) token = cif.next();
    if (token.kind != TokenKind::Value) {
      const std::string atom = have_label ? "the row of atom " + in_quotes(row.label.text) : "a row";
      throw Failure(FailureKind::BadValue, cif.file_name(), token.line,
                    "the atom-site loop ends inside " + atom + ": expected " + std::to_string(roles.size()) +
                        " values, found " + std::to_string(column));
    }
    const auto keep = [&](Field& field) {
      field.text.assign(token.text);
      field.line = token.line;
      field.form = token.form;
    };
    switch (const Role role = roles[column]) {
      case Role::None:
        break;
      case Role::Label:
        keep(row.label);
        have_label = true;
        break;
      case Role::TypeSymbol:
        keep(row.type_symbol);
        break;
      case Role::X:
      case Role::Y:
      case Role::Z:
        keep(row.fract[static_cast<std::size_t>(role) - static_cast<std::size_t>(Role::X)]);
        break;
      case Role::Occupancy:
        keep(row.occupancy);
        break;
      case Role::Assembly:
        keep(row.assembly);
        break;
      case Role::Group:
        keep(row.group);
        break;
      case Role::CalcFlag:
        keep(row.calc_flag);
        break;
    }
  }
  return row;
}

// The type symbol as given or, where none is given or it is ? (unknown) or
// . (inapplicable), the chemical element that the label names: about a third
// of published files have no type-symbol column.
std::string_view type_symbol_of(const Row& row, const Columns& columns, const std::string& file,
                                const SiteReading& reading) {
  const bool given = columns.type_symbol != kNone;
  const std::string& symbol = row.type_symbol.text;
  if (given && row.type_symbol.form != ValueForm::Text) {
    throw Failure(FailureKind::BadValue, file, row.type_symbol.line,
                  "atom " + in_quotes(row.label.text) + ": " + item_name(kTypeSymbolName, columns.dotted) +
                      ": expected a type symbol, found " + value_in_message(row.type_symbol.form, symbol));
  }
  if (given && symbol != "?" && symbol != ".") return symbol;
  if (reading.water_is_oxygen && names_water(row.label.text)) return "O";
  if (const std::optional<std::string_view> element = element_of_label(row.label.text)) return *element;
  const std::string why =
      given ? "type symbol " + in_quotes(symbol) : "no " + item_name(kTypeSymbolName, columns.dotted) + " column";
  throw Failure(FailureKind::BadValue, file, row.label.line,
                "atom " + in_quotes(row.label.text) + ": " + why +
                    ", and the label names no chemical element: expected it to begin with an element symbol, "
                    "as Fe1 or O2a do");
}

// A label or a type symbol is written to at.dat as it stands, where a control
// character would break the fixed columns or act on the terminal that shows them.
// The item comes as its dotted name, spelt as the file spells it only when
// there is a message to write: every row passes here, and a spelt name is
// too long to be kept without allocating.
void refuse_control_characters(const Field& field, std::string_view dotted_name, const Columns& columns, const Row& row,
                               const std::string& file) {
  if (std::none_of(field.text.begin(), field.text.end(), [](char c) { return is_control(c); })) return;
  throw Failure(FailureKind::BadValue, file, field.line,
                "atom " + in_quotes(row.label.text) + ": " + item_name(dotted_name, columns.dotted) +
                    " holds a control character: labels and type symbols must be printable text");
}

// Its first four bytes, or fewer where the fourth would split a UTF-8 character,
// so that at.dat stays UTF-8 when the CIF is; the field is padded with blanks.
Label fixed_label(std::string_view text) {
  return Label(text.substr(0, utf8_prefix_length(text, static_cast<std::size_t>(kLabelWidth))));
}

bool unknown_or_inapplicable(const Field& field) {
  return field.form == ValueForm::Text && (field.text.empty() || field.text == "?" || field.text == ".");
}

// Nothing here refuses a site: cif2at writes every site whatever these
// columns hold, and the batch refuses a value it cannot read only where it
// needs it (--disorder major), naming the site.
float occupancy_of(const Field& field) {
  if (unknown_or_inapplicable(field)) return 1;
  const std::optional<float> value = field.form == ValueForm::Text ? parse_cif_number(field.text) : std::nullopt;
  return value ? *value : std::nanf("");
}

int group_of(const Field& field) {
  if (unknown_or_inapplicable(field)) return 0;
  if (field.form != ValueForm::Text) return kUnreadableGroup;
  const char* first = field.text.data();
  const char* last = first + field.text.size();
  if (first != last && *first == '+') ++first;  // from_chars takes a minus sign only
  int value = 0;
  const auto [end, error] = std::from_chars(first, last, value);
  return error == std::errc{} && end == last && value != kUnreadableGroup ? value : kUnreadableGroup;
}

// Assemblies are told apart by their whole names, numbered as they first
// appear; hashed, as a loop may give every row a name of its own.
int assembly_of(const Field& field, std::unordered_map<std::string, int>& numbers) {
  if (unknown_or_inapplicable(field)) return 0;
  return numbers.try_emplace(field.text, static_cast<int>(numbers.size()) + 1).first->second;
}

bool is_dummy(const Field& field) {
  return field.form == ValueForm::Text && field.text.size() == 3 && to_lower(field.text[0]) == 'd' &&
         to_lower(field.text[1]) == 'u' && to_lower(field.text[2]) == 'm';
}

AtomSite to_site(const Row& row, const Columns& columns, const std::string& file, const SiteReading& reading) {
  if (row.label.form != ValueForm::Text) {
    throw Failure(FailureKind::BadValue, file, row.label.line,
                  item_name(kLabelName, columns.dotted) + ": expected a label, found " +
                      value_in_message(row.label.form, row.label.text));
  }
  refuse_control_characters(row.label, kLabelName, columns, row, file);
  const std::string_view type_symbol = type_symbol_of(row, columns, file, reading);
  refuse_control_characters(row.type_symbol, kTypeSymbolName, columns, row, file);
  AtomSite site;
  site.line = row.line;
  site.label = fixed_label(row.label.text);
  site.type_symbol = fixed_label(type_symbol);
  const std::array<float*, 3> targets{&site.x, &site.y, &site.z};
  for (std::size_t axis = 0; axis < 3; ++axis) {
    const Field& fract = row.fract[axis];
    const std::optional<float> value = fract.form == ValueForm::Text ? parse_cif_number(fract.text) : std::nullopt;
    if (!value) {
      throw Failure(FailureKind::BadValue, file, fract.line,
                    "atom " + in_quotes(row.label.text) + ": " + item_name(kFractNames[axis], columns.dotted) +
                        ": expected a number, found " + value_in_message(fract.form, fract.text));
    }
    *targets[axis] = *value;
  }
  if (columns.occupancy != kNone) site.occupancy = occupancy_of(row.occupancy);
  if (columns.group != kNone) site.disorder_group = group_of(row.group);
  if (columns.calc_flag != kNone) site.dummy = is_dummy(row.calc_flag);
  return site;
}

// The rows of the loop from here to its end, counted by their values. The
// count is only a lower bound when the loop ends inside a row or the file
// cannot be read to the loop's end.
struct RowCount {
  long long rows = 0;
  bool exact = true;
};

RowCount count_rows_left(CifReader& cif, std::size_t width) {
  long long values = 0;
  bool exact = true;
  try {
    while (cif.next().kind == TokenKind::Value) ++values;
  } catch (const Failure&) {
    exact = false;  // a fault further on, such as a text field never closed, only cuts the count short
  }
  const auto row_width = static_cast<long long>(width);
  return {values / row_width, exact && values % row_width == 0};
}

// A user with too large a structure needs to know by how much, and that the
// limit is the output file's.
Failure too_many_sites(CifReader& cif, long first_line, std::size_t width, std::size_t max_atoms,
                       std::string_view limit_option) {
  const RowCount left = count_rows_left(cif, width);
  const auto limit = static_cast<long long>(max_atoms);
  const std::string count = (left.exact ? "" : "at least ") + std::to_string(limit + 1 + left.rows);
  if (!limit_option.empty()) {
    const long long needed = limit + 1 + left.rows;
    const std::string advice = needed <= kMostCount ? std::string(limit_option) + " " + std::to_string(needed) +
                                                          (left.exact ? " writes them" : " or more writes them")
                                                    : "at.dat counts at most " + std::to_string(kMostCount);
    return Failure(
        FailureKind::BadValue, cif.file_name(), first_line,
        "the atom-site loop holds " + count + " sites, over the limit of " + std::to_string(limit) + ": " + advice);
  }
  // cif2at's limit is that of the programs that read at.dat; another is the caller's.
  const std::string why = max_atoms == static_cast<std::size_t>(kMaxAtoms) ? "at.dat holds at most " : "the limit is ";
  return Failure(FailureKind::BadValue, cif.file_name(), first_line,
                 "atom site " + std::to_string(limit + 1) + " of " + count + " is over the limit: " + why +
                     std::to_string(limit) + " atom sites");
}

// Labels that the 4-byte cut of at.dat makes equal though the file's differ
// (Fe1a1 and Fe1a2 both Fe1a), in the order they first clash. Only a label
// longer than its cut can clash, and few are: the file's text is kept for
// those alone, and the table searched only when there is one.
class CutLabels {
 public:
  explicit CutLabels(std::vector<std::string>* equal) : equal_(equal) {}

  void add(const std::string& label, const Label& cut_label, std::size_t row) {
    if (equal_ != nullptr && label.size() > trimmed(cut_label).size()) cut_.emplace_back(row, label);
  }

  void finish(const AtomTable& table) {
    if (cut_.empty()) return;
    std::unordered_map<std::string_view, std::string_view> first_label;  // of each cut label, as the file writes it
    std::unordered_set<std::string_view> reported;
    std::size_t next_cut = 0;
    for (std::size_t row = 0; row < table.size(); ++row) {
      const std::string_view cut = trimmed(table[row].label);
      const bool was_cut = next_cut < cut_.size() && cut_[next_cut].first == row;
      const std::string_view label = was_cut ? std::string_view(cut_[next_cut++].second) : cut;
      const auto [first, added] = first_label.try_emplace(cut, label);
      if (!added && first->second != label && reported.insert(cut).second) equal_->emplace_back(cut);
    }
  }

 private:
  static std::string_view trimmed(const Label& label) {
    const std::string_view text = label.view();
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }

  std::vector<std::string>* equal_;
  std::vector<std::pair<std::size_t, std::string>> cut_;  // the rows whose labels were cut, with the file's text
};

AtomTable read_rows(CifReader& cif, const Columns& columns, std::size_t width, std::size_t max_atoms,
                    const SiteReading& reading) {
  const std::vector<Role> roles = column_roles(columns, width);
  AtomTable table;
  CutLabels cut_labels(reading.labels_not_unique);
  std::unordered_map<std::string, int> assemblies;
  while (const std::optional<Row> row = read_row(cif, roles)) {
    if (table.size() == max_atoms) throw too_many_sites(cif, row->line, width, max_atoms, reading.limit_option);
    table.push_back(to_site(*row, columns, cif.file_name(), reading));
    if (columns.assembly != kNone) table.back().disorder_assembly = assembly_of(row->assembly, assemblies);
    cut_labels.add(row->label.text, table.back().label, table.size() - 1);
  }
  cut_labels.finish(table);
  return table;
}

}  // namespace

bool holds_atom_sites(const std::vector<std::string>& names) {
  return atom_site_columns(names).has_value() || gives_only_cartesian(names);
}

AtomTable read_atom_sites(CifReader& cif, const CifMark& start, std::size_t max_atoms) {
  return read_atom_sites(cif, start, max_atoms, SiteReading{});
}

AtomTable read_atom_sites(CifReader& cif, const CifMark& start, std::size_t max_atoms, const SiteReading& reading) {
  cif.seek(start);
  long cartesian_loop = 0;  // the line of the first loop that gives only Cartesian coordinates
  bool cartesian_dotted = false;
  for (;;) {
    const CifToken token = cif.next();
    switch (token.kind) {
      case TokenKind::Name: {
        if (reading.symmetry == nullptr || !SymmetryWatch::may_name_symmetry(token.text)) {
          read_item_value(cif);
          break;
        }
        const std::string name(token.text);
        if (const std::optional<CifToken> value = read_item_value(cif)) reading.symmetry->item(cif, name, *value);
        break;
      }
      case TokenKind::Loop: {
        const long loop_line = token.line;
        const std::vector<std::string> names = read_loop_names(cif);
        const std::optional<Columns> columns = atom_site_columns(names);
        if (!columns) {
          if (cartesian_loop == 0 && gives_only_cartesian(names)) {
            cartesian_loop = loop_line;
            cartesian_dotted = is_dotted(names[column_of(names, kCartesianXName)]);
          }
          if (reading.symmetry == nullptr || !reading.symmetry->loop(cif, names)) skip_loop_values(cif);
          break;
        }
        if (columns->label == kNone) {
          throw Failure(FailureKind::BadValue, cif.file_name(), loop_line,
                        "the atom-site loop has no " + item_name(kLabelName, columns->dotted));
        }
        return read_rows(cif, *columns, names.size(), max_atoms, reading);
      }
      case TokenKind::Data:
      case TokenKind::End:
        if (cartesian_loop != 0) {
          const auto name = [&](std::string_view dotted) { return item_name(dotted, cartesian_dotted); };
          throw Failure(FailureKind::BadValue, cif.file_name(), cartesian_loop,
                        "the atom-site loop gives only Cartesian coordinates (" + name(kCartesianXName) +
                            ", _y, _z); fractional ones (" + name(kFractNames[0]) + ", _y, _z) are needed");
        }
        throw Failure(FailureKind::BadValue, cif.file_name(), 0, "no atom-site loop with _atom_site_fract_x, _y, _z");
      case TokenKind::Value:
      case TokenKind::Reserved:
        break;
    }
  }
}

}  // namespace cif2at
