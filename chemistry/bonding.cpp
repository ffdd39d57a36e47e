/*
 * Lists the bonds two atoms could form and turns one chosen candidate into a bond. make_candidates
 * pairs the orbital records of both atoms, numbers each pair that passes the rules and appends it
 * to the store's bondlist. make_chosen_bond later looks a number up in that list, so it has to run
 * while the candidates are still there, and it empties the list on success and on failure alike.
 * Between the two steps the MoleculeStore carries all the state.
 */
#include "chemistry/bonding.h"

#include "chemistry/orbitals.h"
#include "store/tables.h"

namespace orbiteka {

namespace {

// The bond kinds in listing order.
enum class Kind { sigma, pi, ionic };

bool is_pair_candidate(const Orbital& o1, const Orbital& o2) {
  return (o1.mark == kFreeMark && o2.mark == kFreeMark) ||
         (o1.name == kIonRecordName && o2.name == kIonRecordName);
}

// Two p orbitals of the same direction: "2p(y)" with "3p(y)".
bool is_pi_pair(std::string_view o1, std::string_view o2) {
  // Without this check substr(2) would throw on a name shorter than two characters.
  if (o1.size() < 2 || o2.size() < 2) return false;
  return is_p_shell(o1.substr(0, 2)) && is_p_shell(o2.substr(0, 2)) && o1.substr(2) == o2.substr(2);
}

// Reads the front counter as the candidate's number and steps it on.
Int16 take_candidate_number(MoleculeStore& store) {
  // The counter is copied out before its record is removed, since front points into the list. An
  // empty list yields 0 and leaves 1 in front.
  const CandidateCounter* front = store.number.first();
  const Int16 number = front ? front->counter : Int16{0};
  store.number.remove_first();
  store.number.insert_front({static_cast<Int16>(number + 1)});
  return number;
}

}  // namespace

// Both atoms must hold a sigma record naming the other; a record on one side alone does not count.
bool sigma_bonded(const MoleculeStore& store, Int16 a, Int16 b) {
  const auto bonded_to = [&](Int16 atom, Int16 partner) {
    return store.chemical
        .find_first_of_atom(atom,
                            [&](const Chemical& r) {
                              return r.orbital.mark == kSigmaMark && r.orbital.partner == partner;
                            })
        .has_value();
  };
  return bonded_to(a, b) && bonded_to(b, a);
}

std::optional<std::vector<ListedCandidate>> make_candidates(MoleculeStore& store, Int16 a1,
                                                            Int16 a2, std::string_view key) {
  store.number.insert_front({1});
  // The records are read before any candidate is made; making candidates
  // changes no orbital record, so the lists stay as read.
  const std::vector<Chemical> first = records_of_atom(store, a1);
  const std::vector<Chemical> second = records_of_atom(store, a2);
  const bool already_sigma = sigma_bonded(store, a1, a2);

  std::vector<ListedCandidate> lines;
  bool any_pair = false;
  // Kind is the outermost loop, so numbers run through sigma, then pi, then ionic: two sigma pairs
  // and one pi pair get 1, 2 and 3.
  for (Kind kind : {Kind::sigma, Kind::pi, Kind::ionic}) {
    for (const Chemical& r1 : first) {
      for (const Chemical& r2 : second) {
        const Orbital& o1 = r1.orbital;
        const Orbital& o2 = r2.orbital;
        if (!is_pair_candidate(o1, o2)) continue;
        // Set before the later rules, so an empty result means pairs existed but none qualified,
        // while nullopt means there was no pair at all. An atom paired with itself can give the
        // empty result.
        any_pair = true;
        if (a1 == a2) continue;
        if (kind == Kind::ionic) {
          if (o1.name != kIonRecordName || o2.name != kIonRecordName) continue;
          // Charges must have opposite signs: 1 and -1 give -1 and pass, while 1 and 1, or any
          // zero charge, are skipped.
          if (o1.electrons * o2.electrons >= 0) continue;
          const Int16 number = take_candidate_number(store);
          const BondCandidate bond{number, a1, a2, kIonMark, kIonMark, kIonMark};
          store.bondlist.append_back(bond);
          lines.push_back({number, bond, o1.electrons, o2.electrons, false});
          continue;
        }
        // The ion record holds a charge, not an orbital's electrons: it takes
        // part in ionic bonds only.
        if (is_ion_record(o1.name) || is_ion_record(o2.name)) continue;
        if (!electron_pair_rule(o1.electrons, o2.electrons, key)) continue;
        if (kind == Kind::sigma && already_sigma) continue;
        if (kind == Kind::pi && !is_pi_pair(o1.name, o2.name)) continue;
        const Symbol& mark = kind == Kind::sigma ? kSigmaMark : kPiMark;
        const Int16 number = take_candidate_number(store);
        const BondCandidate bond{number, a1, a2, o1.name, o2.name, mark};
        store.bondlist.append_back(bond);
        lines.push_back({number, bond, o1.electrons, o2.electrons, true});
      }
    }
  }
  if (!any_pair) return std::nullopt;
  store.number.remove_first();
  return lines;
}

std::optional<BondCandidate> make_chosen_bond(MoleculeStore& store, Int16 number) {
  const auto ref =
      store.bondlist.find_first([&](const BondCandidate& c) { return c.number == number; });
  if (!ref) {
    remove_candidates(store);
    return std::nullopt;
  }
  // Held as a copy because remove_candidates empties the list before chosen is returned.
  const BondCandidate chosen = store.bondlist.at(*ref);
  const auto named = [](std::string_view name) {
    return [name](const Chemical& r) { return r.orbital.name == name; };
  };
  const auto r1 = store.chemical.find_first_of_atom(chosen.atom1, named(chosen.orbital1));
  const auto r2 = store.chemical.find_first_of_atom(chosen.atom2, named(chosen.orbital2));
  if (!r1 || !r2) {
    remove_candidates(store);
    return std::nullopt;
  }
  // The elements are read before the removals, as the replacement records need them.
  const Symbol e1 = store.chemical.at(*r1).element;
  const Symbol e2 = store.chemical.at(*r2).element;
  store.chemical.remove_record(*r1);
  store.chemical.remove_record(*r2);
  // Each new record holds one electron and names the other atom as partner, which is the two-sided
  // form sigma_bonded looks for when the mark is sigma.
  store.chemical.insert_front({chosen.atom1, e1, {chosen.orbital1, 1, chosen.mark, chosen.atom2}});
  store.chemical.insert_front({chosen.atom2, e2, {chosen.orbital2, 1, chosen.mark, chosen.atom1}});
  remove_candidates(store);
  return chosen;
}

void remove_candidates(MoleculeStore& store) {
  while (store.bondlist.remove_first()) {
  }
}

}  // namespace orbiteka
