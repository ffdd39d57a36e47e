/*
 * Checks the reference table and compare_with_reference, which looks up a model by its atoms and
 * bonds and sets the model's measures beside the reference values. Example files are loaded into a
 * store and reduced to facts, and reference_line turns the comparison into a text that must match
 * exactly. A structure that is not in the table must give no comparison.
 */
#include "exercise/reference_geometry.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/base/files.h"
#include "store/molecule_file.h"

namespace orbiteka {
namespace {

MoleculeFacts example(const std::string& name) {
  Files files;
  MoleculeStore store;
  insert_startup_records(store);
  EXPECT_TRUE(load_molecule(files, std::string(ORBITEKA_SOURCE_DIR) + "/molecules/" + name, store));
  return facts_of(store);
}

TEST(ReferenceGeometry, TheTableNamesTwentyFiveMoleculesAndASourceForEachRow) {
  std::set<std::string_view> molecules;
  for (const ReferenceRow& row : reference_table()) {
    SCOPED_TRACE(std::string(row.molecule));
    EXPECT_FALSE(row.source.empty());
    EXPECT_FALSE(row.measures.empty());
    // A molecule may fill several rows; the set counts it once towards the 25.
    molecules.insert(row.molecule);
  }
  EXPECT_GE(molecules.size(), 25u);
  EXPECT_EQ(most_reference_atoms(), 12u);  // benzene
}

// The example molecules the program builds, beside the real ones.
TEST(ReferenceGeometry, TheRealValuesStandBesideTheModels) {
  struct Case {
    const char* file;
    const char* line;
  };
  const Case cases[] = {
      {"WATER.DAT",
       "H-O-H 90.0 degrees here, 104.5 in water; O-H 1.075 angstrom here, 0.958 (experiment)"},
      {"AMMONIA.DAT",
       "H-N-H 109.4 degrees here, 106.7 in ammonia; N-H 1.075 angstrom here, 1.012 (experiment)"},
      {"METHANE.DAT",
       "H-C-H 109.5 degrees here, 109.5 in methane; C-H 1.066 angstrom here, 1.087 (experiment)"},
      {"ETHYLENE.DAT",
       "C-C-H 120.0 degrees here, 121.7 in ethylene; H-C-H 120.0 degrees here, 116.6; C-C 1.286 "
       "angstrom here, 1.335; C-H 1.018 angstrom here, 1.085 (G2/97 set)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const auto comparison = compare_with_reference(example(c.file));
    // ASSERT, because the comparison is dereferenced on the next line.
    ASSERT_TRUE(comparison);
    EXPECT_EQ(reference_line(*comparison), c.line);
  }
}

TEST(ReferenceGeometry, AMoleculeNotInTheTableHasNoReference) {
  MoleculeFacts chain;
  // The oxygens are placed at x = 1, 2 and 3, so the missing result comes from the table and not
  // from missing positions.
  for (Int16 n = 1; n <= 3; ++n) chain.atoms.push_back({n, "O", 0, "", 0, true, n * 1.0, 0, 0});
  chain.bonds = {{0, 1, 1, 0, false}, {1, 2, 1, 0, false}};
  EXPECT_FALSE(compare_with_reference(chain));
  // Water's atoms unbonded are not water.
  MoleculeFacts loose = example("WATER.DAT");
  loose.bonds.clear();
  EXPECT_FALSE(compare_with_reference(loose));
  // Facts without atoms match no row either.
  EXPECT_FALSE(compare_with_reference({}));
}

}  // namespace
}  // namespace orbiteka
