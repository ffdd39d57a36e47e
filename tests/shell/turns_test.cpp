// Turning and moving the molecule between its bonds, through the real
// command loop: the bonds made afterwards come out as the model has them,
// with the lengths and angles of the same molecule built without the turns
// and moves, and the orbital view's free lobes point where the next bond
// through them puts its partner.
#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "chemistry/orbital_lobes.h"
#include "geometry/orientation.h"
#include "scene/scene.h"
#include "store/molecule_file.h"
#include "tests/shell/script_run.h"

namespace orbiteka::testing {
namespace {

constexpr double kUnitsPerAngstrom = 1300;
constexpr double kTetrahedral = 109.4712;

struct Place {
  double x = 0, y = 0, z = 0;
};

Place operator-(const Place& a, const Place& b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}

double length(const Place& v) {
  return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

double angle_deg(const Place& u, const Place& v) {
  const double c = (u.x * v.x + u.y * v.y + u.z * v.z) / (length(u) * length(v));
  return std::acos(std::clamp(c, -1.0, 1.0)) * 180 / std::acos(-1.0);
}

class Turns : public ScriptRun {
 protected:
  // Runs the keys after the colour monitor's 3, then W; the molecule as
  // the backup file holds it.
  MoleculeStore built(const std::string& keys) {
    std::filesystem::remove(m_dir / "TEMP.DAT");
    run("3" + keys + "w");
    MoleculeStore store;
    Files files;
    EXPECT_TRUE(load_store(files, (m_dir / "TEMP.DAT").string(), store)) << keys;
    return store;
  }
  static std::map<int, Place> places(const MoleculeStore& store) {
    std::map<int, Place> out;
    for (const AtomLocation& a : store.atomlocation)
      if (!out.contains(a.atom_no))
        out[a.atom_no] = {double(a.location.x), double(a.location.y), double(a.location.z)};
    return out;
  }
};

// The bond keys: atom a, atom b, the bond key Enter, candidate 1.
std::string bond(int a, int b, int candidate = 1) {
  return "b" + std::to_string(a) + "<cr>" + std::to_string(b) + "<cr><cr>" +
         std::to_string(candidate) + "<cr>";
}

// ---- The model's angles with a turn or a move between the bonds ----

TEST_F(Turns, BondsAfterATurnOrAMoveGiveTheModelsAngles) {
  struct Case {
    const char* name;
    std::string before, step, after;
    int centre;
    std::vector<std::pair<int, int>> angle_between;  // atoms bonded to the centre
    double want_deg;
  };
  const std::string water = "ao<cr>h<cr>h<cr><cr>" + bond(1, 2);
  const std::string ethylene =
      "ac<cr>c<cr>h<cr>h<cr>h<cr>h<cr><cr>h1<cr>7<cr>h2<cr>7<cr>" + bond(1, 2, 11) + bond(1, 2);
  const std::string ethylene_hydrogens = bond(1, 3) + bond(1, 4) + bond(2, 5) + bond(2, 6);
  const std::string methane = "ac<cr>h<cr>h<cr>h<cr>h<cr><cr>h1<cr>5<cr>" + bond(1, 2);
  const std::string methane_hydrogens = bond(1, 3) + bond(1, 4) + bond(1, 5);
  const std::vector<std::pair<int, int>> hch = {{2, 3}, {2, 4}, {2, 5}, {3, 4}, {3, 5}, {4, 5}};
  const Case cases[] = {
      {"water, M X 90", water, "mx90<cr>", bond(1, 3), 1, {{2, 3}}, 90},
      {"water, M Z 45", water, "mz45<cr>", bond(1, 3), 1, {{2, 3}}, 90},
      {"water, bonds from the hydrogens, M Y 30",
       "ao<cr>h<cr>h<cr><cr>" + bond(2, 1),
       "my30<cr>",
       bond(3, 1),
       1,
       {{2, 3}},
       90},
      {"ethylene, M Y 90: H-C-C",
       ethylene,
       "my90<cr>",
       ethylene_hydrogens,
       1,
       {{2, 3}, {2, 4}},
       120},
      {"ethylene, M Y 90: H-C-H",
       ethylene,
       "my90<cr>",
       ethylene_hydrogens,
       2,
       {{5, 6}, {1, 5}},
       120},
      {"methane, M A", methane, "ma<right><up><cr>", methane_hydrogens, 1, hch, kTetrahedral},
      {"methane, M A then M X 60", methane, "ma<up><up><cr>mx60<cr>", methane_hydrogens, 1, hch,
       kTetrahedral},
      {"methane, turned 0", methane, "mx0<cr>", methane_hydrogens, 1, hch, kTetrahedral},
      {"methane, turned 360", methane, "my360<cr>", methane_hydrogens, 1, hch, kTetrahedral},
      {"methane, turned -720", methane, "mz-720<cr>", methane_hydrogens, 1, hch, kTetrahedral},
      {"methane, turned 600", methane, "my600<cr>", methane_hydrogens, 1, hch, kTetrahedral},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto plain = places(built(c.before + c.after));
    const auto turned = places(built(c.before + c.step + c.after));
    ASSERT_EQ(plain.size(), turned.size());
    const Place centre = turned.at(c.centre);
    for (const auto& [a, b] : c.angle_between) {
      SCOPED_TRACE(std::to_string(a) + "-" + std::to_string(c.centre) + "-" + std::to_string(b));
      EXPECT_NEAR(angle_deg(turned.at(a) - centre, turned.at(b) - centre), c.want_deg, 0.5);
      for (const int end : {a, b})
        EXPECT_NEAR(length(turned.at(end) - centre), length(plain.at(end) - plain.at(c.centre)),
                    0.01 * kUnitsPerAngstrom);
    }
  }
}

// ---- Random molecules with turns, moves, E and N between their bonds ----

// A tree of heavy atoms (sp3 carbon, sp3 nitrogen, oxygen with its p
// orbitals) with hydrogens, bonded in an order that always bonds a placed
// atom to a new one, either named first.
struct RandomMolecule {
  std::string atoms;                       // the A command's lines
  std::string hybrids;                     // the H commands
  std::vector<std::pair<int, int>> bonds;  // in bonding order, as typed
};

RandomMolecule random_molecule(std::mt19937& random) {
  struct Kind {
    const char* symbol;
    const char* hybrid_row;  // nullptr: none
    int valence;
  };
  const Kind kinds[] = {{"c", "5", 4}, {"n", "6", 3}, {"o", nullptr, 2}};
  RandomMolecule m;
  const int heavy = 1 + static_cast<int>(random() % 3);
  std::vector<int> free;  // free valences by atom number - 1
  for (int i = 0; i < heavy; ++i) {
    const Kind& k = kinds[random() % std::size(kinds)];
    m.atoms += std::string(k.symbol) + "<cr>";
    if (k.hybrid_row) m.hybrids += "h" + std::to_string(i + 1) + "<cr>" + k.hybrid_row + "<cr>";
    free.push_back(k.valence);
  }
  // The heavy atoms in a chain, then hydrogens on random free valences.
  std::vector<std::pair<int, int>> tree;
  for (int i = 1; i < heavy; ++i) {
    const int to = static_cast<int>(random() % static_cast<unsigned>(i));
    if (free[static_cast<std::size_t>(to)] == 0) continue;
    --free[static_cast<std::size_t>(to)];
    --free[static_cast<std::size_t>(i)];
    tree.push_back({to + 1, i + 1});
  }
  int next = heavy + 1;
  for (int i = 0; i < heavy; ++i) {
    const int hydrogens = free[static_cast<std::size_t>(i)] - static_cast<int>(random() % 2);
    for (int h = 0; h < hydrogens; ++h, ++next) {
      m.atoms += "h<cr>";
      tree.push_back({i + 1, next});
    }
  }
  m.atoms += "<cr>";
  // Placed from atom 1 outwards; a heavy atom not yet joined (its partner
  // was full) stays out of it.
  std::vector<bool> placed(static_cast<std::size_t>(next), false);
  placed[1] = true;
  for (bool grew = true; grew;) {
    grew = false;
    for (auto [a, b] : tree) {
      if (placed[static_cast<std::size_t>(a)] == placed[static_cast<std::size_t>(b)]) continue;
      placed[static_cast<std::size_t>(a)] = placed[static_cast<std::size_t>(b)] = true;
      if (random() % 2) std::swap(a, b);
      m.bonds.push_back({a, b});
      grew = true;
    }
  }
  return m;
}

// A step between bonds that must not change the molecule's shape.
std::string random_step(std::mt19937& random) {
  const int pick = static_cast<int>(random() % 7);
  const char* axes[] = {"x", "y", "z"};
  const int degrees[] = {0, 360, -720, 90, -45, 600, 17};
  switch (pick) {
    case 0:
    case 1:
    case 2: {
      const int d = random() % 3 == 0 ? degrees[random() % std::size(degrees)]
                                      : static_cast<int>(random() % 721) - 360;
      return std::string("m") + axes[random() % 3] + std::to_string(d) + "<cr>";
    }
    case 3: {
      std::string keys = "ma";
      const char* arrows[] = {"<up>", "<down>", "<left>", "<right>"};
      for (int i = static_cast<int>(random() % 4); i > 0; --i) keys += arrows[random() % 4];
      return keys + "<cr>";
    }
    case 4:
      return "e";
    case 5:
      return "n";
    default:
      return "";
  }
}

TEST_F(Turns, RandomMoleculesKeepTheirShapeWhateverHappensBetweenTheBonds) {
  std::mt19937 random(33);
  int compared = 0;
  for (int round = 0; round < 40; ++round) {
    const RandomMolecule m = random_molecule(random);
    std::string plain = "a" + m.atoms + m.hybrids, stepped = plain;
    for (const auto& [a, b] : m.bonds) {
      // Turns and moves need atom 1's place: they start after the first bond.
      if (&a != &m.bonds.front().first)
        for (int i = static_cast<int>(random() % 3); i > 0; --i) stepped += random_step(random);
      plain += bond(a, b);
      stepped += bond(a, b);
    }
    SCOPED_TRACE(stepped);
    const MoleculeStore plain_store = built(plain);
    const auto want = places(plain_store);
    const auto got = places(built(stepped));
    ASSERT_EQ(want.size(), got.size());
    // Every bond's length, every angle between two bonds of one atom.
    std::map<int, std::vector<int>> around;
    for (const auto& [a, b] : m.bonds) {
      if (!want.contains(a) || !want.contains(b)) continue;
      around[a].push_back(b);
      around[b].push_back(a);
    }
    for (const auto& [centre, partners] : around) {
      for (std::size_t i = 0; i < partners.size(); ++i) {
        const int p = partners[i];
        EXPECT_NEAR(length(got.at(p) - got.at(centre)), length(want.at(p) - want.at(centre)),
                    0.01 * kUnitsPerAngstrom)
            << centre << "-" << p;
        for (std::size_t j = i + 1; j < partners.size(); ++j) {
          const int q = partners[j];
          EXPECT_NEAR(angle_deg(got.at(p) - got.at(centre), got.at(q) - got.at(centre)),
                      angle_deg(want.at(p) - want.at(centre), want.at(q) - want.at(centre)), 0.5)
              << p << "-" << centre << "-" << q;
          ++compared;
        }
      }
    }
  }
  EXPECT_GT(compared, 40);  // the rounds did make molecules with angles
}

// ---- The orbital view's lobes after a turn or a move ----

// Methane with three hydrogens, turned or moved: the carbon's one free lobe
// points away from the three bonds at the model's angle, and the fourth
// hydrogen, bonded afterwards, lies on that lobe's line.
TEST_F(Turns, AFreeLobePointsWhereItsBondWillPlaceThePartner) {
  const std::string three =
      "ac<cr>h<cr>h<cr>h<cr>h<cr><cr>h1<cr>5<cr>" + bond(1, 2) + bond(1, 3) + bond(1, 4);
  for (const std::string step :
       {"", "mx90<cr>", "my-135<cr>mz33<cr>", "ma<up><left><cr>", "e", "mz600<cr>ma<down><cr>n"}) {
    SCOPED_TRACE(step);
    const MoleculeStore before = built(three + step);
    const auto at = places(before);
    const Location carbon = before.atomlocation.first_of_atom(1)->location;
    const std::vector<FreeLobe> lobes = free_lobes(before, 1, carbon);
    ASSERT_EQ(lobes.size(), 1u);
    const Vector3 d = lobes[0].direction;
    const Place lobe{d.x, d.y, d.z};
    for (const int h : {2, 3, 4})
      EXPECT_NEAR(angle_deg(lobe, at.at(h) - at.at(1)), kTetrahedral, 0.5) << h;
    const auto after = places(built(three + step + bond(1, 5)));
    EXPECT_NEAR(angle_deg(lobe, after.at(5) - after.at(1)), 0, 0.1);
  }
}

// Water as the examples build it, turned after its bonds: the oxygen's lone
// pair in 2p(x) stands square to both O-H bonds, not along one of them.
TEST_F(Turns, TheLonePairOfTurnedWaterStandsSquareToItsBonds) {
  for (const std::string step : {"my90<cr>", "mx90<cr>", "mz-60<cr>my45<cr>"}) {
    SCOPED_TRACE(step);
    const MoleculeStore water = built("ao<cr>h<cr>h<cr><cr>" + bond(1, 2) + bond(1, 3) + step);
    const auto at = places(water);
    const std::vector<FreeLobe> lobes =
        free_lobes(water, 1, water.atomlocation.first_of_atom(1)->location);
    const auto p = std::find_if(lobes.begin(), lobes.end(),
                                [](const FreeLobe& l) { return l.name == "2p(x)"; });
    ASSERT_NE(p, lobes.end());
    const Place axis{p->direction.x, p->direction.y, p->direction.z};
    for (const int h : {2, 3}) EXPECT_NEAR(angle_deg(axis, at.at(h) - at.at(1)), 90, 0.5) << h;
  }
}

// A group laid out turned by its three angles turns its atoms' orbitals
// with them: the shipped water, attached turned and shifted, keeps its lone
// pair square to both O-H bonds, as the orbital view draws it.
TEST_F(Turns, AGroupsAnglesTurnItsAtomsOrbitals) {
  MoleculeStore water;
  Files files;
  ASSERT_TRUE(load_store(files, std::string(ORBITEKA_SOURCE_DIR) + "/molecules/WATER.DAT", water));
  MoleculeStore base;
  insert_startup_records(base);
  for (const Group& group : {Group{1, "WATER.DAT", 0, 0, 0, 30, 45, 60, 0},
                             Group{1, "WATER.DAT", 500, -800, 300, 0, 90, 0, 0},
                             Group{1, "WATER.DAT", 0, 0, 0, -120, 0, 700, 0}}) {
    SCOPED_TRACE(std::to_string(group.angle_x) + " " + std::to_string(group.angle_y) + " " +
                 std::to_string(group.angle_z));
    const MoleculeStore laid = lay_out_group(base, group, water);
    const auto at = places(laid);
    const std::vector<FreeLobe> lobes =
        free_lobes(laid, 1, laid.atomlocation.first_of_atom(1)->location);
    const auto p = std::find_if(lobes.begin(), lobes.end(),
                                [](const FreeLobe& l) { return l.name == "2p(x)"; });
    ASSERT_NE(p, lobes.end());
    const Place axis{p->direction.x, p->direction.y, p->direction.z};
    for (const int h : {2, 3}) EXPECT_NEAR(angle_deg(axis, at.at(h) - at.at(1)), 90, 0.5) << h;
  }
}

// ---- The largest molecule ----

// 32,767 hydrogens in a cube about the centre, each with its own frame:
// M X 45 turns them all, positions and frames, and the orbital view of the
// turned molecule is drawn; nothing is lost on the way.
TEST_F(Turns, ATurnOfTheLargestMoleculeTurnsEveryAtom) {
  constexpr int kAtoms = 32767;
  std::string file = "chemical_name(\"Cube\")\r\n";
  for (int n = 1; n <= kAtoms; ++n)
    file += "chemical(a(" + std::to_string(n) + ",\"H\",o(\"1s\",1,\"no\",0)))\r\n";
  const auto coordinate = [](int n, int axis) {
    const int k = (n - 1) >> (5 * axis) & 31;
    return 12600 + (k - 16) * 100;
  };
  for (int n = 1; n <= kAtoms; ++n)
    file += "atomlocation(" + std::to_string(n) + ",l(" + std::to_string(coordinate(n, 0)) + "," +
            std::to_string(coordinate(n, 1)) + "," + std::to_string(coordinate(n, 2)) +
            ",0.375,0.5,1.25,-2,1),1)\r\n";
  file += "commandactive(\"Bond \")\r\nviewshown(\"Fnt\")\r\ngrid(0)\r\natom_count(32767)\r\n";
  write_file("TEMP.DAT", file);
  run("3rmx45<cr><f5>w");
  MoleculeStore store;
  Files files;
  ASSERT_TRUE(load_store(files, (m_dir / "TEMP.DAT").string(), store));
  ASSERT_EQ(places(store).size(), std::size_t{kAtoms});
  // Every atom is turned 45 degrees back about X (typed angles turn the
  // other way) about the centre, then shifted by what brings atom 1's old
  // place to the centre; each frame is turned with it: its own +Y turns the
  // same way.
  const Orientation old_frame(0.5, 1.25, -2);
  const auto turn = axis_turn('X', -45 / kDegreesPerRadian);
  ASSERT_TRUE(turn.has_value());
  const Vector3 want_y = *turn * old_frame.turn({0, 1, 0});
  for (const int n : {1, 2, 1000, 32767}) {
    SCOPED_TRACE(n);
    const Location& l = store.atomlocation.first_of_atom(static_cast<Int16>(n))->location;
    const double dy = coordinate(n, 1) - 12600, dz = coordinate(n, 2) - 12600;
    const double a = -45 / kDegreesPerRadian;
    EXPECT_EQ(l.x, coordinate(n, 0) - coordinate(1, 0) + 12600);
    EXPECT_NEAR(l.y, 12600 + dy * std::cos(a) - dz * std::sin(a) + 12600 - coordinate(1, 1), 1);
    EXPECT_NEAR(l.z, 12600 + dy * std::sin(a) + dz * std::cos(a) + 12600 - coordinate(1, 2), 1);
    const Vector3 y = Orientation(l).turn({0, 1, 0});
    EXPECT_NEAR(y.x, want_y.x, 1e-9);
    EXPECT_NEAR(y.y, want_y.y, 1e-9);
    EXPECT_NEAR(y.z, want_y.z, 1e-9);
  }
}

}  // namespace
}  // namespace orbiteka::testing
