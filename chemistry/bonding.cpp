/*
 * Works out which bonds two atoms can form and turns a chosen one into a pair of linked orbital
 * records. list_candidates holds the pairing rules and only reads the store. make_candidates puts
 * its result in the store's bondlist, and make_chosen_bond later finds a number there, rewrites
 * the two orbital records and empties the list, so the two must run in that order on the same
 * store. pointed_bond goes the other way: from two given orbitals it searches a fresh listing for
 * the number that joins them, or words the reason why there is none.
 */
#include "chemistry/bonding.h"

#include <string>
#include <utility>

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
  // substr(2) throws on a name shorter than two characters, so those are turned away first.
  if (o1.size() < 2 || o2.size() < 2) return false;
  return is_p_shell(o1.substr(0, 2)) && is_p_shell(o2.substr(0, 2)) && o1.substr(2) == o2.substr(2);
}

}  // namespace

// One matching record on each atom is enough, but a record on one side alone does not count.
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

std::optional<std::vector<ListedCandidate>> list_candidates(const MoleculeStore& store, Int16 a1,
                                                            Int16 a2, std::string_view key) {
  const std::vector<Chemical> first = records_of_atom(store, a1);
  const std::vector<Chemical> second = records_of_atom(store, a2);
  const bool already_sigma = sigma_bonded(store, a1, a2);

  // Numbered as the counter the Bond command keeps at the front would
  // number them: from 1, in 16 bits.
  Int16 next = 1;
  const auto take_number = [&next] {
    const Int16 number = next;
    // The sum is an int and is cut back to 16 bits, so 32767 is followed by -32768.
    next = static_cast<Int16>(number + 1);
    return number;
  };
  std::vector<ListedCandidate> lines;
  bool any_pair = false;
  // Each pair of records is looked at once per kind, which puts all sigma numbers before the pi
  // ones. Two atoms whose only free orbitals are a 2p(y) with one electron each, and no bond yet,
  // get sigma as 1 and pi as 2 under an empty key.
  for (Kind kind : {Kind::sigma, Kind::pi, Kind::ionic}) {
    for (const Chemical& r1 : first) {
      for (const Chemical& r2 : second) {
        const Orbital& o1 = r1.orbital;
        const Orbital& o2 = r2.orbital;
        if (!is_pair_candidate(o1, o2)) continue;
        // Set before the atom, charge and electron tests, so a pair that those tests reject leads
        // to an empty list and not to nullopt.
        any_pair = true;
        if (a1 == a2) continue;
        if (kind == Kind::ionic) {
          if (o1.name != kIonRecordName || o2.name != kIonRecordName) continue;
          // Only charges of opposite sign give a negative product: 1 and -1 pass, while 1 and 1,
          // or 0 and -1, do not.
          if (o1.electrons * o2.electrons >= 0) continue;
          const Int16 number = take_number();
          const BondCandidate bond{number, a1, a2, kIonMark, kIonMark, kIonMark};
          lines.push_back({number, bond, o1.electrons, o2.electrons, false});
          continue;
        }
        // The ion record holds a charge, not an orbital's electrons: it takes
        // part in ionic bonds only.
        if (is_ion_record(o1.name) || is_ion_record(o2.name)) continue;
        if (!electron_pair_rule(o1.electrons, o2.electrons, key)) continue;
        // An existing sigma bond rules out a second one between the same atoms but leaves pi
        // candidates open.
        if (kind == Kind::sigma && already_sigma) continue;
        if (kind == Kind::pi && !is_pi_pair(o1.name, o2.name)) continue;
        const Symbol& mark = kind == Kind::sigma ? kSigmaMark : kPiMark;
        const Int16 number = take_number();
        const BondCandidate bond{number, a1, a2, o1.name, o2.name, mark};
        lines.push_back({number, bond, o1.electrons, o2.electrons, true});
      }
    }
  }
  if (!any_pair) return std::nullopt;
  return lines;
}

std::optional<std::vector<ListedCandidate>> make_candidates(MoleculeStore& store, Int16 a1,
                                                            Int16 a2, std::string_view key) {
  store.number.insert_front({1});
  auto lines = list_candidates(store, a1, a2, key);
  // A failed listing made no candidate: the counter stays behind at 1.
  if (!lines) return std::nullopt;
  // Candidates already in the list are not cleared here. make_chosen_bond takes the first match,
  // so a leftover with the same number would win over a new one.
  for (const ListedCandidate& line : *lines) store.bondlist.append_back(line.bond);
  // list_candidates cannot change the store, so the front record is still the counter inserted
  // above.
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
  // Copied out, because the list is emptied before the candidate is returned.
  const BondCandidate chosen = store.bondlist.at(*ref);
  const auto named = [](std::string_view name) {
    return [name](const Chemical& r) { return r.orbital.name == name; };
  };
  const auto r1 = store.chemical.find_first_of_atom(chosen.atom1, named(chosen.orbital1));
  const auto r2 = store.chemical.find_first_of_atom(chosen.atom2, named(chosen.orbital2));
  // Both orbitals are looked up before either is removed, so a missing one leaves the chemical
  // records as they were.
  if (!r1 || !r2) {
    remove_candidates(store);
    return std::nullopt;
  }
  const Symbol e1 = store.chemical.at(*r1).element;
  const Symbol e2 = store.chemical.at(*r2).element;
  // The second ref was taken before this removal and is used after it, so refs must outlast the
  // removal of another record. The elements are copied first for the new records.
  store.chemical.remove_record(*r1);
  store.chemical.remove_record(*r2);
  // The electron count is set, not carried over: a dative pair of 2 and 0 ends as 1 and 1. The
  // crossed partners are what sigma_bonded looks for on both sides.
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

namespace orbiteka {

namespace {

std::string orbital_of_atom(std::string_view orbital, Int16 atom) {
  std::string text(orbital);
  text += " of atom ";
  text += std::to_string(atom);
  return text;
}

// Why an orbital the user pointed at cannot take a bond; empty when it can.
std::string why_orbital_cannot_bond(const MoleculeStore& store, Int16 atom, std::string_view name) {
  // An atom counts as existing when it has at least one chemical record.
  if (!store.chemical.first_of_atom(atom)) return "There is no atom " + std::to_string(atom);
  const Chemical* record =
      store.chemical.first_of_atom(atom, [&](const Chemical& r) { return r.orbital.name == name; });
  if (!record) return "Atom " + std::to_string(atom) + " has no orbital " + std::string(name);
  if (record->orbital.mark != kFreeMark || record->orbital.partner != 0)
    return orbital_of_atom(name, atom) + " is already bonded";
  return "";
}

}  // namespace

PointedOutcome pointed_bond(const MoleculeStore& store, const PointedOrbitals& pointed) {
  const Int16 a1 = pointed.atom1, a2 = pointed.atom2;
  const std::string_view o1 = pointed.orbital1, o2 = pointed.orbital2;
  PointedOutcome out;
  if (a1 == a2) {
    out.why_not = "Both orbitals are on atom " + std::to_string(a1) + ": a bond joins two atoms";
    return out;
  }
  for (const auto& [atom, name] : {std::pair{a1, o1}, std::pair{a2, o2}}) {
    // Overwritten on each round, so it is empty again once both orbitals have passed.
    out.why_not = why_orbital_cannot_bond(store, atom, name);
    if (!out.why_not.empty()) return out;
  }
  const auto named = [&](Int16 atom, std::string_view name) {
    return store.chemical.first_of_atom(atom,
                                        [&](const Chemical& r) { return r.orbital.name == name; });
  };
  // The loop above has found both records by the same name test, so neither lookup gives null
  // here.
  const Orbital& r1 = named(a1, o1)->orbital;
  const Orbital& r2 = named(a2, o2)->orbital;

  // Stays empty for one electron from each and for two ions.
  std::string key;
  const bool ions = is_ion_record(o1) && is_ion_record(o2);
  if (!ions) {
    if (is_ion_record(o1) || is_ion_record(o2)) {
      out.why_not = "An ion bonds only to an ion of the opposite charge";
      return out;
    }
    const int n1 = r1.electrons, n2 = r2.electrons;
    if ((n1 == 2 && n2 == 0) || (n1 == 0 && n2 == 2)) {
      key = "d";
    } else if (n1 != 1 || n2 != 1) {
      // With 2 and 1 electrons this reads "2p(x) of atom 1 has 2, 2p(y) of atom 3 1 electrons:
      // ...".
      out.why_not = orbital_of_atom(o1, a1) + " has " + std::to_string(n1) + ", " +
                    orbital_of_atom(o2, a2) + " " + std::to_string(n2) +
                    " electrons: a bond takes 1 and 1, or 2 and 0";
      if (electron_pair_rule(n1, n2, "a")) out.why_not += " (B, a: antibond)";
      return out;
    }
  } else if (r1.electrons * r2.electrons >= 0) {
    out.why_not = "An ionic bond needs two ions of opposite charge";
    return out;
  }

  // make_candidates numbers through the same function, so a number found here holds there as long
  // as the key and the store stay the same.
  auto listing = list_candidates(store, a1, a2, key);
  if (!listing) {
    out.why_not = "Atoms " + std::to_string(a1) + " and " + std::to_string(a2) +
                  " have no orbitals that can bond";
    return out;
  }
  const auto find = [&](const Symbol& mark) -> std::optional<Int16> {
    for (const ListedCandidate& line : *listing) {
      const BondCandidate& c = line.bond;
      if (c.mark == mark && c.orbital1 == pointed.orbital1 && c.orbital2 == pointed.orbital2)
        return line.number;
    }
    return std::nullopt;
  };
  // For two ions this holds the ionic candidate, and pi stays empty.
  const std::optional<Int16> sigma = ions ? find(kIonMark) : find(kSigmaMark);
  const std::optional<Int16> pi = ions ? std::nullopt : find(kPiMark);
  if (!sigma && !pi) {
    // A name needs more than two characters to carry an axis. Differing axes are reported ahead of
    // an existing sigma bond.
    const bool both_p = o1.size() > 2 && o2.size() > 2 && is_p_shell(o1.substr(0, 2)) &&
                        is_p_shell(o2.substr(0, 2));
    if (both_p && o1.substr(2) != o2.substr(2))
      out.why_not = "a pi bond needs two p orbitals of the same axis";
    else if (sigma_bonded(store, a1, a2))
      out.why_not = "Atoms " + std::to_string(a1) + " and " + std::to_string(a2) +
                    " share a sigma bond: a pi bond needs two p orbitals of one axis";
    else
      out.why_not = "No bond joins " + orbital_of_atom(o1, a1) + " and " + orbital_of_atom(o2, a2);
    return out;
  }
  PointedBond bond;
  bond.key = key;
  bond.number = sigma ? *sigma : *pi;
  bond.mark = sigma ? (ions ? kIonMark : kSigmaMark) : kPiMark;
  if (sigma) bond.pi_number = pi;
  // Moved only after both searches, since find reads the listing by reference.
  bond.listing = std::move(*listing);
  out.bond = std::move(bond);
  return out;
}

}  // namespace orbiteka
