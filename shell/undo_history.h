// The undo history: the stores that commands replaced, so that Ctrl-Z can
// put back the molecule as it was before the last command that changed it
// and Ctrl-Y can put back what the undo replaced. It lives beside the store
// in the program context and never touches a file.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "store/molecule_store.h"

namespace orbiteka {

class UndoHistory {
 public:
  // The history keeps up to this many steps while their stores fit in the
  // byte budget (so at least 200 steps of a molecule of some thousand
  // atoms); beyond either, the oldest go first.
  static constexpr std::size_t kMostSteps = 1000;
  static constexpr std::size_t kByteBudget = std::size_t{64} << 20;

  // One step: the store on the other side of it and what the command did.
  struct Step {
    MoleculeStore store;
    std::string label;
  };

  // A command labelled `label` changed the molecule; `before` is the store it
  // started from. Clears the steps that could be redone.
  void record(MoleculeStore before, std::string label);
  // The step to undo, given the store now (which becomes redoable);
  // nullopt when there is nothing to undo.
  std::optional<Step> undo(MoleculeStore now);
  // The step to redo, given the store now (which becomes undoable again);
  // nullopt when there is nothing to redo.
  std::optional<Step> redo(MoleculeStore now);

  // Forgets every step, giving their memory back; takes none.
  void forget();

  std::size_t undo_steps() const { return m_undo.size(); }
  std::size_t redo_steps() const { return m_redo.size(); }

 private:
  struct Kept {
    Step step;
    std::size_t bytes = 0;
  };
  void push(std::deque<Kept>& to, Step step);
  void trim();

  std::deque<Kept> m_undo;  // oldest first
  std::deque<Kept> m_redo;  // the next to redo last
  std::size_t m_bytes = 0;
};

}  // namespace orbiteka
