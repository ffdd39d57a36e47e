/*
 * Checks check_molecule, which compares a model's facts with an answer's, criterion by criterion,
 * and words the first difference as a hint. The facts come from the example files, loaded into a
 * store and reduced by facts_of, or from small molecules built by hand, which a test then alters.
 * Atom numbers must not matter, so each example is also compared with a renumbered copy of itself.
 * The remaining tests cover tolerances, a choice of criteria, very long and empty molecules, and
 * the names given to measured lengths and angles.
 */
#include "exercise/molecule_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "exercise/molecule_facts.h"
#include "platform/base/files.h"
#include "store/molecule_file.h"

namespace orbiteka {
namespace {

// check_molecule compares just the criteria it is handed, so a full comparison needs the whole of
// kCriteria as a vector.
const std::vector<Criterion> kEvery(kCriteria.begin(), kCriteria.end());

MoleculeStore read_example(const std::string& name) {
  Files files;
  MoleculeStore store;
  insert_startup_records(store);
  // EXPECT is used because ASSERT returns without a value and so cannot stand in a function that
  // returns a store. After a failed load the caller goes on with whatever the store holds.
  EXPECT_TRUE(load_molecule(files, std::string(ORBITEKA_SOURCE_DIR) + "/molecules/" + name, store))
      << name;
  return store;
}

// The store with every atom number n replaced by number(n): the molecule
// is the same, only its atoms are called otherwise.
MoleculeStore renumbered(const MoleculeStore& store, const std::function<Int16(Int16)>& number) {
  // The copy carries over the rest of the store; the three tables rewritten below are emptied and
  // refilled in their old record order, so that nothing but the numbers differs.
  MoleculeStore out = store;
  out.chemical.clear();
  out.atomlocation.clear();
  out.valencelist.clear();
  for (Chemical record : store.chemical) {
    record.atom_no = number(record.atom_no);
    // Partner 0 names no atom and has to stay 0. Sent through number, it would become a link to an
    // atom that does not exist, such as 1003 with the mapping used below when the last number is
    // 3.
    if (record.orbital.partner != 0) record.orbital.partner = number(record.orbital.partner);
    out.chemical.append_back(record);
  }
  for (AtomLocation place : store.atomlocation) {
    place.atom_no = number(place.atom_no);
    out.atomlocation.append_back(place);
  }
  for (ValenceList valence : store.valencelist) {
    valence.atom_no = number(valence.atom_no);
    out.valencelist.append_back(valence);
  }
  return out;
}

// Water with an sp3 oxygen, atoms placed at the given H-O-H angle.
MoleculeFacts water(double angle_deg = 104.5, double length = 0.96) {
  // The oxygen sits at the origin and each hydrogen lies half the angle to one side of the y axis.
  // For 104.5 degrees half is 52.25, about 0.912 radians, which puts the hydrogens at x = 0.759
  // and -0.759, y = 0.588.
  const double half = angle_deg / 2 / 57.29577951308232;
  MoleculeFacts w;
  // The values are number, element, charge, hybrid, lone pairs, whether the atom is placed, and
  // its position.
  w.atoms = {{1, "O", 0, "sp3", 2, true, 0, 0, 0},
             {2, "H", 0, "", 0, true, length * std::sin(half), length * std::cos(half), 0},
             {3, "H", 0, "", 0, true, -length * std::sin(half), length * std::cos(half), 0}};
  // A bond begins with two indices into atoms, counted from 0, not with atom numbers; then come
  // the sigma count, the pi count and the ionic flag. {0, 2, 1, 0, false} joins the oxygen to the
  // atom numbered 3.
  w.bonds = {{0, 1, 1, 0, false}, {0, 2, 1, 0, false}};
  return w;
}

// No atom here is placed, so there is nothing to measure. Geometry must still come out right when
// such an answer is compared with a model of it, as the hybrid case below expects.
MoleculeFacts ethylene() {
  MoleculeFacts e;
  e.atoms = {{1, "C", 0, "sp2", 0, false}, {2, "C", 0, "sp2", 0, false}, {3, "H", 0, "", 0, false},
             {4, "H", 0, "", 0, false},    {5, "H", 0, "", 0, false},    {6, "H", 0, "", 0, false}};
  e.bonds = {{0, 1, 1, 1, false},
             {0, 2, 1, 0, false},
             {0, 3, 1, 0, false},
             {1, 4, 1, 0, false},
             {1, 5, 1, 0, false}};
  return e;
}

// Elements are stored in capitals, while the hints are expected to write them as Na and Cl. The
// ionic bond counts neither a sigma nor a pi bond.
MoleculeFacts sodium_chloride() {
  MoleculeFacts s;
  s.atoms = {{1, "NA", 1, "", 3, false}, {2, "CL", -1, "", 4, false}};
  s.bonds = {{0, 1, 0, 0, true}};
  return s;
}

TEST(MoleculeCheck, EveryExampleMoleculeChecksAgainstItselfAndRenumbered) {
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(ORBITEKA_SOURCE_DIR) + "/molecules")) {
    if (entry.path().extension() != ".DAT") continue;
    const std::string name = entry.path().filename().string();
    SCOPED_TRACE(name);
    const MoleculeStore store = read_example(name);
    const MoleculeFacts facts = facts_of(store);
    // back() below needs at least one atom. ASSERT ends the whole test here, so the example files
    // after this one are not tried either.
    ASSERT_FALSE(facts.atoms.empty());
    const CheckResult self = check_molecule(facts, facts, kEvery);
    EXPECT_TRUE(self.passed()) << self.first_difference;
    EXPECT_EQ(self.results.size(), kCriteria.size());
    // Atom numbers reversed and moved far up: the same molecule.
    const Int16 last = facts.atoms.back().number;
    // With a last number of 3 the atoms 1, 2, 3 become 1002, 1001, 1000, so their order turns
    // round as well as their numbers.
    const MoleculeFacts reversed =
        facts_of(renumbered(store, [&](Int16 n) { return Int16(1000 + last - n); }));
    ASSERT_EQ(reversed.atoms.size(), facts.atoms.size());
    // This expects facts_of to list atoms by number and not by record order, which renumbered
    // leaves as it was.
    EXPECT_EQ(reversed.atoms.front().element, facts.atoms.back().element);
    const CheckResult turned = check_molecule(reversed, facts, kEvery);
    EXPECT_TRUE(turned.passed()) << turned.first_difference;
  }
}

TEST(MoleculeCheck, FactsOfTheExampleMolecules) {
  const MoleculeFacts w = facts_of(read_example("WATER.DAT"));
  ASSERT_EQ(w.atoms.size(), 3u);
  EXPECT_EQ(w.atoms[0].element, "O");
  EXPECT_EQ(w.atoms[0].lone_pairs, 2);  // the 2s pair and one p pair
  EXPECT_EQ(w.atoms[0].hybrid, "");
  EXPECT_EQ(w.bonds.size(), 2u);
  // Both counts are packed into one number: 10 is one sigma bond without a pi bond, and a double
  // bond would give 11.
  for (const BondFacts& b : w.bonds) EXPECT_EQ(b.sigma * 10 + b.pi, 10);

  const MoleculeFacts e = facts_of(read_example("ETHYLENE.DAT"));
  // The place of the C-C bond in the list is not relied on; it is found by the elements at its two
  // ends.
  const auto cc = std::find_if(e.bonds.begin(), e.bonds.end(), [&](const BondFacts& b) {
    return e.atoms[b.first].element == "C" && e.atoms[b.second].element == "C";
  });
  ASSERT_NE(cc, e.bonds.end());
  EXPECT_EQ(cc->sigma, 1);
  EXPECT_EQ(cc->pi, 1);
  // Only the first three characters count, so a hybrid name that goes on after sp2 passes too.
  EXPECT_EQ(e.atoms[0].hybrid.substr(0, 3), "sp2");

  const MoleculeFacts s = facts_of(read_example("NACL.DAT"));
  ASSERT_EQ(s.atoms.size(), 2u);
  EXPECT_EQ(s.atoms[0].charge, 1);
  EXPECT_EQ(s.atoms[1].charge, -1);
  ASSERT_EQ(s.bonds.size(), 1u);
  EXPECT_TRUE(s.bonds[0].ionic);
  EXPECT_EQ(s.bonds[0].sigma, 0);
}

// Each kind of difference is the one told first, and its criterion is the
// only one found wrong (or not compared, where the atoms or bonds differ).
TEST(MoleculeCheck, EachKindOfDifferenceIsTheFirstTold) {
  // Each row alters a copy of its answer with change, then expects wrong as the criterion at fault
  // and hint as the exact text.
  struct Case {
    const char* name;
    MoleculeFacts answer;
    std::function<void(MoleculeFacts&)> change;
    Criterion wrong;
    std::string hint;
  };
  const Case cases[] = {
      {"an element", water(), [](MoleculeFacts& m) { m.atoms[2].element = "F"; }, Criterion::atoms,
       "there are fewer hydrogen atoms than in the answer"},
      {"an atom too many", water(),
       [](MoleculeFacts& m) {
         m.atoms.push_back({4, "H", 0, "", 0, false});
       },
       Criterion::atoms, "there are more hydrogen atoms than in the answer"},
      {"no atoms", water(), [](MoleculeFacts& m) { m = {}; }, Criterion::atoms,
       "the molecule has no atoms yet"},
      {"a missing bond", water(), [](MoleculeFacts& m) { m.bonds.pop_back(); }, Criterion::bonds,
       "an O-H bond of the answer is missing"},
      {"a pi bond too few", ethylene(), [](MoleculeFacts& m) { m.bonds[0].pi = 0; },
       Criterion::bonds, "a C-C bond has a pi bond too few"},
      {"ionic where the answer is not", sodium_chloride(),
       [](MoleculeFacts& m) {
         // The pair now differs twice, by the lost ionic bond and by a sigma bond too many; the
         // hint has to speak of the ionic one.
         m.bonds[0].ionic = false;
         m.bonds[0].sigma = 1;
       },
       Criterion::bonds, "an Na-Cl pair is not bonded ionically where the answer's is"},
      {"a sigma bond too many", water(), [](MoleculeFacts& m) { m.bonds[1].sigma = 2; },
       Criterion::bonds, "an O-H bond has more sigma bonds than the answer's"},
      {"bonded otherwise", ethylene(),
       [](MoleculeFacts& m) {
         // Three hydrogens on one carbon, one on the other.
         m.bonds[4].first = 0;
       },
       Criterion::bonds, "the atoms are bonded in another pattern than in the answer"},
      {"a charge", sodium_chloride(), [](MoleculeFacts& m) { m.atoms[0].charge = 0; },
       Criterion::charges, "one sodium has charge 0 where the answer has another charge"},
      {"charges swapped", sodium_chloride(),
       [](MoleculeFacts& m) {
         // The lone pairs move along with the elements, 3 with sodium and 4 with chlorine, so that
         // criterion stays right. What is left is chlorine with +1 and sodium with -1.
         m.atoms[0].element = "CL";
         m.atoms[1].element = "NA";
         std::swap(m.atoms[0].lone_pairs, m.atoms[1].lone_pairs);
       },
       Criterion::charges, "one chlorine has charge +1 where the answer has another charge"},
      {"a hybrid", ethylene(), [](MoleculeFacts& m) { m.atoms[1].hybrid = "sp3"; },
       Criterion::hybrids, "one carbon has sp3 lobes where the answer has another hybrid"},
      {"no hybrid", water(), [](MoleculeFacts& m) { m.atoms[0].hybrid = ""; }, Criterion::hybrids,
       "one oxygen has no hybrid lobes where the answer has a hybrid"},
      {"a lone pair", water(), [](MoleculeFacts& m) { m.atoms[0].lone_pairs = 1; },
       Criterion::lone_pairs,
       "one oxygen has 1 free electron pair where the answer has another number"},
      {"an angle", water(), [](MoleculeFacts& m) { m = water(90); }, Criterion::geometry,
       "one H-O-H angle is 90.0 degrees, more than 2 degrees from the answer's"},
      {"a length", water(), [](MoleculeFacts& m) { m = water(104.5, 1.1); }, Criterion::geometry,
       "one O-H bond is 1.100 angstrom long, more than 0.02 angstrom from the answer's"},
      {"an atom without a place", water(), [](MoleculeFacts& m) { m.atoms[2].placed = false; },
       Criterion::geometry,
       "some atoms have no place, so not every bond length and angle can be measured"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MoleculeFacts model = c.answer;
    c.change(model);
    const CheckResult result = check_molecule(model, c.answer, kEvery);
    EXPECT_FALSE(result.passed());
    EXPECT_EQ(result.first_difference, c.hint);
    for (const CriterionResult& r : result.results) {
      SCOPED_TRACE(std::string(criterion_name(r.criterion)));
      // The branches rely on the order of the Criterion values, with atoms and bonds first. If
      // bonds are wrong, atoms must be right and the later criteria merely not wrong; if charges
      // are wrong, all the others must be right.
      if (r.criterion == c.wrong)
        EXPECT_EQ(r.verdict, Verdict::wrong);
      else if (r.criterion < c.wrong || c.wrong > Criterion::bonds)
        EXPECT_EQ(r.verdict, Verdict::right);
      else
        EXPECT_NE(r.verdict, Verdict::wrong);
    }
  }
}

TEST(MoleculeCheck, WithinTheToleranceIsRightAndTheToleranceIsTheExercises) {
  // 105.9 is 1.4 degrees from 104.5 and 0.975 is 0.015 from 0.96, both inside the default 2
  // degrees and 0.02 angstrom. The next line is 2.1 degrees off and fails.
  EXPECT_TRUE(check_molecule(water(105.9, 0.975), water(), kEvery).passed());
  EXPECT_FALSE(check_molecule(water(106.6), water(), kEvery).passed());
  // Degrees come first, then angstrom. 95 is 9.5 degrees off and 1.1 is 0.14 off, so both fit; 90
  // is 14.5 off and does not, and its hint must name 10 instead of the default 2.
  const Tolerance loose{10, 0.2};
  EXPECT_TRUE(check_molecule(water(95, 1.1), water(), kEvery, loose).passed());
  const CheckResult told = check_molecule(water(90), water(), kEvery, loose);
  EXPECT_EQ(told.first_difference,
            "one H-O-H angle is 90.0 degrees, more than 10 degrees from the answer's");
}

TEST(MoleculeCheck, OnlyTheCriteriaAskedForAreComparedAndTold) {
  MoleculeFacts model = water(90);
  // The model is now wrong in its angle and in its hybrid. Each call below must pass over whatever
  // it was not asked about.
  model.atoms[0].hybrid = "";
  const CheckResult bonds_only =
      check_molecule(model, water(), {Criterion::atoms, Criterion::bonds});
  EXPECT_TRUE(bonds_only.passed());
  EXPECT_EQ(bonds_only.results.size(), 2u);
  const CheckResult geometry = check_molecule(model, water(), {Criterion::geometry});
  EXPECT_EQ(geometry.first_difference,
            "one H-O-H angle is 90.0 degrees, more than 2 degrees from the answer's");
  EXPECT_FALSE(geometry.verdict_of(Criterion::hybrids).has_value());
  // Other atoms than the answer's are told though atoms are no criterion.
  MoleculeFacts fluoride = water();
  fluoride.atoms[1].element = "F";
  const CheckResult other_atoms = check_molecule(fluoride, water(), {Criterion::geometry});
  EXPECT_EQ(other_atoms.verdict_of(Criterion::geometry), Verdict::not_compared);
  EXPECT_EQ(other_atoms.first_difference, "there are fewer hydrogen atoms than in the answer");
}

// A hybrid on the wrong atom of a chain: every element has its hybrids,
// but not where the answer has them.
TEST(MoleculeCheck, PropertiesOnOtherAtomsThanTheAnswersAreWrong) {
  // H-C-C-O chain pieces: C1 sp3 next to H, C2 sp2 next to O.
  MoleculeFacts answer;
  answer.atoms = {{1, "H", 0, "", 0, false},
                  {2, "C", 0, "sp3", 0, false},
                  {3, "C", 0, "sp2", 0, false},
                  {4, "O", 0, "", 2, false}};
  answer.bonds = {{0, 1, 1, 0, false}, {1, 2, 1, 0, false}, {2, 3, 1, 0, false}};
  MoleculeFacts model = answer;
  // One sp3 and one sp2 carbon remain, so counts by element agree. The hydrogen at one end and the
  // oxygen at the other settle which carbon is which, so no other matching of the atoms can hide
  // the swap.
  std::swap(model.atoms[1].hybrid, model.atoms[2].hybrid);
  const CheckResult result = check_molecule(model, answer, kEvery);
  EXPECT_EQ(result.verdict_of(Criterion::hybrids), Verdict::wrong);
  EXPECT_EQ(result.first_difference, "the hybrids are on other atoms than in the answer");
}

TEST(MoleculeCheck, LargeAndEmptyMoleculesEndWithoutCrashing) {
  // A chain of 32,767 carbons, and the same numbered backwards.
  MoleculeFacts chain;
  // The highest Int16, so that the number i + 1 of the last atom still fits.
  const int n = 32767;
  for (int i = 0; i < n; ++i) chain.atoms.push_back({Int16(i + 1), "C", 0, "sp3", 1, false});
  for (int i = 0; i + 1 < n; ++i)
    chain.bonds.push_back({std::size_t(i), std::size_t(i + 1), 1, 0, false});
  MoleculeFacts backwards = chain;
  for (BondFacts& b : backwards.bonds) {
    // Index i becomes n - 1 - i: bond 0-1 turns into 32766-32765, and the swap puts the lower
    // index first again.
    b.first = n - 1 - b.first;
    b.second = n - 1 - b.second;
    std::swap(b.first, b.second);
  }
  const CheckResult same = check_molecule(backwards, chain, kEvery);
  // For a chain this long the check may answer too_large instead of finishing its search, but it
  // must not call a criterion wrong.
  for (const CriterionResult& r : same.results)
    EXPECT_TRUE(r.verdict == Verdict::right || r.verdict == Verdict::too_large)
        << criterion_name(r.criterion);
  // As many unbonded atoms: nothing to search, every criterion right.
  MoleculeFacts loose;
  for (int i = 0; i < n; ++i) loose.atoms.push_back({Int16(i + 1), "H", 0, "", 0, false});
  EXPECT_TRUE(check_molecule(loose, loose, kEvery).passed());

  const MoleculeFacts empty;
  const CheckResult nothing = check_molecule(empty, water(), kEvery);
  EXPECT_EQ(nothing.first_difference, "the molecule has no atoms yet");
  EXPECT_EQ(nothing.verdict_of(Criterion::bonds), Verdict::not_compared);
  // An empty model passes against an empty answer, so the hint about missing atoms is given only
  // where the answer has some.
  EXPECT_TRUE(check_molecule(empty, empty, kEvery).passed());
}

TEST(MoleculeCheck, MeasuresNameTheirElementsHydrogenLast) {
  std::map<std::string, double> seen;
  // The map keeps one value for each name, so both O-H lengths share an entry. The size is
  // asserted before the lookups, because seen[...] would add a zero for a name that is absent.
  for (const Measure& m : measures_of(water(104.5))) seen[m.name] = m.value;
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_NEAR(seen["O-H"], 0.96, 1e-9);
  EXPECT_NEAR(seen["H-O-H"], 104.5, 1e-4);
}

}  // namespace
}  // namespace orbiteka
