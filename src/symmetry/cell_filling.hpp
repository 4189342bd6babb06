#pragma once

// The atoms of the whole unit cell: the images of the listed sites under the
// operators of the space group.

#include <cstddef>
#include <span>
#include <string>

#include "cif2at/failure.hpp"
#include "cif2at/records.hpp"
#include "symmetry/symmetry_operator.hpp"

namespace cif2at {

// Images of one site closer than this, in angstroms, are one atom: a site on
// a special position, or a split site that the symmetry maps onto itself.
inline constexpr double kMergeDistance = 0.4;

// For each site in table order and each operator in order, the image of the
// site, computed in double precision and wrapped into [0, 1); a coordinate
// whose five written decimals would read 1.00000 is 0. An image closer than
// kMergeDistance to an image of the same site already kept (the shortest
// distance between their periodic copies, in the metric of `cell`) is
// dropped. Each image keeps its site's label and type symbol.
// More than `max_atoms` images, or a cell that encloses no volume, is a
// BadValue naming `file_name`; the images are then counted on to the end (up
// to kMostCount, what at.dat can count), so that the message gives the
// --max-atoms that would pass.
// The most images fill_cell() is asked to make for a structure whose
// alternatives are dropped afterwards: about 50 MB of them.
inline constexpr std::size_t kMostImages = 1'000'000;

// The failure of a whole cell of `count` atoms, more than `max_atoms`: the
// count, and the --max-atoms that writes it where at.dat can count that far.
Failure too_many_atoms(std::size_t count, std::size_t max_atoms, const std::string& file_name);

AtomTable fill_cell(const AtomTable& sites, const CellParameters& cell, std::span<const SymmetryOperator> operators,
                    std::size_t max_atoms, const std::string& file_name);

}  // namespace cif2at
