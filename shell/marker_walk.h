// The marker dialogues the move and group commands share: walking a marker
// through the atoms with the space bar, and placing a point in the shown
// view by stepping a cross with the cursor keys.
#pragma once

#include <optional>

#include "geometry/coordinates.h"
#include "platform/base/keys.h"
#include "shell/program.h"

namespace orbiteka {

// An atom chosen by the marker walk: its number, position and radius.
struct SelectedAtom {
  Int16 atom_no = 0;
  Point3 at;
  double radius = 0;
};

// The colours of a marker walk's mark, and of the mark wiped off again.
inline constexpr int kMarkColour = 7;
inline constexpr int kEraseColour = 0;

// The space-bar walk the atoms' and the groups' markers share: while `key`
// is a space, move(marked) moves the mark on and gives the item it now
// marks, and the next key is read; any other key (or a move that gives
// nothing) ends the walk on the marked item, which is returned.
template <typename Move>
int walk_by_space(Services& io, std::optional<Key> key, int marked, Move&& move) {
  while (key && key->type == KeyType::space) {
    const std::optional<int> next = move(marked);
    if (!next) break;
    marked = *next;
    key = io.read_key();
  }
  return marked;
}

// Marks atom 1 and moves the mark to the next atom with each space, back to
// atom 1 after the last; any other key chooses the marked atom. nullopt when
// the molecule has no atom 1. The marks are drawn only on a graphics screen.
std::optional<SelectedAtom> select_atom_by_space(Program& program);

// Lets the user move a cross marker from the start point with the cursor
// keys, 200 display units a step within the plane of the shown view, and
// accept with Enter; `first` is taken as the first key pressed. Returns the
// accepted point in model coordinates; nullopt for any other key, an unknown
// view, or a point outside the 16-bit range.
std::optional<Point3> position_marker(Program& program, const Key& first, Point3 start, int size);

}  // namespace orbiteka
