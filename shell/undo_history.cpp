/*
 * Keeps two stacks of replaced stores. Undo and redo take the newest step off one stack and push
 * the caller's present store on the other under the same label, so a step can go back and forth.
 * The byte total covers both stacks.
 */
#include "shell/undo_history.h"

#include <utility>

#include "store/store_fingerprint.h"

namespace orbiteka {

void UndoHistory::push(std::deque<Kept>& to, Step step) {
  // Measured before the step is moved away, and kept beside it so that removal subtracts exactly
  // what was added.
  const std::size_t bytes = approximate_bytes(step.store) + step.label.size();
  m_bytes += bytes;
  to.push_back(Kept{std::move(step), bytes});
}

void UndoHistory::trim() {
  // The oldest steps go first, once there are more than the history keeps
  // or they take more than the budget; the newest step always stays.
  while (m_undo.size() > 1 && (m_undo.size() > kMostSteps || m_bytes > kByteBudget)) {
    m_bytes -= m_undo.front().bytes;
    m_undo.pop_front();
  }
}

void UndoHistory::record(MoleculeStore before, std::string label) {
  for (const Kept& kept : m_redo) m_bytes -= kept.bytes;
  m_redo.clear();
  push(m_undo, Step{std::move(before), std::move(label)});
  trim();
}

std::optional<UndoHistory::Step> UndoHistory::undo(MoleculeStore now) {
  if (m_undo.empty()) return std::nullopt;
  Kept kept = std::move(m_undo.back());
  m_undo.pop_back();
  m_bytes -= kept.bytes;
  // The label is copied, since the step returned below still needs its own.
  push(m_redo, Step{std::move(now), kept.step.label});
  return std::move(kept.step);
}

std::optional<UndoHistory::Step> UndoHistory::redo(MoleculeStore now) {
  if (m_redo.empty()) return std::nullopt;
  Kept kept = std::move(m_redo.back());
  m_redo.pop_back();
  m_bytes -= kept.bytes;
  push(m_undo, Step{std::move(now), kept.step.label});
  // The undo stack has grown again, so its limits are applied as after a new step.
  trim();
  return std::move(kept.step);
}

void UndoHistory::forget() {
  m_undo.clear();
  m_redo.clear();
  m_bytes = 0;
}

}  // namespace orbiteka
