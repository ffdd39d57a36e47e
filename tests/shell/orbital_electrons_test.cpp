// What the orbital view teaches: the electrons drawn on each atom are its
// free electrons of the valence shell, a pair as two dots side by side, and
// every colour pair of the view reads on its ground in both styles.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "chemistry/hybridization.h"
#include "chemistry/ionization.h"
#include "chemistry/orbitals.h"
#include "platform/render/render.h"
#include "scene/orbital_view.h"
#include "store/tables.h"
#include "tests/chemistry/chemistry_fixture.h"

namespace orbiteka::testing {
namespace {

OrbitalFrame frame_of(Monitor monitor, bool light) {
  OrbitalFrame frame;
  frame.monitor = monitor;
  frame.width_px = 584;
  frame.height_px = 266;
  frame.rows_per_pixel = 92;
  frame.cell_height_px = 14;
  frame.light = light;
  return frame;
}

// The electrons of the atom's free orbitals of its valence shell, one entry
// an orbital that holds any: an s or p orbital of a shell below the
// element's outer s shell, and a d orbital more than one below, are core.
std::vector<int> free_valence_electrons(const MoleculeStore& store, Int16 atom_no) {
  std::vector<int> out;
  for (const Chemical& record : records_of_atom(store, atom_no)) {
    const Orbital& o = record.orbital;
    const std::string name = o.name;
    if (!is_free(o) || is_ion_record(name) || o.electrons <= 0) continue;
    if (name[0] >= '1' && name[0] <= '9') {
      const int outer = find_element(record.element.view())->s_shell[0] - '0';
      const int shell = name[0] - '0';
      if ((name[1] == 's' || name[1] == 'p') && shell < outer) continue;
      if (name[1] == 'd' && shell < outer - 1) continue;
    }
    out.push_back(o.electrons);
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The dots drawn after each orbital's shape (a lobe, a p orbital's half, an
// s orbital's ring), one entry a shape that has any; each pair's dots must
// lie side by side, apart but touching distance. An atom's disc is never a
// dot, whatever its colour.
std::vector<int> drawn_electrons(const OrbitalScene& scene, int electron_colour) {
  const DrawList& items = scene.items;
  const auto is_atom = [&](const DrawRound& round) {
    return std::any_of(scene.atoms.begin(), scene.atoms.end(), [&](const AtomSpot& spot) {
      return std::abs(spot.centre.row - round.row) < 1 &&
             std::abs(spot.centre.col - round.col) < 1 &&
             std::abs(spot.half_cols - round.half_cols) < 1;
    });
  };
  std::vector<int> out;
  bool in_orbital = false;
  std::vector<const DrawRound*> dots;
  const auto close = [&] {
    if (in_orbital && !dots.empty()) {
      out.push_back(static_cast<int>(dots.size()));
      if (dots.size() == 2) {
        const double apart =
            std::hypot(dots[0]->col - dots[1]->col, (dots[0]->row - dots[1]->row) / 1.3);
        EXPECT_GT(apart, 2 * dots[0]->half_cols) << "a pair's dots overlap";
        EXPECT_LT(apart, 4.5 * dots[0]->half_cols) << "a pair's dots lie apart";
      }
    }
    dots.clear();
    in_orbital = false;
  };
  for (const DrawItem& item : items) {
    const auto* round = std::get_if<DrawRound>(&item);
    if (round && round->fill == electron_colour && round->rim == electron_colour && in_orbital &&
        !is_atom(*round)) {
      dots.push_back(round);
      continue;
    }
    close();
    in_orbital = std::holds_alternative<DrawLobe>(item) || (round && round->fill < 0);
  }
  close();
  std::sort(out.begin(), out.end());
  return out;
}

// The store with only the atom placed: the other atoms, and so the bonds,
// are not drawn, and every dot drawn is the atom's.
MoleculeStore with_only(const MoleculeStore& store, Int16 atom_no) {
  MoleculeStore one = store;
  one.atomlocation.clear();
  for (const AtomLocation& record : store.atomlocation)
    if (record.atom_no == atom_no) one.atomlocation.append_back(record);
  return one;
}

TEST(OrbitalElectrons, EachAtomShowsItsFreeValenceElectronsAsPairsAndSingles) {
  std::mt19937 random(35);
  const char* elements[] = {"H", "C", "N", "O", "F", "NA", "CL", "K", "B", "S", "P", "FE", "MG"};
  const char* views[] = {"Fnt", "Top", "Rht", "Lft", "Bot", "Bak"};
  int atoms_seen = 0;
  for (int round = 0; round < 150; ++round) {
    const char* a = elements[random() % std::size(elements)];
    const char* b = elements[random() % std::size(elements)];
    MoleculeStore store = store_with_atoms({a, b});
    store.viewshown.replace({views[random() % std::size(views)]});
    for (Int16 atom = 1; atom <= 2; ++atom) {
      const std::string element = atom == 1 ? a : b;
      const auto rows = hybrids_of(element);
      if (!rows.empty() && random() % 2) hybridize(store, atom, rows[random() % rows.size()]);
      const auto ions = ions_of(element);
      if (!ions.empty() && random() % 3 == 0)
        ionize(store, atom, ions[random() % ions.size()].charge);
      // An orbital or two bonded to an atom that is not drawn.
      const std::vector<Chemical> records = records_of_atom(store, atom);
      for (const Chemical& record : records)
        if (is_free(record.orbital) && !is_ion_record(record.orbital.name) &&
            record.orbital.electrons == 1 && random() % 3 == 0)
          bond_orbital(store, atom, std::string(record.orbital.name), 99);
      Location at;
      at.x = static_cast<Int16>(kModelCentre + 2000 * (atom - 1));
      at.y = at.z = kModelCentre;
      at.turn_x = (random() % 7) * 0.5;
      at.turn_y = (random() % 7) * 0.5;
      at.radius = 0.7;
      at.colour = static_cast<Int16>(random() % 16);
      store.atomlocation.append_back({atom, at, 1});
    }
    for (const Monitor monitor : {Monitor::sixteen_colour, Monitor::two_colour}) {
      for (const bool light : {false, true}) {
        const OrbitalColours colours = orbital_colours(monitor, light);
        for (Int16 atom = 1; atom <= 2; ++atom) {
          SCOPED_TRACE("round " + std::to_string(round) + " atom " + std::to_string(atom) + " " +
                       (atom == 1 ? a : b) + (light ? " light" : " dark") +
                       (monitor == Monitor::two_colour ? " two-colour" : ""));
          const OrbitalScene scene =
              describe_orbital_view(with_only(store, atom), frame_of(monitor, light));
          EXPECT_EQ(drawn_electrons(scene, colours.electron), free_valence_electrons(store, atom));
          ++atoms_seen;
        }
      }
    }
  }
  EXPECT_GT(atoms_seen, 1000);
}

// Atoms whose pictures a class knows: an s pair as a ring with two dots, a
// full p orbital as one pair, no core shell of an ion.
TEST(OrbitalElectrons, KnownAtomsShowTheirPairs) {
  struct Case {
    const char* element;
    int charge;
    std::vector<int> dots;  // per orbital with any, ascending
    int rings;
  };
  const Case cases[] = {
      {"O", 0, {1, 1, 2, 2}, 1},    // 2s pair, 2p(x) pair, two single p electrons
      {"NA", 1, {}, 0},             // Na+: the empty 3s, no 2p shell
      {"K", 1, {}, 0},              // K+: no 3p shell
      {"CL", -1, {2, 2, 2, 2}, 1},  // Cl-: four pairs
      {"H", 0, {1}, 1},             // one electron on the 1s ring
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    MoleculeStore store = store_with_atoms({c.element});
    if (c.charge != 0) {
      ASSERT_TRUE(ionize(store, 1, static_cast<Int16>(c.charge)));
    }
    Location at;
    at.x = at.y = at.z = kModelCentre;
    at.radius = 1;
    store.atomlocation.append_back({1, at, 1});
    store.viewshown.replace({"Fnt"});
    const OrbitalColours colours = orbital_colours(Monitor::sixteen_colour, false);
    const OrbitalScene scene =
        describe_orbital_view(store, frame_of(Monitor::sixteen_colour, false));
    EXPECT_EQ(drawn_electrons(scene, colours.electron), c.dots);
    int rings = 0;
    for (const DrawItem& item : scene.items)
      if (const auto* round = std::get_if<DrawRound>(&item); round && round->fill < 0) ++rings;
    EXPECT_EQ(rings, c.rings);
  }
}

// The WCAG contrast ratio of two colours of the PC palette.
double luminance(int colour) {
  const Rgb rgb = pc_colour(colour);
  const auto linear = [](int v) {
    const double c = v / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(rgb.r) + 0.7152 * linear(rgb.g) + 0.0722 * linear(rgb.b);
}
double contrast(int a, int b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The family of hues a colour belongs to: blue, green, cyan, red, magenta,
// brown and yellow, or grey.
int hue_of(int colour) {
  colour &= 15;
  if (colour == 0 || colour == 7 || colour == 8 || colour == 15) return 0;
  return colour & 7;
}

// Every colour pair of the view: shapes 3:1 against the ground (a disc by
// its fill or its rim), electrons 3:1 against the orbital they sit on and
// the ground, symbols 4.5:1 against their disc; each element keeps its hue,
// near and far (a turned view's farthest atoms), and a far atom's fill
// lies between the near fill and the ground.
TEST(OrbitalColourPairs, ShapesTextsAndElectronsReadOnBothGrounds) {
  for (const bool light : {false, true}) {
    SCOPED_TRACE(light ? "light" : "dark");
    const OrbitalColours c = orbital_colours(Monitor::sixteen_colour, light);
    EXPECT_EQ(c.ground, light ? 15 : 0);
    const std::pair<const char*, int> shapes[] = {{"bond", c.bond},
                                                  {"orbital", c.lobe_fill},
                                                  {"orbital edge", c.lobe_edge},
                                                  {"empty lobe", c.empty_lobe},
                                                  {"ring", c.ring},
                                                  {"electron", c.electron}};
    for (const auto& [what, colour] : shapes) EXPECT_GE(contrast(colour, c.ground), 3.0) << what;
    EXPECT_GE(contrast(c.electron, c.lobe_fill), 3.0) << "electron on its orbital";
    for (int element = 0; element < 16; ++element) {
      for (const bool far : {false, true}) {
        SCOPED_TRACE("element colour " + std::to_string(element) + (far ? " far" : " near"));
        const AtomColours a = orbital_atom_colours(element, Monitor::sixteen_colour, light, far);
        EXPECT_GE(std::max(contrast(a.fill, c.ground), contrast(a.rim, c.ground)), 3.0);
        EXPECT_GE(contrast(a.symbol, a.fill), 4.5);
        EXPECT_EQ(hue_of(a.fill), hue_of(element));
        const int near_fill = orbital_atom_colours(element, Monitor::sixteen_colour, light).fill;
        EXPECT_LE(contrast(a.fill, c.ground), contrast(near_fill, c.ground));
      }
    }
    // The two main elements fade: hydrogen and carbon, far, in a fill of
    // their hue that stands less out of the ground.
    for (const int element : {1, 4}) {
      const AtomColours near_atom = orbital_atom_colours(element, Monitor::sixteen_colour, light);
      const AtomColours far_atom =
          orbital_atom_colours(element, Monitor::sixteen_colour, light, true);
      EXPECT_LT(contrast(far_atom.fill, c.ground), contrast(near_atom.fill, c.ground)) << element;
    }
    // Hydrogen stays a blue and carbon a red, in shades a projector shows.
    EXPECT_EQ(hue_of(orbital_atom_colours(1, Monitor::sixteen_colour, light).fill), 1);
    EXPECT_EQ(hue_of(orbital_atom_colours(4, Monitor::sixteen_colour, light).fill), 4);
    EXPECT_GE(contrast(orbital_atom_colours(1, Monitor::sixteen_colour, light).fill, c.ground), 3);
  }
  // The two-colour monitor lights every shape in white on black, with
  // black symbols on the white discs, whatever the style.
  for (const bool light : {false, true}) {
    const OrbitalColours c = orbital_colours(Monitor::two_colour, light);
    EXPECT_EQ(c.ground, 0);
    for (const int colour : {c.bond, c.lobe_edge, c.empty_lobe, c.ring, c.electron})
      EXPECT_EQ(colour, 15);
    const AtomColours a = orbital_atom_colours(9, Monitor::two_colour, light);
    EXPECT_EQ(a.fill, 15);
    EXPECT_EQ(a.symbol, 0);
  }
}

// The colours the pictures use are the ones measured above: in a molecule
// with bonds, pi bonds, lobes, rings and symbols, every item's colour is
// the ground's partner of its kind.
TEST(OrbitalColourPairs, ThePictureUsesOnlyTheMeasuredColours) {
  MoleculeStore store = store_with_atoms({"C", "O", "H", "NA"});
  ASSERT_EQ(hybridize(store, 1, *find_hybrid("C", 4, 2)), HybridOutcome::built);
  for (Int16 atom = 1; atom <= 4; ++atom) {
    Location at;
    at.x = static_cast<Int16>(kModelCentre + 1500 * (atom - 1));
    at.y = static_cast<Int16>(kModelCentre + 700 * (atom % 2));
    at.z = kModelCentre;
    at.radius = 0.7;
    at.colour = static_cast<Int16>(atom * 3);
    store.atomlocation.append_back({atom, at, 1});
  }
  // A sigma bond through the carbon's first lobe and a pi bond through its
  // first p orbital, both to the oxygen.
  std::string lobe, p;
  for (const Chemical& record : records_of_atom(store, 1)) {
    const std::string name = record.orbital.name;
    if (lobe.empty() && is_lobe_name(name) && !is_ion_record(name)) lobe = name;
    if (p.empty() && is_atomic_orbital_of(name, 'p', '9')) p = name;
  }
  ASSERT_FALSE(lobe.empty());
  ASSERT_FALSE(p.empty());
  bond_orbital(store, 1, lobe, 2);
  bond_orbital(store, 2, "2p(y)", 1);
  for (const auto& [atom, name] : {std::pair<Int16, std::string>{1, p}, {2, "2p(z)"}}) {
    const auto ref = store.chemical.find_first_of_atom(
        atom, [&](const Chemical& record) { return record.orbital.name == name; });
    ASSERT_TRUE(ref.has_value());
    Chemical pi = store.chemical.at(*ref);
    store.chemical.remove_record(*ref);
    pi.orbital.mark = kPiMark;
    pi.orbital.partner = static_cast<Int16>(3 - atom);
    store.chemical.insert_front(pi);
  }
  bool pi_lobes = false;
  store.viewshown.replace({"Top"});
  for (const bool light : {false, true}) {
    SCOPED_TRACE(light ? "light" : "dark");
    const OrbitalColours c = orbital_colours(Monitor::sixteen_colour, light);
    std::vector<int> fills, symbols;
    for (Int16 atom = 1; atom <= 4; ++atom) {
      const AtomColours a = orbital_atom_colours(atom * 3, Monitor::sixteen_colour, light);
      fills.push_back(a.fill);
      symbols.push_back(a.symbol);
    }
    const auto among = [](int colour, std::initializer_list<int> colours) {
      return std::find(colours.begin(), colours.end(), colour) != colours.end();
    };
    const OrbitalScene scene =
        describe_orbital_view(store, frame_of(Monitor::sixteen_colour, light));
    ASSERT_FALSE(scene.items.empty());
    EXPECT_EQ(std::holds_alternative<DrawFill>(scene.items.front()), light);
    for (const DrawItem& item : scene.items) {
      if (const auto* line = std::get_if<DrawLine>(&item)) {
        EXPECT_EQ(line->colour, c.bond);
      }
      if (const auto* lobe = std::get_if<DrawLobe>(&item)) {
        pi_lobes = pi_lobes || lobe->even;
        if (lobe->fill >= 0) {
          EXPECT_EQ(lobe->fill, c.lobe_fill);
        }
        EXPECT_TRUE(among(lobe->outline, {c.lobe_edge, c.empty_lobe}));
      }
      if (const auto* text = std::get_if<DrawText>(&item)) {
        EXPECT_NE(std::find(symbols.begin(), symbols.end(), text->colour), symbols.end());
      }
      if (const auto* round = std::get_if<DrawRound>(&item)) {
        const bool dot = round->fill == c.electron && round->rim == c.electron;
        const bool ring = round->fill < 0 && round->rim == c.ring;
        const bool atom = std::find(fills.begin(), fills.end(), round->fill) != fills.end();
        EXPECT_TRUE(dot || ring || atom) << int(round->fill) << " " << int(round->rim);
      }
    }
    EXPECT_TRUE(pi_lobes);
  }
}

}  // namespace
}  // namespace orbiteka::testing
