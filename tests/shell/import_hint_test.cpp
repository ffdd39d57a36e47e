// The hint key after an import: the next step towards the imported molecule
// whatever order the student enters the atoms in and whichever orbitals of
// the planned kind the bonds take, as the exercise hint matches them; where
// the student types the builder's own keys, the steps it names are those.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chemistry/molecule_builder.h"
#include "tests/shell/script_run.h"

namespace orbiteka::testing {
namespace {

MolecularGraph graph_of(const std::vector<const char*>& elements,
                        const std::vector<GraphBond>& bonds) {
  MolecularGraph graph;
  for (const char* element : elements) graph.atoms.push_back(GraphAtom{element, 0, std::nullopt});
  graph.bonds = bonds;
  return graph;
}

// Ethylene and acetic acid, atoms as the builder numbers them.
const MolecularGraph kEthylene = graph_of({"C", "C", "H", "H", "H", "H"},
                                          {{0, 1, 2}, {0, 2, 1}, {0, 3, 1}, {1, 4, 1}, {1, 5, 1}});
const MolecularGraph kAceticAcid =
    graph_of({"C", "C", "O", "O", "H", "H", "H", "H"},
             {{0, 1, 1}, {1, 2, 2}, {1, 3, 1}, {0, 4, 1}, {0, 5, 1}, {0, 6, 1}, {3, 7, 1}});

class ImportHint : public ScriptRun {
 protected:
  // F R of the one importable file of the folder reads `graph`.
  void importing(const MolecularGraph& graph) {
    write_file("MOL.smi", "");
    m_import_reader = [graph](const std::string&) {
      ImportedMolecule read;
      read.graph = graph;
      read.title = "MOL";
      return read;
    };
  }
};

const std::string kEthyleneAtoms = "ac<cr>c<cr>h<cr>h<cr>h<cr>h<cr><cr>";
const std::string kEthyleneSp2 = kEthyleneAtoms + "h1<cr>7<cr>h2<cr>7<cr>";
// Ethylene's atoms otherwise: the carbons are atoms 2 and 4.
const std::string kEthyleneOtherwise = "ah<cr>c<cr>h<cr>c<cr>h<cr>h<cr><cr>";
// Acetic acid's atoms otherwise: O, C, O, C, then the hydrogens.
const std::string kAcidOtherwise = "ao<cr>c<cr>o<cr>c<cr>h<cr>h<cr>h<cr>h<cr><cr>";

// Partial molecules after the import and C, and the hint ? then gives.
TEST_F(ImportHint, NamesTheNextStepOfPartialMolecules) {
  struct Case {
    const char* name;
    const MolecularGraph* molecule;
    std::string keys;  // after F R and C, before ?
    const char* hint;
  };
  const std::vector<Case> cases = {
      // The builder's own order: the steps as the plan has them.
      {"ethylene, no atoms", &kEthylene, "",
       "next: the atoms: A, then C, C, H, H, H, H, each with Enter, and Enter once more"},
      {"ethylene, some atoms", &kEthylene, "ac<cr>c<cr><cr>",
       "next: more atoms: A, then H, H, H, H, each with Enter, and Enter once more"},
      {"ethylene, the atoms", &kEthylene, kEthyleneAtoms,
       "next: hybridize atom 1 with row 7, sp2 (H)"},
      {"ethylene, the hybrids", &kEthylene, kEthyleneSp2,
       "next: a sigma bond between atoms 1 and 2, sp2^ with sp2^ (B)"},
      // The carbons joined through other lobes (candidate 11: sp2' with
      // sp2'): that bond is made, and the next goes on.
      {"ethylene, other lobes", &kEthylene, kEthyleneSp2 + "b1<cr>2<cr><cr>11<cr>",
       "next: a sigma bond between atoms 1 and 3, sp2` with 1s (B)"},
      // The planned sp2' of carbon 1 went to carbon 2: a free lobe of its
      // kind instead.
      {"ethylene, a planned lobe taken", &kEthylene,
       kEthyleneSp2 + "b1<cr>2<cr><cr>11<cr>b1<cr>3<cr><cr>1<cr>",
       "next: a sigma bond between atoms 1 and 4, sp2` with 1s (B)"},
      {"ethylene, atoms in another order", &kEthylene, kEthyleneOtherwise,
       "next: hybridize atom 4 with row 7, sp2 (H)"},
      {"ethylene, the carbons joined in another order", &kEthylene,
       kEthyleneOtherwise + "h2<cr>7<cr>h4<cr>7<cr>b2<cr>4<cr><cr>1<cr>",
       "next: a sigma bond between atoms 4 and 1, sp2` with 1s (B)"},
      {"ethylene, a hybrid it does not have", &kEthylene, kEthyleneAtoms + "h1<cr>5<cr>",
       "Atom 1 (carbon) has sp3 lobes, unlike the import's: Ctrl-Z undoes steps"},
      {"ethylene, every step in another order", &kEthylene,
       kEthyleneOtherwise + "h2<cr>7<cr>h4<cr>7<cr>b2<cr>4<cr><cr>11<cr>b2<cr>1<cr><cr>1<cr>"
                            "b2<cr>3<cr><cr>1<cr>b4<cr>5<cr><cr>1<cr>b4<cr>6<cr><cr>1<cr>"
                            "b2<cr>4<cr><cr>1<cr>",
       "The molecule is complete: every step is made"},
      {"acetic acid, the atoms in another order", &kAceticAcid, kAcidOtherwise,
       "next: hybridize atom 4 with row 5, sp3 (H)"},
      // Carbon 4 made sp2: it stands for the carboxyl carbon now, and the
      // methyl carbon is atom 2.
      {"acetic acid, the carboxyl carbon first", &kAceticAcid, kAcidOtherwise + "h4<cr>7<cr>",
       "next: hybridize atom 2 with row 5, sp3 (H)"},
      {"acetic acid, the carbons joined", &kAceticAcid,
       kAcidOtherwise + "h4<cr>5<cr>h2<cr>7<cr>h1<cr>1<cr>b2<cr>4<cr><cr>1<cr>",
       "next: a sigma bond between atoms 2 and 3, sp2` with 2p(y) (B)"},
      // Either oxygen may take the hydroxyl's sp_5 lobes.
      {"acetic acid, the other oxygen hybridized", &kAceticAcid,
       kAcidOtherwise + "h4<cr>5<cr>h2<cr>7<cr>h3<cr>1<cr>b2<cr>4<cr><cr>1<cr>",
       "next: a sigma bond between atoms 2 and 1, sp2` with 2p(y) (B)"},
      {"acetic acid, an oxygen too many", &kAceticAcid, kAcidOtherwise + "ao<cr><cr>",
       "More oxygen atoms here than the import has: Ctrl-Z undoes steps"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    importing(*c.molecule);
    run("3fr<cr>c" + c.keys + "?");
    ASSERT_FALSE(m_notices.empty());
    EXPECT_EQ(m_notices.back(), c.hint);
    EXPECT_LE(m_notices.back().size(), 80u);
  }
}

// A student who types the builder's own keys hears the builder's own steps,
// one after the other, in its numbers and orbitals, also where the chain's
// atoms could be matched the other way round.
TEST_F(ImportHint, FollowingThePlanNamesItsSteps) {
  // Hexane: the carbons in a row, then each one's hydrogens.
  MolecularGraph hexane = graph_of({"C", "C", "C", "C", "C", "C"}, {});
  for (std::size_t c = 0; c < 6; ++c) {
    if (c > 0) hexane.bonds.push_back({c - 1, c, 1});
    for (int h = c == 0 || c == 5 ? 3 : 2; h > 0; --h) {
      hexane.bonds.push_back({c, hexane.atoms.size(), 1});
      hexane.atoms.push_back(GraphAtom{"H", 0, std::nullopt});
    }
  }
  for (const MolecularGraph* molecule :
       std::vector<const MolecularGraph*>{&kEthylene, &kAceticAcid, &hexane}) {
    const BuildResult built = plan_build(*molecule);
    ASSERT_TRUE(built.plan) << built.refusal.text();
    const std::vector<BuildStep>& steps = built.plan->steps;
    importing(*molecule);
    std::string typed;
    for (std::size_t k = 0; k < steps.size(); ++k) {
      typed += steps[k].keys;
      const std::string want =
          k + 1 < steps.size()
              ? step_hint_line(steps[k + 1], molecule->atoms[steps[k + 1].atom - 1].element)
              : "The molecule is complete: every step is made";
      SCOPED_TRACE(typed);
      run("3fr<cr>c" + typed + "?");
      ASSERT_FALSE(m_notices.empty());
      EXPECT_EQ(m_notices.back(), want);
    }
  }
}

// At the candidate prompt after an import the hint names the candidate of
// the import's bond between the two atoms, in the student's numbers and
// orbitals.
TEST_F(ImportHint, NamesTheCandidateInTheStudentsNumbers) {
  struct Case {
    const char* name;
    std::string keys;  // after F R and C, up to the candidate prompt
    const char* hint;
  };
  const std::vector<Case> cases = {
      {"the plan's own order", kEthyleneSp2 + "b1<cr>2<cr><cr>",
       "Hint: candidate 1 joins sp2^ of atom 1 with sp2^ of atom 2"},
      {"a planned lobe taken",
       kEthyleneSp2 + "b1<cr>2<cr><cr>11<cr>b1<cr>3<cr><cr>1<cr>b1<cr>4<cr><cr>",
       "Hint: candidate 1 joins sp2` of atom 1 with 1s of atom 4"},
      {"atoms in another order",
       kEthyleneOtherwise + "h2<cr>7<cr>h4<cr>7<cr>b2<cr>4<cr><cr>1<cr>b2<cr>1<cr><cr>",
       "Hint: candidate 1 joins sp2` of atom 2 with 1s of atom 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    importing(kEthylene);
    run("3fr<cr>c" + c.keys);
    ASSERT_FALSE(m_notices.empty());
    EXPECT_EQ(m_notices.back(), c.hint);
  }
}

}  // namespace
}  // namespace orbiteka::testing
