// The builder of imported molecules: the keys it plans, typed into the real
// command loop, make a molecule with the graph's atoms, bonds and charges, in
// the model's shapes; where the model cannot make a molecule the builder says
// which atom and why.
#include "chemistry/molecule_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "chemistry/orbitals.h"
#include "platform/screen/key_script.h"
#include "platform/screen/services.h"
#include "shell/commands/build_run.h"
#include "shell/commands/commands.h"
#include "shell/undo.h"
#include "store/store_fingerprint.h"
#include "store/tables.h"

namespace orbiteka {
namespace {

// A graph written compactly: atoms as symbols with an optional charge
// ("Na+", "Cl-"), bonds as (first, second, order) with atoms counted from 1.
struct Bond {
  int a, b, order;
};
MolecularGraph graph_of(const std::vector<std::string>& atoms, const std::vector<Bond>& bonds) {
  MolecularGraph graph;
  for (std::string symbol : atoms) {
    GraphAtom atom;
    const std::size_t sign = symbol.find_first_of("+-");
    if (sign != std::string::npos) {
      const int size = sign + 1 < symbol.size() ? std::stoi(symbol.substr(sign + 1)) : 1;
      atom.charge = symbol[sign] == '+' ? size : -size;
      symbol.resize(sign);
    }
    atom.element = symbol;
    graph.atoms.push_back(atom);
  }
  for (const Bond& bond : bonds)
    graph.bonds.push_back(
        {static_cast<std::size_t>(bond.a - 1), static_cast<std::size_t>(bond.b - 1), bond.order});
  return graph;
}

// Sigma and pi bonds of each pair of atoms (smaller number first), as the
// orbital records hold them, seen from the first atom.
using PairCounts = std::map<std::pair<int, int>, std::pair<int, int>>;
PairCounts bonds_in(const MoleculeStore& store) {
  PairCounts counts;
  for (const Chemical& record : store.chemical) {
    const Orbital& o = record.orbital;
    if (o.partner == 0 || o.partner < record.atom_no) continue;
    auto& [sigma, pi] = counts[{record.atom_no, o.partner}];
    if (o.mark == kSigmaMark) ++sigma;
    if (o.mark == kPiMark) ++pi;
  }
  return counts;
}
PairCounts bonds_wanted(const MolecularGraph& graph) {
  PairCounts counts;
  for (const GraphBond& bond : graph.bonds) {
    const int a = static_cast<int>(std::min(bond.first, bond.second)) + 1;
    const int b = static_cast<int>(std::max(bond.first, bond.second)) + 1;
    counts[{a, b}] = {1, bond.order - 1};
  }
  return counts;
}

std::optional<Location> place_of(const MoleculeStore& store, int atom) {
  const auto ref = store.atomlocation.find_first_of_atom(static_cast<Int16>(atom));
  if (!ref) return std::nullopt;
  return store.atomlocation.at(*ref).location;
}

double distance_angstrom(const Location& a, const Location& b) {
  const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz) / 1300.0;
}

double angle_deg(const Location& a, const Location& centre, const Location& b) {
  const double ux = a.x - centre.x, uy = a.y - centre.y, uz = a.z - centre.z;
  const double vx = b.x - centre.x, vy = b.y - centre.y, vz = b.z - centre.z;
  const double c = (ux * vx + uy * vy + uz * vz) /
                   std::sqrt((ux * ux + uy * uy + uz * uz) * (vx * vx + vy * vy + vz * vz));
  return std::acos(std::clamp(c, -1.0, 1.0)) * 57.29577951308232;
}

// Builds the graph through the command loop; the store it gives.
MoleculeStore built(const MolecularGraph& graph) {
  const BuildResult result = plan_build(graph);
  EXPECT_TRUE(result.plan.has_value()) << result.refusal.text();
  if (!result.plan) return {};
  std::string why;
  const auto store = run_build_keys(result.plan->keys(), &why);
  EXPECT_TRUE(store.has_value()) << why;
  return store ? *store : MoleculeStore{};
}

struct MoleculeCase {
  const char* name;
  std::vector<std::string> atoms;
  std::vector<Bond> bonds;
};

const std::vector<MoleculeCase> kMolecules = {
    {"water", {"O", "H", "H"}, {{1, 2, 1}, {1, 3, 1}}},
    {"ammonia", {"N", "H", "H", "H"}, {{1, 2, 1}, {1, 3, 1}, {1, 4, 1}}},
    {"methane", {"C", "H", "H", "H", "H"}, {{1, 2, 1}, {1, 3, 1}, {1, 4, 1}, {1, 5, 1}}},
    {"ethylene",
     {"C", "C", "H", "H", "H", "H"},
     {{1, 2, 2}, {1, 3, 1}, {1, 4, 1}, {2, 5, 1}, {2, 6, 1}}},
    {"acetylene", {"C", "C", "H", "H"}, {{1, 2, 3}, {1, 3, 1}, {2, 4, 1}}},
    {"formaldehyde", {"C", "O", "H", "H"}, {{1, 2, 2}, {1, 3, 1}, {1, 4, 1}}},
    {"carbon dioxide", {"C", "O", "O"}, {{1, 2, 2}, {1, 3, 2}}},
    {"hydrogen cyanide", {"H", "C", "N"}, {{1, 2, 1}, {2, 3, 3}}},
    {"methanol",
     {"C", "O", "H", "H", "H", "H"},
     {{1, 2, 1}, {1, 3, 1}, {1, 4, 1}, {1, 5, 1}, {2, 6, 1}}},
    {"benzene",
     {"C", "C", "C", "C", "C", "C", "H", "H", "H", "H", "H", "H"},
     {{1, 2, 2},
      {2, 3, 1},
      {3, 4, 2},
      {4, 5, 1},
      {5, 6, 2},
      {6, 1, 1},
      {1, 7, 1},
      {2, 8, 1},
      {3, 9, 1},
      {4, 10, 1},
      {5, 11, 1},
      {6, 12, 1}}},
    {"sodium chloride", {"Na+", "Cl-"}, {}},
    {"acetic acid",
     {"C", "C", "O", "O", "H", "H", "H", "H"},
     {{1, 2, 1}, {2, 3, 2}, {2, 4, 1}, {1, 5, 1}, {1, 6, 1}, {1, 7, 1}, {4, 8, 1}}},
    {"glycine",
     {"N", "C", "C", "O", "O", "H", "H", "H", "H", "H"},
     {{1, 2, 1},
      {2, 3, 1},
      {3, 4, 2},
      {3, 5, 1},
      {1, 6, 1},
      {1, 7, 1},
      {2, 8, 1},
      {2, 9, 1},
      {5, 10, 1}}},
};

TEST(MoleculeBuilder, TheKeysMakeTheGraphsBondsAndCharges) {
  for (const MoleculeCase& molecule : kMolecules) {
    SCOPED_TRACE(molecule.name);
    const MolecularGraph graph = graph_of(molecule.atoms, molecule.bonds);
    const MoleculeStore store = built(graph);
    if (graph.bonds.empty()) {
      // Ions alone: one ionic bond joins them.
      int ionic = 0;
      for (const Chemical& record : store.chemical) ionic += record.orbital.mark == kIonMark;
      EXPECT_EQ(ionic, 2);
    } else {
      EXPECT_EQ(bonds_in(store), bonds_wanted(graph));
    }
    for (std::size_t i = 0; i < graph.atoms.size(); ++i) {
      SCOPED_TRACE("atom " + std::to_string(i + 1));
      EXPECT_TRUE(place_of(store, static_cast<int>(i + 1)).has_value());
      int charge = 0;
      for (const ValenceList& valence : store.valencelist)
        if (valence.atom_no == static_cast<Int16>(i + 1) && valence.order == 0)
          charge += valence.valence > 0 ? 1 : -1;
      EXPECT_EQ(charge, graph.atoms[i].charge);
    }
    // Every bond joins its atoms at a bond's length: rings close.
    for (const GraphBond& bond : graph.bonds) {
      const auto a = place_of(store, static_cast<int>(bond.first + 1));
      const auto b = place_of(store, static_cast<int>(bond.second + 1));
      if (a && b) {
        const double d = distance_angstrom(*a, *b);
        EXPECT_TRUE(d > 0.9 && d < 1.7) << bond.first + 1 << "-" << bond.second + 1 << ": " << d;
      }
    }
    // No atom lands on another.
    for (std::size_t i = 0; i < graph.atoms.size(); ++i)
      for (std::size_t j = i + 1; j < graph.atoms.size(); ++j) {
        const auto a = place_of(store, static_cast<int>(i + 1));
        const auto b = place_of(store, static_cast<int>(j + 1));
        if (a && b) {
          EXPECT_GT(distance_angstrom(*a, *b), 0.7) << i + 1 << " and " << j + 1;
        }
      }
  }
}

// The build keeps no undo steps; a student typing the same keys into the
// program, which keeps them, makes the same store, and every step the
// program kept undoes: as many Ctrl-Z as commands changed the molecule
// bring back the empty molecule the keys started from.
TEST(MoleculeBuilder, TheBuildMakesWhatThePlainProgramMakesUndoStepsAside) {
  for (const MoleculeCase& molecule : kMolecules) {
    SCOPED_TRACE(molecule.name);
    const BuildResult result = plan_build(graph_of(molecule.atoms, molecule.bonds));
    ASSERT_TRUE(result.plan.has_value());
    const std::string keys = result.plan->keys();
    const auto store = run_build_keys(keys);
    ASSERT_TRUE(store.has_value());

    KeyScript script = parse_key_script("4" + keys);
    ASSERT_EQ(script.error, "");
    ScriptBackend backend(std::move(script.keys));
    Files files;
    Services services(backend, files);
    Program program(services);
    ASSERT_FALSE(start_program(program).has_value());
    const MoleculeStore empty = program.store;
    run_command_loop(program);
    EXPECT_TRUE(program.store == *store);
    EXPECT_EQ(program.history.undo_steps(), result.plan->steps.size());
    while (program.history.undo_steps() > 0) undo_last_step(program);
    EXPECT_EQ(content_fingerprint(program.store), content_fingerprint(empty));
  }
}

TEST(MoleculeBuilder, TheModelsShapes) {
  struct ShapeCase {
    const char* name;
    std::vector<std::string> atoms;
    std::vector<Bond> bonds;
    double angle;  // at atom 1 between atoms 2 and 3
  };
  const std::vector<ShapeCase> cases = {
      {"water from sp_5", {"O", "H", "H"}, {{1, 2, 1}, {1, 3, 1}}, 108.0},
      {"methane", {"C", "H", "H", "H", "H"}, {{1, 2, 1}, {1, 3, 1}, {1, 4, 1}, {1, 5, 1}}, 109.5},
      {"carbon dioxide", {"C", "O", "O"}, {{1, 2, 2}, {1, 3, 2}}, 180.0},
      {"ethylene",
       {"C", "H", "H", "C", "H", "H"},
       {{1, 4, 2}, {1, 2, 1}, {1, 3, 1}, {4, 5, 1}, {4, 6, 1}},
       120.0},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    const MoleculeStore store = built(graph_of(c.atoms, c.bonds));
    const auto centre = place_of(store, 1), a = place_of(store, 2), b = place_of(store, 3);
    ASSERT_TRUE(centre && a && b);
    EXPECT_NEAR(angle_deg(*a, *centre, *b), c.angle, 1.0);
  }
}

// The hypervalent teaching molecules that general tools get wrong.
TEST(MoleculeBuilder, HypervalentShapes) {
  const auto star = [](const std::string& centre, const std::string& arm, int arms) {
    std::vector<std::string> atoms{centre};
    std::vector<Bond> bonds;
    for (int k = 0; k < arms; ++k) {
      atoms.push_back(arm);
      bonds.push_back({1, k + 2, 1});
    }
    return graph_of(atoms, bonds);
  };
  // The angles at the centre between every pair of arms, sorted, rounded.
  const auto angles = [](const MoleculeStore& store, int arms) {
    std::vector<int> out;
    const Location centre = *place_of(store, 1);
    for (int i = 2; i <= arms + 1; ++i)
      for (int j = i + 1; j <= arms + 1; ++j)
        out.push_back(static_cast<int>(
            std::lround(angle_deg(*place_of(store, i), centre, *place_of(store, j)))));
    std::sort(out.begin(), out.end());
    return out;
  };
  {
    SCOPED_TRACE("SF6 octahedral");
    const std::vector<int> got = angles(built(star("S", "F", 6)), 6);
    std::vector<int> octahedron(12, 90);
    octahedron.insert(octahedron.end(), 3, 180);
    EXPECT_EQ(got, octahedron);
  }
  {
    SCOPED_TRACE("XeF4 square planar");
    const std::vector<int> got = angles(built(star("Xe", "F", 4)), 4);
    EXPECT_EQ(got, (std::vector<int>{90, 90, 90, 90, 180, 180}));
  }
  {
    SCOPED_TRACE("PCl5 trigonal bipyramid");
    const std::vector<int> got = angles(built(star("P", "Cl", 5)), 5);
    EXPECT_EQ(got, (std::vector<int>{90, 90, 90, 90, 90, 90, 120, 120, 120, 180}));
  }
}

TEST(MoleculeBuilder, WhatTheModelCannotMakeIsNamed) {
  struct RefusalCase {
    const char* name;
    MolecularGraph graph;
    std::size_t atom;
    const char* says;  // a piece of the reason
  };
  MolecularGraph curium = graph_of({"Cm"}, {});
  MolecularGraph many;
  many.atoms.resize(kMostBuiltAtoms + 1, GraphAtom{"H", 0, std::nullopt});
  const std::vector<RefusalCase> cases = {
      {"no atoms", {}, 0, "no atoms"},
      {"an element the tables lack", curium, 1, "no element Cm"},
      {"a radical", graph_of({"C", "H", "H", "H"}, {{1, 2, 1}, {1, 3, 1}, {1, 4, 1}}), 1,
       "radical"},
      {"a charge with no ion row", graph_of({"Na+9"}, {}), 1, "no sodium ion of charge +9"},
      {"a single atom", graph_of({"He"}, {}), 1, "a single atom gets no place"},
      {"a mixture",
       graph_of({"O", "H", "H", "O", "H", "H"}, {{1, 2, 1}, {1, 3, 1}, {4, 5, 1}, {4, 6, 1}}), 0,
       "mixture"},
      {"too many atoms", many, 0, "at most"},
      // A nitro group, written with a pentavalent nitrogen or charge-separated,
      // is built as N+ and O-, ions the tables lack.
      {"nitromethane, N(=O)=O",
       graph_of({"C", "N", "O", "O", "H", "H", "H"},
                {{1, 2, 1}, {2, 3, 2}, {2, 4, 2}, {1, 5, 1}, {1, 6, 1}, {1, 7, 1}}),
       2, "no nitrogen ion of charge +1"},
      {"nitromethane, [N+](=O)[O-]",
       graph_of({"C", "N+", "O", "O-", "H", "H", "H"},
                {{1, 2, 1}, {2, 3, 2}, {2, 4, 1}, {1, 5, 1}, {1, 6, 1}, {1, 7, 1}}),
       2, "no nitrogen ion of charge +1"},
      {"nitric acid, HON(=O)=O",
       graph_of({"H", "O", "N", "O", "O"}, {{1, 2, 1}, {2, 3, 1}, {3, 4, 2}, {3, 5, 2}}), 3,
       "no nitrogen ion of charge +1"},
      // Five bonds' worth on a nitrogen without an oxygen to take the charge
      // stays as it is read.
      {"a pentavalent nitrogen without oxygen",
       graph_of({"N", "C", "C", "H", "H", "H", "H", "H"},
                {{1, 2, 2}, {1, 3, 2}, {1, 4, 1}, {2, 5, 1}, {2, 6, 1}, {3, 7, 1}, {3, 8, 1}}),
       1, "no row of the nitrogen hybrid table"},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    const BuildResult result = plan_build(c.graph);
    ASSERT_FALSE(result.plan.has_value());
    EXPECT_NE(result.refusal.text().find(c.says), std::string::npos) << result.refusal.text();
    EXPECT_EQ(result.refusal.atom, c.atom) << result.refusal.text();
  }
}

}  // namespace
}  // namespace orbiteka
