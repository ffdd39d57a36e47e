// Drawing the pieces of a view into the current window: an atom (a filled
// disc on the sixteen-colour monitors, a ring on the two-colour one, its
// number on the text screen), a bond line between two atom centres, and the
// cross marker; and the depth sort that orders atoms before drawing.
#pragma once

#include <vector>

#include "platform/services.h"
#include "store/molecule_store.h"

namespace orbiteka {

// Draws atom `number` of size s (ten times its radius) at the model point:
// its number at the text cell on the text monitor or with the numbering
// switch on (then in the colour, the attribute left at 15), else a disc in
// the colour on the sixteen-colour monitors and a white ring on the
// two-colour one.
void draw_atom(Services& io, const MoleculeStore& store, int number, int x, int y, int z, int s,
               int colour);
// Draws the bond line between two model points; nothing on the text screen.
void draw_bond(Services& io, const MoleculeStore& store, int x1, int y1, int z1, int x2, int y2,
               int z2, const Symbol& mark);
// Draws the X-shaped cross of half-size round(factor * 1600) at the model
// point. It draws lines on every monitor, so callers keep it off the text
// screen.
void draw_atom_marker(Services& io, const MoleculeStore& store, int x, int y, int z, double factor,
                      int colour);
// The same cross drawn directly at view coordinates with the given half-size.
void draw_view_cross(Services& io, int h, int v, int half_size, int colour);
// The (item, key) pairs of a flat list in ascending order of key; pairs of
// equal key come out in the reverse of their order in the list. A list of
// fewer than two elements gives the empty list.
std::vector<int> sort_by_depth(const std::vector<int>& pairs);

}  // namespace orbiteka
