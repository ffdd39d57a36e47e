// The chemistry of the Bond command: the numbered list of every bond two
// atoms can form (sigma first, then pi, then ionic), and the making of the
// bond the user picks from that list.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/molecule_store.h"

namespace orbiteka {

// One bond the two atoms can form, as the listing shows it.
struct ListedCandidate {
  Int16 number = 0;
  // The candidate record as stored: its atoms, orbitals and bond mark.
  BondCandidate bond;
  // The electrons of the two orbitals; of two ions, their charges.
  Int16 electrons1 = 0, electrons2 = 0;
  // Sigma and pi candidates take part in the page pause; ionic ones do not.
  bool pauses = false;
};

// Whether atom a is joined to atom b by a sigma bond from both sides.
bool sigma_bonded(const MoleculeStore& store, Int16 a, Int16 b);

// The candidates make_candidates would list for atoms a1 and a2 under the
// bond key, numbered from 1, without touching the store; nullopt where
// make_candidates fails.
std::optional<std::vector<ListedCandidate>> list_candidates(const MoleculeStore& store, Int16 a1,
                                                            Int16 a2, std::string_view key);

// Appends a bond candidate for every pair of an orbital record of atom a1 and
// one of atom a2 that can form a bond under the bond key ("a" anti-bond, "d"
// dative, anything else one electron from each), numbered 1, 2, ... through a
// `number` counter inserted at the front. Ion records pair only with each
// other, as ionic candidates. Returns the candidates in order.
// Fails (nullopt) when no pair of records is even free on both sides (or
// both ion records); the counter then stays in the store, otherwise it is
// removed again.
std::optional<std::vector<ListedCandidate>> make_candidates(MoleculeStore& store, Int16 a1,
                                                            Int16 a2, std::string_view key);

// Makes the bond of the first candidate numbered `number`: both orbital
// records go to the front with one electron, the bond mark and each other as
// partner (the second atom's record first). Every candidate is removed
// whether or not the bond was made. Returns the candidate whose bond was made;
// nullopt when no candidate has the number or one of its orbitals is gone.
std::optional<BondCandidate> make_chosen_bond(MoleculeStore& store, Int16 number);

// Removes every bond candidate.
void remove_candidates(MoleculeStore& store);

// A bond the user points at: orbital `orbital1` of atom a1 and `orbital2` of
// atom a2, as two free orbitals drawn in the orbital view.
struct PointedOrbitals {
  Int16 atom1 = 0;
  Symbol orbital1;
  Int16 atom2 = 0;
  Symbol orbital2;
};

// How the Bond command makes the pointed bond: the bond key to type (empty
// for one electron from each, "d" for a pair given to an empty orbital), the
// candidate that joins exactly those two orbitals and its listing (for the
// page pauses before the choice). When a sigma and a pi candidate both join
// them the sigma one is taken and `pi_number` names the other.
struct PointedBond {
  std::string key;
  Int16 number = 0;
  Symbol mark;
  std::optional<Int16> pi_number;
  std::vector<ListedCandidate> listing;
};

// The candidate of the pointed orbitals, or why there is none: a short
// sentence for a notice ("2p(z) of atom 2 is already bonded", "a pi bond
// needs two p orbitals of the same axis"). Never changes the store.
struct PointedOutcome {
  std::optional<PointedBond> bond;
  std::string why_not;
};
PointedOutcome pointed_bond(const MoleculeStore& store, const PointedOrbitals& pointed);

}  // namespace orbiteka
