#include "chemistry/orbital_lobes.h"

#include <cmath>
#include <memory>
#include <utility>

#include "chemistry/orbitals.h"
#include "chemistry/placement.h"
#include "store/tables.h"

namespace orbiteka {

namespace {

double dot(Vector3 a, Vector3 b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

Vector3 minus(Vector3 a, Vector3 b, double times) {
  return {a.x - times * b.x, a.y - times * b.y, a.z - times * b.z};
}

// What is left of v once its parts along the (unit, perpendicular) basis
// vectors are taken away.
Vector3 beside(Vector3 v, const std::vector<Vector3>& basis) {
  for (const Vector3& b : basis) v = minus(v, b, dot(v, b));
  return v;
}

// A residual shorter than this shares its direction with the basis.
constexpr double kOwnDimension = 0.3;

// Adds v to the basis when it reaches out of the basis' span; true then.
bool extend(std::vector<Vector3>& basis, Vector3 v) {
  if (basis.size() >= 3) return false;
  const Vector3 rest = beside(v, basis);
  const double length = std::sqrt(dot(rest, rest));
  if (length < kOwnDimension) return false;
  basis.push_back({rest.x / length, rest.y / length, rest.z / length});
  return true;
}

bool is_p_orbital(std::string_view name) {
  return is_atomic_orbital_of(name, 'p', '9');
}

}  // namespace

bool below_valence_shell(std::string_view element, std::string_view orbital) {
  if (orbital.size() < 2 || orbital[0] < '1' || orbital[0] > '9') return false;
  const std::optional<ElementRow> row = find_element(element);
  if (!row || row->s_shell.empty()) return false;
  const int outer = row->s_shell[0] - '0';
  const int shell = orbital[0] - '0';
  switch (orbital[1]) {
    case 's':
    case 'p':
      return shell < outer;
    case 'd':
      return shell < outer - 1;
    default:
      return false;
  }
}

std::vector<FreeLobe> free_lobes(const MoleculeStore& store, Int16 atom_no, const Location& at) {
  std::vector<FreeLobe> lobes;
  FreeLobeFinder(store).find(atom_no, at, lobes);
  return lobes;
}

FreeLobeFinder::FreeLobeFinder(const MoleculeStore& store) : m_store(store) {}
// Defined here because the header only declares AtomFrame, and unique_ptr needs the complete type
// to delete it.
FreeLobeFinder::~FreeLobeFinder() = default;

std::uint64_t FreeLobeFinder::short_key(std::string_view name) {
  if (name.size() >= sizeof(std::uint64_t)) return 0;
  std::uint64_t key = name.size();
  for (const char c : name) key = key << 8 | static_cast<unsigned char>(c);
  return key;
}

Vector3 FreeLobeFinder::own_direction(Directions directions, std::string_view name) {
  // A molecule's orbitals have a handful of names: a short list is enough,
  // each short name compared as one integer.
  const std::uint64_t key = short_key(name);
  for (const Known& known : m_known)
    if (known.directions == directions && known.key == key && (key != 0 || known.name == name))
      return known.own;
  const Vector3 own = own_frame_direction(directions, kSigmaMark, name);
  m_known.push_back({std::string(name), key, directions, own});
  return own;
}

const AtomFrame& FreeLobeFinder::frame_for(Int16 atom_no, const Location& at) {
  // The orientation's sines and cosines serve every atom turned the same
  // way; whether the directions are reversed is each atom's own.
  const SigmaDirection sigma = [this](std::string_view orbital) {
    return own_direction(Directions::as_listed, orbital);
  };
  if (!m_frame)
    m_frame =
        std::make_unique<AtomFrame>(m_store, atom_no, at, Orientation(at), sigma, m_partner_place);
  else if (!m_frame->orientation().made_from(at))
    *m_frame = AtomFrame(m_store, atom_no, at, Orientation(at), sigma, m_partner_place);
  else
    *m_frame = AtomFrame(m_store, atom_no, at, m_frame->orientation(), sigma, m_partner_place);
  return *m_frame;
}

void FreeLobeFinder::own_axes(Int16 atom_no, const Location& at) {
  m_own.clear();
  m_atom_frame = nullptr;
  // The atom's records, and whether it has a p orbital whose axis its
  // lobes decide. first_of_atom with a test that never holds visits every
  // record of the atom in list order.
  bool any_p = false, any_lobe = false;
  m_store.chemical.first_of_atom(atom_no, [&](const Chemical& record) {
    const std::string_view name = record.orbital.name.view();
    if (is_ion_record(name)) return false;
    m_own.push_back({&record, {}, false});
    any_p = any_p || is_p_orbital(name);
    any_lobe = any_lobe || is_lobe_name(name);
    return false;
  });
  if (!any_p || !any_lobe) return;
  // The span of the atom's hybrid lobes, bonded or free: its p orbitals
  // stand in the room the lobes leave.
  const Directions directions = atom_frame(atom_no, at).directions();
  std::vector<Vector3>& basis = m_basis;
  basis.clear();
  for (Own& own : m_own) {
    const std::string_view name = own.record->orbital.name.view();
    if (!is_lobe_name(name) && !is_p_orbital(name)) continue;
    own.axis = own_direction(directions, name);
    own.known = true;
    if (is_lobe_name(name)) extend(basis, own.axis);
  }
  // Each p orbital in turn: its own axis without the parts along the lobes
  // and the p orbitals before it, or, where nothing of it is left, the
  // frame's axis that reaches furthest out of them.
  for (Own& own : m_own) {
    if (!is_p_orbital(own.record->orbital.name.view())) continue;
    if (extend(basis, own.axis)) {
      own.axis = basis.back();
      continue;
    }
    if (basis.size() >= 3) continue;
    Vector3 best = own.axis;
    double reach = -1;
    for (const Vector3 axis : {Vector3{1, 0, 0}, Vector3{0, 1, 0}, Vector3{0, 0, 1}}) {
      const Vector3 rest = beside(axis, basis);
      if (dot(rest, rest) > reach) {
        reach = dot(rest, rest);
        best = axis;
      }
    }
    if (extend(basis, best)) own.axis = basis.back();
  }
}

void FreeLobeFinder::find(Int16 atom_no, const Location& at, std::vector<FreeLobe>& lobes) {
  lobes.clear();
  own_axes(atom_no, at);
  for (const Own& own : m_own) {
    const Chemical& record = *own.record;
    const Orbital& o = record.orbital;
    if (!is_free(o)) continue;
    const std::string_view name = o.name.view();
    const bool lobe = is_lobe_name(name);
    if (o.electrons <= 0 && !lobe) continue;
    if (!lobe && below_valence_shell(record.element.view(), name)) continue;
    // The frame only for an atom that shows an orbital.
    const AtomFrame& frame = atom_frame(atom_no, at);
    const Vector3 direction = own_direction(frame.directions(), name);
    FreeLobe free;
    free.name = o.name;
    free.electrons = o.electrons;
    free.direction = frame.turn(direction);
    free.axis = own.known ? frame.turn(own.axis) : free.direction;
    if (is_atomic_orbital_of(name, 's', '9'))
      free.shape = LobeShape::ring;
    else if (is_p_orbital(name))
      free.shape = LobeShape::two_halves;
    else
      free.shape = LobeShape::single;
    lobes.push_back(std::move(free));
  }
}

Vector3 FreeLobeFinder::axis_of(Int16 atom_no, const Location& at, std::string_view orbital) {
  own_axes(atom_no, at);
  const AtomFrame& frame = atom_frame(atom_no, at);
  for (const Own& own : m_own)
    if (own.known && own.record->orbital.name.view() == orbital) return frame.turn(own.axis);
  return frame.turn(own_direction(frame.directions(), orbital));
}

int ion_charge(const MoleculeStore& store, Int16 atom_no) {
  const bool ion = store.chemical.first_of_atom(atom_no, [](const Chemical& r) {
    return is_ion_record(r.orbital.name);
  }) != nullptr;
  if (!ion) return 0;
  // run_ionization writes its valence records with order 0 and the whole charge in each, so the
  // first one is enough: after charge -2 there are two, both holding -2.
  const ValenceList* valence =
      store.valencelist.first_of_atom(atom_no, [](const ValenceList& v) { return v.order == 0; });
  return valence ? valence->valence : 0;
}

}  // namespace orbiteka
