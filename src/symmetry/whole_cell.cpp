#include "symmetry/whole_cell.hpp"

#include <algorithm>

#include "symmetry/cell_filling.hpp"
#include "symmetry/disorder.hpp"
#include "symmetry/structure_operators.hpp"

namespace cif2at {

AtomTable whole_cell(const AtomTable& sites, const CellParameters& cell, const SymmetryItems& symmetry,
                     const StructureRequest& request, const std::string& file, ConversionNotes& notes) {
  const std::vector<SymmetryOperator> operators = structure_operators(symmetry, file);
  notes.operator_count = operators.size();
  if (request.disorder == DisorderChoice::All) return fill_cell(sites, cell, operators, request.max_atoms, file);
  // The limit is on the atoms written, after the alternatives are dropped: a
  // file that lists its whole cell and its operators makes each atom as many
  // times as there are operators before its duplicates go.
  const std::size_t room = std::max(
      request.max_atoms, std::min(request.max_atoms * std::max<std::size_t>(operators.size(), 1), kMostImages));
  AtomTable atoms =
      major_part(sites, fill_cell(sites, cell, operators, room, file), cell, request.min_distance, file, notes.dropped);
  if (atoms.size() > request.max_atoms) throw too_many_atoms(atoms.size(), request.max_atoms, file);
  return atoms;
}

}  // namespace cif2at
