#include "symmetry/whole_cell.hpp"

#include "cif2at/failure.hpp"
#include "symmetry/cell_filling.hpp"
#include "symmetry/cell_metric.hpp"
#include "symmetry/crowded_cell.hpp"
#include "symmetry/structure_operators.hpp"

namespace cif2at {

namespace {

struct Filling {
  AtomTable atoms;
  bool sound = false;  // no two atoms on top of each other
};

Filling fill(const AtomTable& sites, const CellParameters& cell, const OperatorChoice& choice,
             const StructureRequest& request, const std::string& file) {
  Filling filling{fill_cell(sites, cell, choice.operators, request.max_atoms, file), false};
  // fill_cell refuses a cell without a metric, so there is one here.
  filling.sound = !is_crowded(filling.atoms, *cell_metric(cell));
  return filling;
}

void note(ConversionNotes& notes, const OperatorChoice& choice) {
  notes.operator_source = choice.source;
  notes.operator_count = choice.operators.size();
}

// The one setting of the trial under which the filled cell is sound.
AtomTable fill_by_trial(const AtomTable& sites, const CellParameters& cell, const SettingTrial& trial,
                        const StructureRequest& request, const std::string& file, ConversionNotes& notes) {
  std::optional<Filling> chosen;
  const OperatorChoice* chosen_choice = nullptr;
  std::size_t sound = 0;
  for (const OperatorChoice& choice : trial.settings) {
    Filling filling = fill(sites, cell, choice, request, file);
    if (!filling.sound) continue;
    ++sound;
    chosen = std::move(filling);
    chosen_choice = &choice;
  }
  if (sound != 1) {
    const std::string fit = sound == 0 ? "under each of them, atoms of the filled cell lie closer than 0.5 A"
                                       : "the filled cell is sound under each of them";
    throw Failure(FailureKind::BadValue, file, trial.symbol.line,
                  trial.symbol.name + " " + in_quotes(trial.symbol.text) + " " + trial.named + ", and " + fit + ": " +
                      trial.advice);
  }
  note(notes, *chosen_choice);
  return std::move(chosen->atoms);
}

}  // namespace

AtomTable whole_cell(const AtomTable& sites, const CellParameters& cell, const SymmetryItems& symmetry,
                     const StructureRequest& request, const std::string& file, ConversionNotes& notes) {
  const StructureSymmetry operators = structure_operators(symmetry, cell, file);
  if (operators.completion) {
    Filling filling = fill(sites, cell, *operators.completion, request, file);
    if (filling.sound) {
      note(notes, *operators.completion);
      notes.listed_operators_completed = true;
      return std::move(filling.atoms);
    }
  }
  if (operators.trial) return fill_by_trial(sites, cell, *operators.trial, request, file, notes);
  note(notes, operators.operators);
  return fill_cell(sites, cell, operators.operators.operators, request.max_atoms, file);
}

}  // namespace cif2at
