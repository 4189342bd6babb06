#include "symmetry/whole_cell.hpp"

#include <algorithm>
#include <optional>
#include <span>

#include "cif2at/failure.hpp"
#include "symmetry/cell_filling.hpp"
#include "symmetry/cell_metric.hpp"
#include "symmetry/crowded_cell.hpp"
#include "symmetry/disorder.hpp"
#include "symmetry/structure_operators.hpp"

namespace cif2at {

namespace {

// The whole cell under one choice of operators, with room for the
// duplicates that --disorder major drops.
AtomTable filled_cell(const AtomTable& sites, const CellParameters& cell, std::span<const SymmetryOperator> operators,
                      const StructureRequest& request, const std::string& file) {
  if (request.disorder == DisorderChoice::All) return fill_cell(sites, cell, operators, request.max_atoms, file);
  // The limit is on the atoms written, after the alternatives are dropped: a
  // file that lists its whole cell and its operators makes each atom as many
  // times as there are operators before its duplicates go.
  const std::size_t room = std::max(
      request.max_atoms, std::min(request.max_atoms * std::max<std::size_t>(operators.size(), 1), kMostImages));
  return fill_cell(sites, cell, operators, room, file);
}

// The atoms written of a filled cell: all of them, or under --disorder major
// one alternative of each place, checked against --min-distance.
AtomTable written_atoms(const AtomTable& sites, AtomTable filled, const CellParameters& cell,
                        const StructureRequest& request, const std::string& file, DroppedSites& dropped) {
  if (request.disorder == DisorderChoice::All) return filled;
  AtomTable atoms = major_part(sites, std::move(filled), cell, request.min_distance, file, dropped);
  if (atoms.size() > request.max_atoms) throw too_many_atoms(atoms.size(), request.max_atoms, file);
  return atoms;
}

struct Filling {
  AtomTable atoms;
  bool sound = false;  // no two full atoms on top of each other
};

// A choice of operators on trial: the cell it fills, and whether that is
// sound. The alternatives of a disordered site sit close by design and do not
// count against it; full atoms stacked by operators the sites were not
// refined with (another origin, sites already partly expanded) do.
Filling fill(const AtomTable& sites, const CellParameters& cell, const OperatorChoice& choice,
             const StructureRequest& request, const std::string& file) {
  Filling filling{filled_cell(sites, cell, choice.operators, request, file), false};
  // fill_cell refuses a cell without a metric, so there is one here.
  filling.sound = !is_crowded(filling.atoms, *cell_metric(cell));
  return filling;
}

void note(ConversionNotes& notes, const OperatorChoice& choice) {
  notes.operator_source = choice.source;
  notes.operator_count = choice.operators.size();
}

AtomTable chosen(Filling filling, const AtomTable& sites, const CellParameters& cell, const OperatorChoice& choice,
                 const StructureRequest& request, const std::string& file, ConversionNotes& notes) {
  note(notes, choice);
  return written_atoms(sites, std::move(filling.atoms), cell, request, file, notes.dropped);
}

// The one setting of the trial under which the filled cell is sound.
AtomTable fill_by_trial(const AtomTable& sites, const CellParameters& cell, const SettingTrial& trial,
                        const StructureRequest& request, const std::string& file, ConversionNotes& notes) {
  std::optional<Filling> sound_filling;
  const OperatorChoice* sound_choice = nullptr;
  std::size_t sound = 0;
  for (const OperatorChoice& choice : trial.settings) {
    Filling filling = fill(sites, cell, choice, request, file);
    if (!filling.sound) continue;
    ++sound;
    sound_filling = std::move(filling);
    sound_choice = &choice;
  }
  if (sound != 1) {
    const std::string fit = sound == 0 ? "under each of them, atoms of the filled cell lie closer than 0.5 A"
                                       : "the filled cell is sound under each of them";
    throw Failure(FailureKind::BadValue, file, trial.symbol.line,
                  trial.symbol.name + " " + in_quotes(trial.symbol.text) + " " + trial.named + ", and " + fit + ": " +
                      trial.advice);
  }
  return chosen(std::move(*sound_filling), sites, cell, *sound_choice, request, file, notes);
}

}  // namespace

AtomTable whole_cell(const AtomTable& sites, const CellParameters& cell, const SymmetryItems& symmetry,
                     const StructureRequest& request, const std::string& file, ConversionNotes& notes) {
  const StructureSymmetry operators = structure_operators(symmetry, cell, file);
  if (operators.completion) {
    Filling filling = fill(sites, cell, *operators.completion, request, file);
    if (filling.sound) {
      notes.listed_operators_completed = true;
      return chosen(std::move(filling), sites, cell, *operators.completion, request, file, notes);
    }
  }
  if (operators.trial) return fill_by_trial(sites, cell, *operators.trial, request, file, notes);
  note(notes, operators.operators);
  return written_atoms(sites, filled_cell(sites, cell, operators.operators.operators, request, file), cell, request,
                       file, notes.dropped);
}

}  // namespace cif2at
