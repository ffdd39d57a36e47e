// The molfile reader of the front ends without a chemistry library: a table
// of small molfiles, each with the atoms, charges, places and bonds it must
// give, or the line of its refusal.
#include "exchange/molfile_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chemistry/molecule_builder.h"

namespace orbiteka {
namespace {

// Water as a 2-D drawing program writes it, hydrogens listed.
constexpr const char* kWater = R"(water
  -OCL-   01042712002D

  3  2  0  0  0  0  0  0  0  0999 V2000
    0.0000    0.0000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0
    0.8660    0.5000    0.0000 H   0  0  0  0  0  0  0  0  0  0  0  0
   -0.8660    0.5000    0.0000 H   0  0  0  0  0  0  0  0  0  0  0  0
  1  2  1  0  0  0  0
  1  3  1  0  0  0  0
M  END
)";

// Ethylene in 3-D, with a wedge on a CH2's hydrogen (a drawing's habit, no
// stereo) and the file's records as an SD file ends them.
constexpr const char* kEthylene3d = R"(
     RDKit          3D

  6  5  0  0  0  0  0  0  0  0999 V2000
   -0.6650    0.0000    0.0000 C   0  0
    0.6650    0.0000    0.0000 C   0  0
   -1.2300    0.9200    0.0000 H   0  0
   -1.2300   -0.9200    0.0000 H   0  0
    1.2300    0.9200    0.0000 H   0  0
    1.2300   -0.9200    0.0000 H   0  0
  1  2  2  0
  1  3  1  1
  1  4  1  0
  2  5  1  0
  2  6  1  0
M  END
> <NAME>
ethylene

$$$$
)";

// A carbon with four different neighbours, one of them wedged.
constexpr const char* kChiral = R"(CHFClBr


  5  4  0  0  0  0  0  0  0  0999 V2000
    0.0000    0.0000    0.0000 C   0  0
    0.0000    1.0000    0.0000 H   0  0
    1.0000    0.0000    0.0000 F   0  0
   -1.0000    0.0000    0.0000 Cl  0  0
    0.0000   -1.0000    0.0000 Br  0  0
  1  2  1  1
  1  3  1  0
  1  4  1  0
  1  5  1  6
M  END
)";

// Ammonium with its charge in the atom block (code 3: +1), and hydroxide
// with its charge on an "M  CHG" line, which outweighs the atom block's.
constexpr const char* kAmmonium = R"(ammonium


  5  4  0  0  0  0  0  0  0  0999 V2000
    0.0000    0.0000    0.0000 N   0  3
    1.0000    0.0000    0.0000 H   0  0
   -1.0000    0.0000    0.0000 H   0  0
    0.0000    1.0000    0.0000 H   0  0
    0.0000   -1.0000    0.0000 H   0  0
  1  2  1  0
  1  3  1  0
  1  4  1  0
  1  5  1  0
M  END
)";
constexpr const char* kHydroxide =
    "hydroxide\r\n\r\n\r\n"
    "  2  1  0  0  0  0  0  0  0  0999 V2000\r\n"
    "    0.0000    0.0000    0.0000 O   0  3  0  0\r\n"
    "    0.9600    0.0000    0.0000 H   0  0  0  0\r\n"
    "  1  2  1  0\r\n"
    "M  CHG  1   1  -1\r\n"
    "M  END\r\n";

// Hydrogen cyanide: a triple bond, atoms given in the bond the other way
// round.
constexpr const char* kHcn = R"(HCN


  3  2  0  0  0  0  0  0  0  0999 V2000
    0.0000    0.0000    0.0000 C   0  0
    1.1500    0.0000    0.0000 N   0  0
   -1.0700    0.0000    0.0000 H   0  0
  2  1  3  0
  1  3  1  0
M  END
)";

struct Case {
  const char* name;
  std::string text;
  std::string title;
  // The atoms' elements, each with its charge where it has one: "N+1 H".
  std::string atoms;
  bool placed;  // every atom has its place, or none has
  std::vector<GraphBond> bonds;
  std::size_t warnings;
};

// The atoms of the graph as a case writes them.
std::string atoms_of(const MolecularGraph& graph) {
  std::string out;
  for (const GraphAtom& atom : graph.atoms) {
    if (!out.empty()) out += ' ';
    out += atom.element;
    if (atom.charge != 0) out += (atom.charge > 0 ? "+" : "") + std::to_string(atom.charge);
  }
  return out;
}

TEST(MolfileReader, ReadsAtomsChargesPlacesAndBonds) {
  const std::vector<Case> cases = {
      {"water, 2-D: no places", kWater, "water", "O H H", false, {{0, 1, 1}, {0, 2, 1}}, 0},
      {"ethylene, 3-D, a wedge that marks no stereo",
       kEthylene3d,
       "",
       "C C H H H H",
       true,
       {{0, 1, 2}, {0, 2, 1}, {0, 3, 1}, {1, 4, 1}, {1, 5, 1}},
       0},
      {"CHFClBr, a wedge at its stereo centre",
       kChiral,
       "CHFClBr",
       "C H F Cl Br",
       false,
       {{0, 1, 1}, {0, 2, 1}, {0, 3, 1}, {0, 4, 1}},
       1},
      {"ammonium, charge in the atom block",
       kAmmonium,
       "ammonium",
       "N+1 H H H H",
       false,
       {{0, 1, 1}, {0, 2, 1}, {0, 3, 1}, {0, 4, 1}},
       0},
      {"hydroxide, M  CHG over the block, CR LF",
       kHydroxide,
       "hydroxide",
       "O-1 H",
       false,
       {{0, 1, 1}},
       0},
      {"HCN, a triple bond", kHcn, "HCN", "C N H", false, {{1, 0, 3}, {0, 2, 1}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ImportedMolecule read = read_molfile(c.text);
    ASSERT_TRUE(read.graph) << read.why;
    EXPECT_EQ(read.title, c.title);
    EXPECT_EQ(read.warnings.size(), c.warnings);
    const MolecularGraph& graph = *read.graph;
    EXPECT_EQ(atoms_of(graph), c.atoms);
    for (const GraphAtom& atom : graph.atoms)
      EXPECT_EQ(atom.position_angstrom.has_value(), c.placed);
    ASSERT_EQ(graph.bonds.size(), c.bonds.size());
    for (std::size_t k = 0; k < c.bonds.size(); ++k) {
      SCOPED_TRACE("bond " + std::to_string(k + 1));
      EXPECT_EQ(graph.bonds[k].first, c.bonds[k].first);
      EXPECT_EQ(graph.bonds[k].second, c.bonds[k].second);
      EXPECT_EQ(graph.bonds[k].order, c.bonds[k].order);
    }
  }
  // The places of a 3-D file are the file's.
  const ImportedMolecule ethylene = read_molfile(kEthylene3d);
  ASSERT_TRUE(ethylene.graph);
  const auto& h = *ethylene.graph->atoms[4].position_angstrom;
  EXPECT_DOUBLE_EQ(h[0], 1.23);
  EXPECT_DOUBLE_EQ(h[1], 0.92);
  EXPECT_DOUBLE_EQ(h[2], 0.0);
}

// A line of water's file (or of another text) replaced, by its number from 1.
std::string water_with(std::size_t line, const std::string& text,
                       const std::string& water = kWater) {
  std::string out;
  std::size_t n = 1;
  std::size_t start = 0;
  while (start < water.size()) {
    const std::size_t end = water.find('\n', start);
    out += n == line ? text : water.substr(start, end - start);
    out += '\n';
    start = end + 1;
    ++n;
  }
  return out;
}

TEST(MolfileReader, RefusesWhatTheModelCannotTakeNamingTheLine) {
  const struct {
    const char* name;
    std::string text;
    std::string why;
  } cases[] = {
      {"empty", " \n\n", "the file is empty"},
      {"too short", "x\n\n", "the file ends before its counts line (line 4)"},
      {"V3000", "x\n\n\n  0  0  0     0  0            999 V3000\nM  V30 BEGIN CTAB\n",
       "line 4: a V3000 molfile; the page reads V2000 molfiles"},
      {"no counts", water_with(4, "three atoms"), "line 4 is no counts line of a molfile"},
      {"no atoms", water_with(4, "  0  0  0  0  0  0  0  0  0  0999 V2000"),
       "line 4: the molecule has no atoms"},
      {"cut short", water_with(4, "  3  4  0  0  0  0  0  0  0  0999 V2000"),
       "the file ends at line 10 before its 3 atoms and 4 bonds"},
      {"aromatic bond", water_with(8, "  1  2  4  0  0  0  0"),
       "line 8: bond 1 is aromatic; give the ring as single and double bonds"},
      {"query bond", water_with(9, "  1  3  8  0  0  0  0"),
       "line 9: bond 2 is a query bond (type 8), not a bond of a molecule"},
      {"bond to no atom", water_with(9, "  1  7  1  0  0  0  0"),
       "line 9: bond 2 joins no two atoms of the molecule"},
      {"atom line broken", water_with(6, "    0.8660    x.5000    0.0000 H   0  0"),
       "line 6 is no atom line of a molfile"},
      {"isotope in the block", water_with(6, "    0.8660    0.5000    0.0000 H   1  0"),
       "line 6: atom 2 (H) is an isotope: the model has none"},
      {"radical in the block", water_with(5, "    0.0000    0.0000    0.0000 O   0  4"),
       "line 5: atom 1 (O) is a radical: the model has none"},
      {"isotope line", water_with(10, "M  ISO  1   2   2\nM  END"),
       "line 10: atom 2 (H) is an isotope: the model has none"},
      {"radical line", water_with(10, "M  RAD  1   1   2\nM  END"),
       "line 10: atom 1 (O) is a radical: the model has none"},
      {"charge on no atom", water_with(10, "M  CHG  1   9   1\nM  END"),
       "line 10: there is no atom 9"},
      {"3-D atoms on top of each other",
       water_with(7, "    0.8660    0.5500    0.0000 H   0  0",
                  water_with(2, "  -OCL-   01042712003D")),
       "atoms 2 and 3 lie on top of each other (lines 6 and 7)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ImportedMolecule read = read_molfile(c.text);
    EXPECT_FALSE(read.graph);
    EXPECT_EQ(read.why, c.why);
  }
  // The same places apart (water's own, in 3-D) read.
  const ImportedMolecule apart = read_molfile(water_with(2, "  -OCL-   01042712003D"));
  ASSERT_TRUE(apart.graph) << apart.why;
  EXPECT_TRUE(apart.graph->atoms[2].position_angstrom);
}

// What the reader gives, the builder builds: the keys of a molfile's water
// are those of the same graph given by hand.
TEST(MolfileReader, WaterReadIsBuiltAsTheGraphIs) {
  const ImportedMolecule read = read_molfile(kWater);
  ASSERT_TRUE(read.graph);
  MolecularGraph by_hand;
  by_hand.atoms = {{"O", 0, std::nullopt}, {"H", 0, std::nullopt}, {"H", 0, std::nullopt}};
  by_hand.bonds = {{0, 1, 1}, {0, 2, 1}};
  const BuildResult from_file = plan_build(*read.graph);
  const BuildResult given = plan_build(by_hand);
  ASSERT_TRUE(from_file.plan) << from_file.refusal.text();
  ASSERT_TRUE(given.plan);
  EXPECT_EQ(from_file.plan->keys(), given.plan->keys());
}

}  // namespace
}  // namespace orbiteka
