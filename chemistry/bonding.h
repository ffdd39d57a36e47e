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

}  // namespace orbiteka
