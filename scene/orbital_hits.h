// What lies under a point of the orbital view: which atom, and which of its
// free orbitals, as the view drew them. The view records each lobe it
// describes as a spot; the mouse asks here which spot a pixel falls on.
#pragma once

#include <optional>
#include <span>
#include <vector>

#include "geometry/drawing.h"
#include "store/molecule_store.h"

namespace orbiteka {

// One lobe of a free orbital as drawn: from its base on the atom's rim to
// its tip, `half` virtual columns wide on each side of that line (an
// atomic p orbital is two such spots of one name); or an s orbital's ring
// about the atom, base and tip at the centre and `half` its radius.
struct LobeSpot {
  Int16 atom_no = 0;
  // Held in place: the view records tens of thousands of spots at every
  // drawing of a large molecule.
  ShortText orbital;
  VirtualPoint base, tip;
  double half = 0;
  bool ring = false;
  bool operator==(const LobeSpot&) const = default;
};

// What a point falls on: an atom, and the orbital when it is on one of
// the atom's lobes (empty when it is on the atom's disc).
struct OrbitalHit {
  Int16 atom_no = 0;
  Symbol orbital;
  bool operator==(const OrbitalHit&) const = default;
};

// The hit at a virtual point: the front atom whose disc holds it, else the
// front lobe within `slack` virtual columns of it (a thin lobe is still
// easy to hit), else the front ring that holds it; nothing elsewhere. Both
// lists run back to front.
std::optional<OrbitalHit> orbital_at(std::span<const AtomSpot> atoms,
                                     std::span<const LobeSpot> lobes, VirtualPoint point,
                                     double slack);

// The free orbitals drawn for an atom, each name once, in drawing order.
std::vector<Symbol> drawn_orbitals_of(std::span<const LobeSpot> lobes, Int16 atom_no);

}  // namespace orbiteka
