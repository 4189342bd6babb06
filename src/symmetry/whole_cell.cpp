#include "symmetry/whole_cell.hpp"

#include "symmetry/cell_filling.hpp"
#include "symmetry/structure_operators.hpp"

namespace cif2at {

AtomTable whole_cell(const AtomTable& sites, const CellParameters& cell, const SymmetryItems& symmetry,
                     std::size_t max_atoms, const std::string& file) {
  return fill_cell(sites, cell, structure_operators(symmetry, file), max_atoms, file);
}

}  // namespace cif2at
