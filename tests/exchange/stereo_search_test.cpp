// The exports skip Open Babel's search for stereo where the structure can
// have none: the files are then those the search gives, and where the
// structure can have stereo the search runs and marks it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "exchange/babel/babel_writer.h"
#include "exchange/structure.h"

namespace orbiteka {
namespace {

StructureAtom atom(Int16 number, const char* element, double x, double y, double z) {
  return {number, element, x, y, z, 0};
}

// A carbon with four different neighbours at the corners of a tetrahedron.
Structure chiral_carbon() {
  Structure s{"chiral", {}, {}, 0};
  s.atoms = {atom(1, "C", 0, 0, 0), atom(2, "H", 0.63, 0.63, 0.63),
             atom(3, "F", -0.79, -0.79, 0.79), atom(4, "Cl", -1.02, 1.02, -1.02),
             atom(5, "Br", 1.1, -1.1, -1.1)};
  s.bonds = {{0, 1, 1}, {0, 2, 1}, {0, 3, 1}, {0, 4, 1}};
  return s;
}

// F-CH=CH-F with both fluorines on one side.
Structure cis_difluoroethylene() {
  Structure s{"cis", {}, {}, 0};
  s.atoms = {atom(1, "C", -0.67, 0, 0),    atom(2, "C", 0.67, 0, 0),
             atom(3, "F", -1.35, 1.15, 0), atom(4, "F", 1.35, 1.15, 0),
             atom(5, "H", -1.2, -0.95, 0), atom(6, "H", 1.2, -0.95, 0)};
  s.bonds = {{0, 1, 2}, {0, 2, 1}, {1, 3, 1}, {0, 4, 1}, {1, 5, 1}};
  return s;
}

// A zigzag chain of carbons, each bonded to the next only: no atom has three
// neighbours.
Structure chain(int atoms) {
  Structure s{"chain", {}, {}, 0};
  for (int i = 0; i < atoms; ++i)
    s.atoms.push_back(atom(static_cast<Int16>(i + 1), "C", 1.26 * i, (i % 2) * 0.89, 0));
  for (int i = 0; i + 1 < atoms; ++i)
    s.bonds.push_back({static_cast<std::size_t>(i), static_cast<std::size_t>(i + 1), 1});
  return s;
}

// Ethylene with its double bond but one hydrogen: a double bond of which
// one end has no other neighbour cannot be cis or trans.
Structure vinyl_fragment() {
  Structure s{"vinyl", {}, {}, 0};
  s.atoms = {atom(1, "C", -0.67, 0, 0), atom(2, "C", 0.67, 0, 0), atom(3, "H", -1.2, 0.95, 0)};
  s.bonds = {{0, 1, 2}, {0, 2, 1}};
  return s;
}

TEST(StereoSearch, FilesAreThoseTheSearchGives) {
  const struct {
    const char* name;
    Structure structure;
  } cases[] = {
      {"a stereocentre", chiral_carbon()},
      {"a cis double bond", cis_difluoroethylene()},
      {"a chain", chain(40)},
      {"a double bond with a bare end", vinyl_fragment()},
      {"one atom", chain(1)},
  };
  for (const auto& c : cases) {
    for (const char* format : {"smi", "mol", "sdf", "cml", "pdb", "xyz", "can", "inchi"}) {
      SCOPED_TRACE(std::string(c.name) + " as " + format);
      std::string why_skipped, why_searched;
      const auto skipped = structure_text(c.structure, format, why_skipped);
      const auto searched = structure_text(c.structure, format, why_searched, StereoSearch::always);
      ASSERT_TRUE(searched.has_value()) << why_searched;
      ASSERT_TRUE(skipped.has_value()) << why_skipped;
      EXPECT_EQ(*skipped, *searched);
    }
  }
}

TEST(StereoSearch, StereoIsStillMarkedWhereThereIsSome) {
  std::string why;
  const auto chiral = structure_text(chiral_carbon(), "smi", why);
  ASSERT_TRUE(chiral.has_value()) << why;
  EXPECT_NE(chiral->find('@'), std::string::npos) << *chiral;
  const auto cis = structure_text(cis_difluoroethylene(), "smi", why);
  ASSERT_TRUE(cis.has_value()) << why;
  EXPECT_NE(cis->find_first_of("/\\"), std::string::npos) << *cis;
}

// Every writer orbiteka-convert offers takes the smallest molecules: none of them ends the program
// (Open Babel's ChemDraw XML writer did on a molecule of no atom, its GROMACS
// writer on a lone hydrogen); a molecule of no atom is refused, saying so.
TEST(SmallMolecules, EveryWriterTakesThemOrSaysWhy) {
  const Structure nothing{"", {}, {}, 0};
  Structure hydrogen{"", {atom(1, "H", 0, 0, 0)}, {}, 0};
  Structure sodium_ion{"", {atom(1, "Na", 0, 0, 0)}, {}, 0};
  sodium_ion.atoms[0].charge = 1;
  for (const OutputFormat& format : output_formats()) {
    // orbiteka-convert draws png and svg itself.
    if (format.name == "png" || format.name == "svg") continue;
    SCOPED_TRACE(format.name);
    std::string why;
    EXPECT_FALSE(structure_text(nothing, format.name, why).has_value());
    EXPECT_EQ(why, "the molecule has no placed atom to write");
    for (const Structure* one : {&hydrogen, &sodium_ion}) {
      why.clear();
      const auto text = structure_text(*one, format.name, why);
      EXPECT_TRUE(text.has_value() || !why.empty());
    }
  }
  std::string why;
  const auto gro = structure_text(hydrogen, "gro", why);
  ASSERT_TRUE(gro.has_value()) << why;
  EXPECT_NE(gro->find("UNL"), std::string::npos) << *gro;
}

}  // namespace
}  // namespace orbiteka
