// Bonds made by pointing in the orbital view: a drag from a free orbital of
// one atom to a free orbital of another, or a click on one and then on the
// other, types through the command loop the keys a student would type for
// that bond (B, the two atom numbers, the bond key, the candidate's
// number). A pointing that makes no bond changes nothing and says why.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "chemistry/bonding.h"
#include "scene/orbital_hits.h"
#include "shell/program.h"

namespace orbiteka {

// The keys of the Bond command that makes the bond of the two orbitals,
// with the notice that tells what they do; no keys, and the notice saying
// why, when no candidate joins them.
struct BondKeys {
  std::string keys;
  std::string notice;
};
BondKeys keys_for_bond(const MoleculeStore& store, const PointedOrbitals& pointed);

// Where the pointer went down in the orbital view, for the drag or the
// second click that follows.
struct PointedStart {
  std::optional<OrbitalHit> hit;  // the free orbital; none when on nothing
  std::uint64_t drawing = 0;      // the picture it was on (Program::drawings)
  bool held = true;               // the button is still down
  int x = 0, y = 0;
  // A drag begun off every free orbital turns the view: the point up to
  // which its turn has been typed, and whether it turned at all.
  int turned_x = 0, turned_y = 0;
  bool turned = false;
};

// What the pointer did that the next event needs: the atom the last hover
// told about, and a pointing begun.
struct PointerState {
  int last_atom = 0;
  std::optional<PointedStart> start;
};

// Whose a drag on the screen is now: the program's in the orbital view on a
// graphics monitor, where a drag points at orbitals or turns the view, and
// the device's elsewhere.
ScreenDrags screen_drags(const Program& program);

// A pointer event at the command prompt in the orbital view, as pointing
// at orbitals: the keys it types (possibly none, with a notice saying why).
// A drag that does not start on a free orbital turns the view instead: it
// types the turning keys (4 6 8 2), one for each stretch of the drag.
// Nothing when the event is no part of a pointing (a hover, a click on an
// atom's centre or beside every lobe, the wheel), which the caller then
// treats as usual.
std::optional<std::string> keys_for_pointing(Program& program, const KeyEvent& event,
                                             PointerState& state);

// A pixel of the PC screen on which the orbital view drew the orbital's
// lobe, one that a pointing lands on as that orbital (for scripts and
// tests that point as a user would); none when no such lobe is drawn.
struct PixelPoint {
  int x = 0, y = 0;
};
std::optional<PixelPoint> pixel_of_orbital(const Program& program, Int16 atom_no,
                                           std::string_view orbital);

}  // namespace orbiteka
