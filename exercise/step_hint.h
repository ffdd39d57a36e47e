// The hint key with an exercise open, or after an import: the next step
// towards the exercise's answer (or the imported molecule), in the
// student's own atom numbers. The builder plans the answer
// with the answer's own ion and hybrid rows; the student's molecule is
// matched to the answer's atoms as graphs (element for element, keeping
// what is already bonded, hybridized and ionized, whatever the numbers),
// and the first step of the plan the molecule does not show yet is named.
// Where the molecule has gone another way, the hint says what differs and
// no more. Reads only.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "chemistry/molecule_builder.h"
#include "exercise/molecule_facts.h"
#include "store/molecule_store.h"

namespace orbiteka {

// The builder's plan of an answer, its atoms numbered from 1 in the order of
// the answer's facts; or, where the builder cannot plan it, why.
struct AnswerPlan {
  std::optional<BuildPlan> plan;
  std::string why;
};

// Plans the answer: its atoms, their charges and hybrid rows (`hybrid_rows`
// gives each atom's row, 0 for none; when it does not hold a row for every
// atom, the hybrid names of the facts choose the rows) and its bonds, the
// ions joined as the builder joins them. An answer of one atom is planned as
// the atom and its ion and hybrid steps.
AnswerPlan plan_answer(const MoleculeFacts& answer, const std::vector<int>& hybrid_rows);

// The hint for the molecule in the store: the next step in a line for a
// notice ("next: hybridize atom 3 with row 5, sp3 (H)"), what differs from
// the answer where the molecule has gone another way ("Atom 1 (oxygen) has
// sp_5 lobes, unlike the answer's: Ctrl-Z undoes steps"), or that every
// step is made.
std::string exercise_step_hint(const MoleculeStore& store, const MoleculeFacts& answer,
                               const AnswerPlan& plan);

// The bond the answer makes next between the two atoms (the student's
// numbers, in either order): the first atom's orbital, the second's and the
// bond mark. nullopt when the molecule has gone another way, the answer has
// no further bond between the atoms they stand for, or there is no plan.
struct IntendedBond {
  std::string orbital1, orbital2;
  Symbol mark;
};
std::optional<IntendedBond> exercise_intended_bond(const MoleculeStore& store,
                                                   const MoleculeFacts& answer,
                                                   const AnswerPlan& plan, Int16 first,
                                                   Int16 second);

// The molecule last imported, as the hint leads towards it: its facts, as
// the builder's keys made it, and the builder's plan, whose atom numbers
// are the facts' (the build enters the atoms in order).
struct ImportTarget {
  MoleculeFacts molecule;
  BuildPlan plan;
};
ImportTarget import_target(const MoleculeStore& built, BuildPlan plan);

// The hint and the candidate's hint towards the molecule imported, the same
// as an exercise's: the student's atoms are matched to the import's, so the
// atoms may come in another order and bonds may take other orbitals of the
// planned kind. Where the student follows the plan, it names the plan's
// steps as they are.
std::string import_step_hint(const MoleculeStore& store, const ImportTarget& target);
std::optional<IntendedBond> import_intended_bond(const MoleculeStore& store,
                                                 const ImportTarget& target, Int16 first,
                                                 Int16 second);

}  // namespace orbiteka
