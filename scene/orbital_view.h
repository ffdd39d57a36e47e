// The orbital view of the molecule: atoms as solid discs with a darker rim
// and their element symbols, a line for each bond (dashed when ionic) with
// the two elongated lobes of each pi bond beside it, and every free orbital
// of the valence shell with its electrons as dots, a pair as two dots side
// by side: a hybrid lobe from its atom's rim along the direction a bond
// through it would take, a p orbital as two halves along its axis (the pair
// on the half nearer the viewer), an s orbital as a ring round the atom.
// All sorted by depth and fitted to the work window, in a dark style (the
// PC's black ground) or a light one (a white ground for projectors and
// paper), with every colour pair readable. Described from a const store as
// a draw list the painter paints.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "geometry/drawing.h"
#include "geometry/virtual_space.h"
#include "scene/orbital_hits.h"
#include "store/molecule_store.h"

namespace orbiteka {

// The work window the view is drawn into and how it is scaled.
struct OrbitalFrame {
  Monitor monitor = Monitor::sixteen_colour;
  int width_px = 0, height_px = 0;  // the window's inner area
  int rows_per_pixel = 160, columns_per_pixel = 50;
  int cell_height_px = 8;  // the glyphs' height, for the symbols
  // Fitted: the molecule's extent fills four fifths of the window, centred.
  // Otherwise at the scale and place of the specified picture (groups,
  // which are drawn one after the other, must share one scale).
  bool fit = true;
  // The zoom about the window's centre: sqrt(2) to the power of this.
  int zoom_steps = 0;
  // The light style: a white ground (the sixteen-colour monitors only; the
  // two-colour monitor keeps its own two colours).
  bool light = false;
  // The view's own turn, in radians, about the molecule's centre: first
  // about the screen's upright axis (positive turns the front towards the
  // right), then about its level axis (positive turns the front upwards). It belongs to the view,
  // like the zoom: no record changes. A turned picture gives a cue of depth: the nearer atoms a
  // little larger, and those of the farthest third of the depths faded towards the ground.
  double turn_across = 0, turn_up = 0;
};

// The colours of the orbital view on a monitor in a style: the ground, bond
// lines, a filled orbital's fill and edge, the electrons, an empty lobe's
// dotted outline and an s orbital's ring. Every shape keeps 3:1 against the
// ground and the electrons 3:1 against the fill they sit on and the ground.
struct OrbitalColours {
  int ground, bond, lobe_fill, lobe_edge, electron, empty_lobe, ring;
};
OrbitalColours orbital_colours(Monitor monitor, bool light);
// An atom of element colour `colour` (0..15, as its place record has it):
// its disc's fill and rim and its symbol's colour. The fill keeps the hue
// (a hydrogen stays a blue, a carbon a red) in the shade that stands out of
// the ground; the symbol is black or white, whichever reads better on it.
// A `far` atom (in the farthest third of a turned view's depths) fades
// towards the ground in the same hue: on the black ground its fill is the
// dark partner of the near fill, which becomes its rim, so that the disc
// still stands out of the ground by its rim; on the white ground its fill
// is the pale partner, in the black rim. A fill without such a partner in
// its hue stays.
struct AtomColours {
  int fill, rim, symbol;
};
AtomColours orbital_atom_colours(int colour, Monitor monitor, bool light, bool far = false);

// Where the view puts a point of the view plane (h, v, as the specified
// picture's projection gives them): scaled about (h0, v0), which lands on
// the virtual column col0 and the plane row y0 (a plane row is 1.3 virtual
// rows).
struct ViewPlacement {
  double scale = 1;  // virtual columns per model unit
  double h0 = 0, v0 = 0;
  double col0 = 0, y0 = 0;
  double x(double h) const { return col0 + scale * (h - h0); }
  double y(double v) const { return y0 - scale * (v - v0); }
  VirtualPoint at(double h, double v) const { return {y(v) * kRowsPerUnit, x(h)}; }
};

struct OrbitalScene {
  DrawList items;               // back to front
  std::vector<AtomSpot> atoms;  // where each atom was drawn, back to front
  std::vector<LobeSpot> lobes;  // where each free orbital was drawn, back to front
  ViewPlacement placement;      // how the atoms were fitted and zoomed
};

// Room for describing the orbital view, kept from one drawing to the next:
// the lists a large molecule needs (about ten items an atom) are then made
// once, and not again, with fresh memory, at every drawing. Holds nothing
// that outlives a description but the room itself.
class OrbitalRoom {
 public:
  OrbitalRoom();
  ~OrbitalRoom();
  OrbitalRoom(const OrbitalRoom&) = delete;
  OrbitalRoom& operator=(const OrbitalRoom&) = delete;
  // The lists of a scene described in this room, handed back once it is
  // painted, so that the next scene is described into them.
  void keep(DrawList&& items, std::vector<AtomSpot>&& atoms, std::vector<LobeSpot>&& lobes = {});
  // The kept lists, emptied, for a scene of the standard picture to be
  // described in.
  void take(DrawList& items, std::vector<AtomSpot>& atoms);

  struct Lists;

 private:
  friend OrbitalScene describe_orbital_view(const MoleculeStore&, const OrbitalFrame&,
                                            std::span<const AtomLocation* const>, OrbitalRoom*);
  std::unique_ptr<Lists> m_lists;
};

// The scene of the atoms now in the store in the shown view; empty when the
// view is unknown, there are no placed atoms, or the monitor is the text
// screen. Never changes the store.
OrbitalScene describe_orbital_view(const MoleculeStore& store, const OrbitalFrame& frame);
// The same with the atoms' place records taken in the order given (each
// atom by the first of its records there) rather than the store's; in the
// room's lists when a room is given.
OrbitalScene describe_orbital_view(const MoleculeStore& store, const OrbitalFrame& frame,
                                   std::span<const AtomLocation* const> places,
                                   OrbitalRoom* room = nullptr);

// The zoom factor of a number of steps: sqrt(2) to that power.
double zoom_factor(int steps);

// The element symbol as a class writes it ("CL" becomes "Cl") with the
// charge of an ion after it ("Na+", "O2-").
std::string atom_symbol(const MoleculeStore& store, Int16 atom_no, std::string_view element);

}  // namespace orbiteka
