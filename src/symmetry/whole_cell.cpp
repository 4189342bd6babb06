#include "symmetry/whole_cell.hpp"

#include "symmetry/cell_filling.hpp"
#include "symmetry/structure_operators.hpp"

namespace cif2at {

AtomTable whole_cell(const AtomTable& sites, const CellParameters& cell, const SymmetryItems& symmetry,
                     const StructureRequest& request, const std::string& file, ConversionNotes& notes) {
  const std::vector<SymmetryOperator> operators = structure_operators(symmetry, file);
  notes.operator_count = operators.size();
  return fill_cell(sites, cell, operators, request.max_atoms, file);
}

}  // namespace cif2at
