#include "chemistry/orbital_lobes.h"

#include <memory>
#include <utility>

#include "chemistry/orbitals.h"
#include "chemistry/placement.h"

namespace orbiteka {

std::vector<FreeLobe> free_lobes(const MoleculeStore& store, Int16 atom_no, const Location& at) {
  std::vector<FreeLobe> lobes;
  FreeLobeFinder(store).find(atom_no, at, lobes);
  return lobes;
}

FreeLobeFinder::FreeLobeFinder(const MoleculeStore& store) : m_store(store) {}
FreeLobeFinder::~FreeLobeFinder() = default;

Vector3 FreeLobeFinder::own_direction(Directions directions, std::string_view name) {
  // A molecule's orbitals have a handful of names: a short list is enough.
  for (const Known& known : m_known)
    if (known.directions == directions && known.name == name) return known.own;
  const Vector3 own = own_frame_direction(directions, kSigmaMark, name);
  m_known.push_back({std::string(name), directions, own});
  return own;
}

const AtomFrame& FreeLobeFinder::frame_for(Int16 atom_no, const Location& at) {
  // The orientation's sines and cosines serve every atom turned the same
  // way; whether the directions are reversed is each atom's own.
  const SigmaDirection sigma = [this](std::string_view orbital) {
    return own_direction(Directions::as_listed, orbital);
  };
  if (!m_frame)
    m_frame = std::make_unique<AtomFrame>(m_store, atom_no, at, Orientation(at), sigma);
  else if (!m_frame->orientation().made_from(at))
    *m_frame = AtomFrame(m_store, atom_no, at, Orientation(at), sigma);
  else
    *m_frame = AtomFrame(m_store, atom_no, at, m_frame->orientation(), sigma);
  return *m_frame;
}

void FreeLobeFinder::find(Int16 atom_no, const Location& at, std::vector<FreeLobe>& lobes) {
  lobes.clear();
  const AtomFrame* frame = nullptr;  // found at the atom's first free lobe
  // first_of_atom with a test that never holds visits every record of the
  // atom in list order.
  m_store.chemical.first_of_atom(atom_no, [&](const Chemical& record) {
    const Orbital& o = record.orbital;
    if (!is_free(o) || is_ion_record(o.name)) return false;
    const bool lobe = is_lobe_name(o.name);
    if (o.electrons <= 0 && !lobe) return false;
    if (!frame) frame = &frame_for(atom_no, at);
    FreeLobe free;
    free.name = o.name;
    free.electrons = o.electrons;
    free.direction = frame->turn(own_direction(frame->directions(), o.name));
    free.shape = is_atomic_orbital_of(o.name, 'p', '9') ? LobeShape::two_halves : LobeShape::single;
    lobes.push_back(std::move(free));
    return false;
  });
}

int ion_charge(const MoleculeStore& store, Int16 atom_no) {
  const bool ion = store.chemical.first_of_atom(atom_no, [](const Chemical& r) {
    return is_ion_record(r.orbital.name);
  }) != nullptr;
  if (!ion) return 0;
  const ValenceList* valence =
      store.valencelist.first_of_atom(atom_no, [](const ValenceList& v) { return v.order == 0; });
  return valence ? valence->valence : 0;
}

}  // namespace orbiteka
