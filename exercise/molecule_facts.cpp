/*
 * Turns the store's records into plain facts in passes that share one table from atom number to
 * index. The distinct atom numbers of the orbital records, sorted, fix each atom's index; a second
 * pass over those records gathers elements, hybrids, lone pairs and what each atom records of its
 * bonds. Places are then filled in, and the two sides of each pair are merged. The table has to be
 * complete before the second pass, because a record may name a partner whose own records come
 * later.
 */
#include "exercise/molecule_facts.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <set>
#include <string_view>
#include <utility>

#include "chemistry/orbital_lobes.h"
#include "chemistry/orbitals.h"
#include "chemistry/placement.h"
#include "store/tables.h"

namespace orbiteka {

namespace {

// Atom numbers are 16-bit: a flat table indexed by number + 32768.
constexpr std::size_t kNumberSlots = 65536;
// The addition is done in int, so it cannot overflow: -32768 gives slot 0 and 32767 gives 65535.
std::size_t slot_of(Int16 number) {
  return static_cast<std::size_t>(number + 32768);
}
constexpr std::size_t kNoIndex = static_cast<std::size_t>(-1);

std::string hybrid_name(std::string_view lobe) {
  std::string name(lobe);
  while (!name.empty() &&
         std::find(kLobeMarks.begin(), kLobeMarks.end(), name.back()) != kLobeMarks.end())
    name.pop_back();
  return name;
}

}  // namespace

MoleculeFacts facts_of(const MoleculeStore& store) {
  MoleculeFacts facts;
  std::vector<Int16> numbers;
  for (const Chemical& record : store.chemical) numbers.push_back(record.atom_no);
  std::sort(numbers.begin(), numbers.end());
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());

  std::vector<std::size_t> index_of(kNumberSlots, kNoIndex);
  for (const Int16 number : numbers) {
    index_of[slot_of(number)] = facts.atoms.size();
    AtomFacts atom;
    atom.number = number;
    atom.charge = ion_charge(store, number);
    facts.atoms.push_back(atom);
  }
  // The element is the first record's; hybrids and pairs come from every
  // record of the atom.
  std::vector<std::set<std::string>> hybrids(facts.atoms.size());
  // A flag rather than a test for an empty element, so that the first record decides whatever it
  // holds.
  std::vector<bool> named(facts.atoms.size(), false);
  struct Side {
    int sigma = 0, pi = 0;
    bool ionic = false;
  };
  // Per ordered pair (self, partner): what self records of the bond.
  std::map<std::pair<std::size_t, std::size_t>, Side> sides;
  for (const Chemical& record : store.chemical) {
    const std::size_t self = index_of[slot_of(record.atom_no)];
    AtomFacts& atom = facts.atoms[self];
    if (!named[self]) {
      atom.element = record.element;
      named[self] = true;
    }
    const Orbital& orbital = record.orbital;
    // Ion records can add only an ionic bond; the continue below keeps them out of the lobes, lone
    // pairs and sigma and pi counts.
    if (is_ion_record(orbital.name)) {
      if (orbital.mark == kIonMark && orbital.partner != 0 && orbital.partner != record.atom_no) {
        const std::size_t other = index_of[slot_of(orbital.partner)];
        if (other != kNoIndex) sides[{self, other}].ionic = true;
      }
      continue;
    }
    if (is_lobe_name(orbital.name)) hybrids[self].insert(hybrid_name(orbital.name));
    if (is_free(orbital)) {
      if (orbital.electrons == 2) ++atom.lone_pairs;
      continue;
    }
    if (orbital.partner == 0 || orbital.partner == record.atom_no) continue;
    const std::size_t other = index_of[slot_of(orbital.partner)];
    if (other == kNoIndex) continue;
    if (orbital.mark == kSigmaMark) ++sides[{self, other}].sigma;
    if (orbital.mark == kPiMark) ++sides[{self, other}].pi;
    if (orbital.mark == kIonMark) sides[{self, other}].ionic = true;
  }
  for (std::size_t i = 0; i < facts.atoms.size(); ++i) {
    std::string joined;
    // The set has dropped repeats and sorted the names, so four sp3 lobes give "sp3" once.
    for (const std::string& name : hybrids[i]) {
      if (!joined.empty()) joined += "+";
      joined += name;
    }
    facts.atoms[i].hybrid = joined;
  }
  for (const AtomLocation& place : store.atomlocation) {
    const std::size_t i = index_of[slot_of(place.atom_no)];
    // The first location of an atom wins, and one for an atom without orbital records is skipped.
    if (i == kNoIndex || facts.atoms[i].placed) continue;
    AtomFacts& atom = facts.atoms[i];
    atom.placed = true;
    atom.x_angstrom = place.location.x / kUnitsPerAngstrom;
    atom.y_angstrom = place.location.y / kUnitsPerAngstrom;
    atom.z_angstrom = place.location.z / kUnitsPerAngstrom;
  }
  std::map<std::pair<std::size_t, std::size_t>, BondFacts> bonds;
  for (const auto& [pair, side] : sides) {
    const auto [self, other] = pair;
    BondFacts& bond = bonds[{std::min(self, other), std::max(self, other)}];
    bond.first = std::min(self, other);
    bond.second = std::max(self, other);
    // The larger side, not the sum, since both atoms may record the same bond: one sigma and one
    // pi on each side stay 1 and 1, not 2 and 2.
    bond.sigma = std::max(bond.sigma, side.sigma);
    bond.pi = std::max(bond.pi, side.pi);
    bond.ionic = bond.ionic || side.ionic;
  }
  for (const auto& [pair, bond] : bonds)
    if (bond.sigma > 0 || bond.pi > 0 || bond.ionic) facts.bonds.push_back(bond);
  return facts;
}

}  // namespace orbiteka
