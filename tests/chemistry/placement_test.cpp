// Placing the atoms of a new bond: the start position of an empty drawing,
// the partner along the bonding orbital at the sum of the radii, turned so
// that its own orbital points along the bond, and the cases that change
// nothing or fail.
#include "chemistry/placement.h"

#include <cmath>
#include <optional>
#include <string>

#include "chemistry/bonding.h"
#include "chemistry/hybridization.h"
#include "tests/chemistry/chemistry_fixture.h"

namespace orbiteka::testing {
namespace {

Location place_of(const MoleculeStore& store, Int16 atom) {
  const auto ref = store.atomlocation.find_first_of_atom(atom);
  EXPECT_TRUE(ref.has_value()) << "atom " << atom;
  return ref ? store.atomlocation.at(*ref).location : Location{};
}

void put_at(MoleculeStore& store, Int16 atom, int x, int y, int z) {
  Location l;
  l.x = static_cast<Int16>(x), l.y = static_cast<Int16>(y), l.z = static_cast<Int16>(z);
  l.radius = 0.375;
  store.atomlocation.insert_front({atom, l, 1});
}

// The three calls that select_bond makes after a bond through o1 and o2.
std::vector<PlaceOutcome> place_both(MoleculeStore& store, Int16 a1, const char* o1, Int16 a2,
                                     const char* o2, const Symbol& mark = kSigmaMark) {
  std::vector<PlaceOutcome> out;
  out.push_back(place_bonded_atom(store, a1, o1, a2, o2, mark));
  out.push_back(place_bonded_atom(store, a1, o1, a2, o2, mark));
  out.push_back(place_bonded_atom(store, a2, o2, a1, o1, mark));
  return out;
}

using enum PlaceOutcome;

TEST(Placement, FirstBondOfTwoHydrogens) {
  MoleculeStore store = store_with_atoms({"H", "H"});
  EXPECT_EQ(place_both(store, 1, "1s", 2, "1s"),
            (std::vector<PlaceOutcome>{started, placed, unchanged}));
  const Location first = place_of(store, 1);
  EXPECT_EQ(Point3(first.x, first.y, first.z), Point3(12600, 12600, 12600));
  EXPECT_DOUBLE_EQ(first.radius, 0.375);
  EXPECT_EQ(first.colour, find_element("H")->colour);
  const Location second = place_of(store, 2);
  EXPECT_EQ(Point3(second.x, second.y, second.z), Point3(12600 + 975, 12600, 12600));
  EXPECT_DOUBLE_EQ(second.radius, 0.375);
  ASSERT_EQ(store.atomlocation.size(), 2u);
  EXPECT_EQ(store.atomlocation.first()->atom_no, 2);  // inserted at the front
  EXPECT_EQ(store.atomlocation.first()->state, 1);
}

TEST(Placement, ExpandViewStartsAtTheOrigin) {
  MoleculeStore store = store_with_atoms({"H", "H"});
  store.grid.replace({kExpandView | kGridMarks});
  place_both(store, 1, "1s", 2, "1s");
  const Location first = place_of(store, 1);
  const Location second = place_of(store, 2);
  EXPECT_EQ(Point3(first.x, first.y, first.z), Point3(0, 0, 0));
  EXPECT_EQ(Point3(second.x, second.y, second.z), Point3(975, 0, 0));
}

TEST(Placement, AtomAwayFromTheStartUsesTheReversedDirection) {
  MoleculeStore store = store_with_atoms({"H", "H", "H"});
  put_at(store, 3, 12600, 12600, 12600);
  put_at(store, 1, 13000, 12600, 12600);
  EXPECT_EQ(place_bonded_atom(store, 1, "1s", 2, "1s", kSigmaMark), placed);
  const Location second = place_of(store, 2);
  EXPECT_EQ(Point3(second.x, second.y, second.z), Point3(13000 - 975, 12600, 12600));
}

// Whether an atom's directions are reversed is read from its sigma bonds to
// placed partners on the line of the bonding orbital, wherever the atom
// stands; without such a bond the start position decides. An oxygen bonds
// through 2p(y) (+Y in its frame, turned by `turn_z` about Z) and 2p(z)
// (+Z) to hydrogens at the given offsets.
TEST(Placement, ReversalIsReadFromTheBondsOnTheOrbitalsLines) {
  struct Partner {
    const char* orbital;
    int dx, dy, dz;
    const Symbol* mark = &kSigmaMark;
    bool placed = true;
  };
  struct Case {
    const char* label;
    int x;  // of the oxygen; 12600 is the start position
    double turn_z;
    std::vector<Partner> partners;
    bool reversed;
  };
  const double quarter = 1.5707963267948966;
  const Case cases[] = {
      {"at the start, no bonds", 12600, 0, {}, false},
      {"away, no bonds", 13000, 0, {}, true},
      {"away, a partner ahead", 13000, 0, {{"2p(y)", 0, 1000, 0}}, false},
      {"at the start, a partner behind", 12600, 0, {{"2p(y)", 0, -1000, 0}}, true},
      {"away, two partners ahead", 9000, 0, {{"2p(y)", 0, 1000, 0}, {"2p(z)", 0, 0, 900}}, false},
      {"turned frame, partner ahead along the turned +Y",
       13000,
       quarter,
       {{"2p(y)", -1000, 0, 0}},
       false},
      {"turned frame, partner behind it", 12600, quarter, {{"2p(y)", 1000, 0, 0}}, true},
      {"one ahead, one behind: the start decides",
       13000,
       0,
       {{"2p(y)", 0, 1000, 0}, {"2p(z)", 0, 0, -1000}},
       true},
      {"off the line (a ring closure): the start decides",
       12600,
       0,
       {{"2p(y)", 0, -1000, 100}},
       false},
      {"just on the line", 13000, 0, {{"2p(y)", 0, 1000, 44}}, false},
      {"a pi bond on the line counts for nothing",
       12600,
       0,
       {{"2p(y)", 0, -1000, 0, &kPiMark}},
       false},
      {"a partner without a place counts for nothing",
       12600,
       0,
       {{"2p(y)", 0, -1000, 0, &kSigmaMark, false}},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    MoleculeStore store = store_with_atoms({"O", "H", "H"});
    Location o;
    o.x = static_cast<Int16>(c.x), o.y = o.z = 12600;
    o.turn_z = c.turn_z;
    store.atomlocation.insert_front({1, o, 1});
    Int16 h = 2;
    for (const Partner& p : c.partners) {
      bond_orbital(store, 1, p.orbital, h);
      if (*p.mark != kSigmaMark) {
        const auto ref = store.chemical.find_first_of_atom(1);
        Chemical pi = store.chemical.at(*ref);
        store.chemical.remove_record(*ref);
        pi.orbital.mark = *p.mark;
        store.chemical.insert_front(pi);
      }
      if (p.placed) put_at(store, h, c.x + p.dx, 12600 + p.dy, 12600 + p.dz);
      ++h;
    }
    EXPECT_EQ(reverses_directions(store, 1, o, Orientation(o)), c.reversed);
    EXPECT_EQ(AtomFrame(store, 1, o).directions(),
              c.reversed ? Directions::reversed : Directions::as_listed);
    // The partners' places from a caller's table decide as the store's do;
    // a table that places no partner leaves the start to decide.
    const SigmaDirection sigma = [](std::string_view orbital) {
      return own_frame_direction(Directions::as_listed, kSigmaMark, orbital);
    };
    const PartnerPlace from_store = [&store](Int16 atom_no) -> const Location* {
      const AtomLocation* place = store.atomlocation.first_of_atom(atom_no);
      return place ? &place->location : nullptr;
    };
    const PartnerPlace nowhere = [](Int16) -> const Location* { return nullptr; };
    EXPECT_EQ(reverses_directions(store, 1, o, Orientation(o), sigma, from_store), c.reversed);
    EXPECT_EQ(reverses_directions(store, 1, o, Orientation(o), sigma, nowhere), c.x != 12600);
  }
}

TEST(Placement, OrbitalWithoutItsOwnDirectionPointsAlongX) {
  MoleculeStore store = store_with_atoms({"H", "H"});
  put_at(store, 1, 12600, 12600, 12600);
  // 3d(a) has no direction row of its own; 2p(y) would point along +Y.
  EXPECT_EQ(place_bonded_atom(store, 1, "3d(a)", 2, "1s", kSigmaMark), placed);
  const Location second = place_of(store, 2);
  EXPECT_EQ(second.y, 12600);
  EXPECT_EQ(second.z, 12600);
  EXPECT_GT(second.x, 12600);
}

TEST(Placement, AtomsThatHavePlacesStayWhereTheyAre) {
  MoleculeStore store = store_with_atoms({"H", "H"});
  put_at(store, 1, 100, 200, 300);
  put_at(store, 2, 400, 500, 600);
  const auto before = store.atomlocation.records();
  EXPECT_EQ(place_both(store, 1, "1s", 2, "1s"),
            (std::vector<PlaceOutcome>{unchanged, unchanged, unchanged}));
  EXPECT_EQ(store.atomlocation.records(), before);
}

TEST(Placement, NeitherAtomPlacedWhileOthersAreFails) {
  MoleculeStore store = store_with_atoms({"H", "H", "H"});
  put_at(store, 3, 12600, 12600, 12600);
  EXPECT_EQ(place_bonded_atom(store, 1, "1s", 2, "1s", kSigmaMark), failed);
  EXPECT_EQ(store.atomlocation.size(), 1u);
}

TEST(Placement, AtomIsPlacedAlongTheBondWhenNoTurnAnglesAreFound) {
  Location partner;
  partner.x = partner.y = partner.z = 12600;
  // The own orbital's direction angle in the X-Z plane lies within rounding
  // distance of half a turn, where angle_of finds no value.
  const Vector3 own{-1e300, 0, 1};
  const Vector3 bond{0, 1, 0};
  ASSERT_FALSE(align_angles(own, bond).has_value());
  const auto place = place_along_bond(partner, bond, own, 975);
  ASSERT_TRUE(place.has_value());
  EXPECT_EQ(Point3(place->x, place->y, place->z), Point3(12600, 12600 + 975, 12600));
  EXPECT_EQ(place->turn_x, 0);
  EXPECT_EQ(place->turn_y, 0);
  EXPECT_EQ(place->turn_z, 0);
}

// A coordinate past -32767..32767 is no place: wrapped to 16 bits it would
// put the atom on the far side of the model.
TEST(Placement, AlongTheBondFailsOutsideTheCoordinateRange) {
  struct Case {
    const char* label;
    int from;
    double along;
    std::optional<int> want;
  };
  const double nan = std::nan("");
  const Case cases[] = {
      {"up to the largest coordinate", 32000, 767, 32767},
      {"one past it", 32000, 768, std::nullopt},
      {"down to the smallest", -32000, -767, -32767},
      {"one below it", -32000, -768, std::nullopt},
      {"rounded back inside", 32000, 767.4, 32767},
      {"far past", 0, 1e12, std::nullopt},
      {"no direction at all", 0, nan, std::nullopt},
  };
  const char axes[] = {'x', 'y', 'z'};
  for (const Case& c : cases) {
    for (const char axis : axes) {
      SCOPED_TRACE(std::string(c.label) + " on " + axis);
      Location partner;
      partner.x = partner.y = partner.z = 100;
      Vector3 bond{0, 0, 0};
      Int16* start = axis == 'x' ? &partner.x : axis == 'y' ? &partner.y : &partner.z;
      double* step = axis == 'x' ? &bond.x : axis == 'y' ? &bond.y : &bond.z;
      *start = static_cast<Int16>(c.from);
      *step = c.along;
      const auto place = place_along_bond(partner, bond, Vector3{1, 0, 0}, 1.0);
      ASSERT_EQ(place.has_value(), c.want.has_value());
      if (!place) continue;
      const Int16 got = axis == 'x' ? place->x : axis == 'y' ? place->y : place->z;
      EXPECT_EQ(got, *c.want);
    }
  }
}

TEST(Placement, BondedAtomOutsideTheRangeIsNotPlaced) {
  MoleculeStore store = store_with_atoms({"H", "H", "H"});
  put_at(store, 3, 12600, 12600, 12600);
  // Away from the start, atom 1's 1s points along -X, 975 units past -32767.
  put_at(store, 1, -32000, 12600, 12600);
  EXPECT_EQ(place_bonded_atom(store, 1, "1s", 2, "1s", kSigmaMark), failed);
  EXPECT_FALSE(store.atomlocation.find_first_of_atom(2).has_value());
  EXPECT_EQ(store.atomlocation.size(), 2u);
}

// A hydrogen at the start and a carbon made sp3, bonded through one of its
// lobes: the carbon goes along +X (the hydrogen's 1s) at the sum of the
// radii. For the lobes whose largest component is Y or Z the angles come from
// the raised-Y cases, and the carbon's bonding lobe, turned by its new
// orientation, points exactly along the bond from the hydrogen.
TEST(Placement, PartnerFromAnSp3Lobe) {
  struct Case {
    const char* lobe;
    bool aligned;
  };
  for (const Case& k :
       {Case{"sp3~", true}, Case{"sp3'", true}, Case{"sp3^", false}, Case{"sp3`", false}}) {
    SCOPED_TRACE(k.lobe);
    MoleculeStore store = store_with_atoms({"H", "C"});
    const auto rows = hybrids_of("C");
    const auto sp3 =
        std::find_if(rows.begin(), rows.end(), [](const HybridRow& r) { return r.name == "sp3"; });
    ASSERT_NE(sp3, rows.end());
    ASSERT_EQ(hybridize(store, 2, *sp3), HybridOutcome::built);
    place_both(store, 1, "1s", 2, k.lobe);
    const Location c = place_of(store, 2);
    const int distance = round_half_up((0.375 + c.radius) * kUnitsPerAngstrom);
    EXPECT_EQ(Point3(c.x, c.y, c.z), Point3(12600 + distance, 12600, 12600));
    if (!k.aligned) continue;
    const LobeAngles a = lobe_direction(kSigmaMark, std::string_view(k.lobe).substr(1));
    const Vector3 turned = turn_by_orientation(c, direction_of(a.angle2, a.angle1));
    EXPECT_NEAR(turned.x, 1.0, 1e-4);
    EXPECT_NEAR(turned.y, 0.0, 1e-4);
    EXPECT_NEAR(turned.z, 0.0, 1e-4);
  }
}

}  // namespace
}  // namespace orbiteka::testing
