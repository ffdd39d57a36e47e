// The scene of the work window. Atoms are drawn back to front, so nearer
// atoms cover farther ones; bonds, grid marks, the divider and the legend
// follow. With group records each group's file is read, turned, shifted and
// drawn in turn, nearest last.
//
// The drawing follows the collection the store goes through (see
// settle_drawn_store): the atoms waiting in state 1 are taken in list
// order, and everything that looks an atom up by its number afterwards
// (the bonds, the orbital view) sees the list as the collection leaves it.
#include "scene/scene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "chemistry/orbitals.h"
#include "geometry/coordinates.h"
#include "geometry/views.h"
#include "geometry/virtual_space.h"
#include "scene/orbital_view.h"
#include "store/tables.h"

namespace orbiteka {

namespace {

// Grid geometry in virtual units (row first, then column).
constexpr int kGridTop = 1800, kGridRowStep = 3600, kGridBottom = 23400;
constexpr int kGridLeft = 1200, kGridColumnStep = 2400, kGridRight = 27600;
constexpr int kMarkLength = 40;
constexpr int kCentre = 12600;
constexpr int kCentreColumn = 14400;
constexpr int kDividerBottom = 27000;
constexpr int kGridColour = 1;
constexpr int kDividerColour = 2;

// Ten times the radius, rounded halves up, kept inside the program's
// 16-bit integers.
int atom_size(double radius) {
  const double size = std::floor(radius * 10 + 0.5);
  if (!(size >= -32768)) return -32768;  // NaN too
  if (size > 32767) return 32767;
  return static_cast<int>(size);
}

// The point the specified picture is zoomed about: the frame's zoom
// centre, or the centre of the work window's inner area in virtual units.
VirtualPoint window_centre(const SceneFrame& frame) {
  if (frame.zoom_centre) return *frame.zoom_centre;
  return {frame.height_px * frame.rows_per_pixel / 2.0,
          frame.width_px * frame.columns_per_pixel / 2.0};
}

// The solid ellipse a disc's chords fill at the specified scale: 180 rows
// per size unit up and down, and the widest chord's half-width across (60
// width steps of 2 s for the small profile, 130 of s for the large). A
// ring is its white outline round a black inside, as its chords' ends are.
DrawRound solid_disc(const DrawDisc& disc) {
  DrawRound round;
  round.row = static_cast<float>(disc.centre_row);
  round.col = static_cast<float>(disc.h);
  round.half_rows = static_cast<float>(180.0 * disc.size);
  round.half_cols = static_cast<float>(disc.size < 7 ? 120.0 * disc.size : 130.0 * disc.size);
  round.fill = static_cast<std::int8_t>(disc.ring ? 0 : disc.colour & 15);
  round.rim = static_cast<std::int8_t>(disc.ring ? 15 : disc.colour & 15);
  return round;
}

// The specified picture zoomed by the user (+ and -), or as it is.
bool zoomed(const SceneFrame& frame) {
  return frame.style == ViewStyle::specified && frame.zoom_steps != 0 && frame.graphics;
}

// Whether the shown view is one of the six: without one nothing can be
// placed on the screen.
bool view_known(const MoleculeStore& store) {
  return project_to_view(store, 0, 0, 0).has_value();
}

// Where an atom of the specified picture lies, for the mouse: its disc, or
// its number's text cell when that is larger. The atom row 26880 - 1.3 V is
// the one describe_atom draws at.
AtomSpot specified_spot(const SceneFrame& frame, Int16 atom_no, ViewPoint p, int size) {
  AtomSpot spot{atom_no,
                {kRowOfZero - kRowsPerUnit * p.v, double(p.h)},
                std::max(180.0 * size, kCellRows / 2),
                std::max(130.0 * size, kCellColumns / 2)};
  if (zoomed(frame)) {
    const double f = zoom_factor(frame.zoom_steps);
    const VirtualPoint c = window_centre(frame);
    spot.centre = {c.row + f * (spot.centre.row - c.row), c.col + f * (spot.centre.col - c.col)};
    spot.half_rows *= f;
    spot.half_cols *= f;
  }
  return spot;
}

// The atoms' place records as the collection finds and leaves them: those
// waiting in state 1 in list order, and the whole list afterwards (every
// record in state 1 or 2 at the front, in reverse order, then the rest).
struct Collection {
  std::vector<const AtomLocation*> waiting;
  std::vector<const AtomLocation*> after;
};
Collection collect(const MoleculeStore& store) {
  Collection c;
  std::vector<const AtomLocation*> collected_before, others;
  c.waiting.reserve(store.atomlocation.size());
  for (const AtomLocation& a : store.atomlocation) {
    if (a.state == kAtomWaiting)
      c.waiting.push_back(&a);
    else if (a.state == kAtomCollected)
      collected_before.push_back(&a);
    else
      others.push_back(&a);
  }
  c.after.reserve(store.atomlocation.size());
  c.after.assign(c.waiting.rbegin(), c.waiting.rend());
  c.after.insert(c.after.end(), collected_before.rbegin(), collected_before.rend());
  c.after.insert(c.after.end(), others.begin(), others.end());
  return c;
}

// What drawing an atom needs of its place record, copied out so that the
// drawing in depth order reads a small array rather than the store's
// records in scattered order.
struct WaitingAtom {
  Point3 at;
  int size;
  Int16 atom_no, colour;
};

// The atoms waiting in state 1 (in list order), as the collection takes
// them, with each one's depth beside its index.
void gather_waiting_atoms(const MoleculeStore& store, const ShownView& view,
                          std::vector<WaitingAtom>& atoms, std::vector<int>& depths) {
  atoms.reserve(store.atomlocation.size());
  depths.reserve(2 * store.atomlocation.size());
  for (const AtomLocation& a : store.atomlocation) {
    if (a.state != kAtomWaiting) continue;
    const Location& at = a.location;
    const auto seen = view.project(at.x, at.y, at.z);
    depths.push_back(static_cast<int>(atoms.size()));
    depths.push_back(seen ? seen->d : 0);
    atoms.push_back({point_of(at), atom_size(at.radius), a.atom_no, at.colour});
  }
}

// The atoms waiting in state 1, back to front, and where each was drawn.
void describe_waiting_atoms(DrawList& list, std::vector<AtomSpot>* spots, const ShownView& view,
                            const SceneFrame& frame, const MoleculeStore& store) {
  std::vector<WaitingAtom> atoms;
  std::vector<int> depths;  // (index into atoms, depth) pairs
  gather_waiting_atoms(store, view, atoms, depths);
  const std::vector<int> sorted = sort_by_depth(depths);
  list.reserve(list.size() + atoms.size());
  for (std::size_t i = 0; i + 1 < sorted.size(); i += 2) {
    const WaitingAtom& atom = atoms[static_cast<std::size_t>(sorted[i])];
    describe_atom(list, view, frame.monitor, atom.atom_no, atom.at, atom.size, atom.colour);
    if (!spots) continue;
    const ScaledPoint scaled = view.scale(atom.at.x, atom.at.y, atom.at.z, atom.size);
    if (const auto p = view.project(scaled.x, scaled.y, scaled.z))
      spots->push_back(specified_spot(frame, atom.atom_no, *p, scaled.s));
  }
}

// Every bond from the side of each of its orbitals, so twice per bond; each
// atom at the first of its place records in the list as the collection
// leaves it (see Collection::after). That is the last waiting record of the
// atom, else its last collected one, else its first other one, so one pass
// over the list in its own order finds it without laying the list out.
void describe_bonds(DrawList& list, const MoleculeStore& store, const ShownView& view,
                    const SceneFrame& frame) {
  // Atom numbers are 16-bit, and a molecule's run from 1 upwards: a table
  // by number, with how strongly each slot is held.
  int highest = 0;
  for (const AtomLocation& a : store.atomlocation) highest = std::max(highest, int{a.atom_no});
  struct Slot {
    Point3 at;
    int rank = 0;  // 0 empty, 1 other, 2 collected, 3 waiting
  };
  std::vector<Slot> first(static_cast<std::size_t>(highest) + 1);
  for (const AtomLocation& a : store.atomlocation) {
    if (a.atom_no < 0) continue;
    Slot& slot = first[static_cast<std::size_t>(a.atom_no)];
    const int rank = a.state == kAtomWaiting ? 3 : a.state == kAtomCollected ? 2 : 1;
    // Later waiting and collected records come earlier after the
    // collection; other records keep their order.
    if (rank > slot.rank || (rank == slot.rank && rank != 1)) slot = {point_of(a.location), rank};
  }
  const auto slot_of = [&](Int16 atom_no) -> const Slot* {
    if (atom_no < 0 || atom_no > highest) return nullptr;
    const Slot& slot = first[static_cast<std::size_t>(atom_no)];
    return slot.rank ? &slot : nullptr;
  };
  // The atom and partner of each orbital come from the index, so the pass
  // does not read the orbital records. The list's room is kept from the
  // last drawing, so it is not sized here.
  store.chemical.for_each_summary([&](OrbitalSummary orbital, const Chemical&) {
    if (orbital.partner == 0) return;
    const Slot* from = slot_of(orbital.atom_no);
    const Slot* to = slot_of(orbital.partner);
    if (!from || !to) return;
    describe_bond(list, view, frame.monitor, from->at, to->at);
  });
}

// The atoms that have no place yet, shown in the orbital view so that a
// bond to them can be made by pointing: each at a place of its own in rows
// under the placed atoms (or about the model centre when none is placed),
// turned as an atom is before any bond turns it. Only the picture holds
// these places; the store never does.
constexpr double kTraySpacing = 2.8 * 1300;  // model units between centres
constexpr std::size_t kTrayRowLength = 8;    // at least, in a row
// The model units the rows may take across and down: many atoms stand
// closer, so that their places stay within the model's coordinates.
constexpr double kTrayRoom = 40000;

std::vector<AtomLocation> unplaced_atom_tray(const MoleculeStore& store, const ShownView& view,
                                             std::span<const AtomLocation* const> placed) {
  std::vector<AtomLocation> tray;
  // Of each positive atom number, whether it has a place and whether its
  // first record has been seen: one byte each for every number there can
  // be, made once, so that the pass over every orbital record below only
  // reads and sets a byte.
  constexpr std::uint8_t kHasPlace = 1, kSeen = 2;
  std::vector<std::uint8_t> marks(std::size_t{std::numeric_limits<Int16>::max()} + 1, 0);
  const auto slot = [](Int16 atom_no) { return static_cast<std::size_t>(atom_no); };
  for (const AtomLocation* place : placed)
    if (place->atom_no > 0) marks[slot(place->atom_no)] |= kHasPlace;
  std::vector<const Chemical*> waiting;  // each unplaced atom's first record, by number
  for (const Chemical& record : store.chemical) {
    const Int16 atom = record.atom_no;
    if (atom <= 0) continue;
    std::uint8_t& mark = marks[slot(atom)];
    if (mark != 0) continue;  // seen before, or placed
    mark = kSeen;
    waiting.push_back(&record);
  }
  if (waiting.empty()) return tray;
  std::sort(waiting.begin(), waiting.end(),
            [](const Chemical* l, const Chemical* r) { return l->atom_no < r->atom_no; });

  // A placed atom (or the model centre) as the anchor, and the sphere
  // about the placed atoms' middle that holds them, however the view is
  // turned in the hand: the rows go under it.
  Vector3 anchor{double(kCentre), double(kCentre), double(kCentre)};
  double sum_h = 0, sum_v = 0, sum_d = 0, count = 0;
  std::vector<Vector3> shown;
  for (const AtomLocation* place : placed) {
    const Location& at = place->location;
    const auto p = view.project(at.x, at.y, at.z);
    if (!p) continue;
    if (count == 0) anchor = {double(at.x), double(at.y), double(at.z)};
    shown.push_back({double(p->h), double(p->v), double(p->d)});
    sum_h += p->h;
    sum_v += p->v;
    sum_d += p->d;
    ++count;
  }
  const auto a = view.project(int(anchor.x), int(anchor.y), int(anchor.z));
  if (!a) return tray;
  // At least eight a row, and as many rows as a row holds atoms.
  const std::size_t per_row = std::max(
      kTrayRowLength, static_cast<std::size_t>(std::ceil(std::sqrt(double(waiting.size())))));
  const std::size_t used_row = std::min(per_row, waiting.size());
  const std::size_t rows = (waiting.size() + per_row - 1) / per_row;
  const double spacing = std::min(kTraySpacing, kTrayRoom / double(std::max(used_row, rows)));
  // With nothing placed the rows stand about the model's centre.
  double middle = a->h, bottom = a->v + spacing * (double(rows) + 1) / 2;
  if (count > 0) {
    middle = sum_h / count;
    const Vector3 c{sum_h / count, sum_v / count, sum_d / count};
    double reach = 0;
    for (const Vector3& p : shown)
      reach = std::max(reach, std::hypot(p.x - c.x, p.y - c.y, p.z - c.z));
    bottom = c.y - reach;
  }
  const double left = middle, right = middle;
  // A step in the view plane as a step in the model: the view's turn is
  // a signed exchange of the axes, so its inverse is its transpose.
  const Vector3 ex = view.project_direction({1, 0, 0}), ey = view.project_direction({0, 1, 0}),
                ez = view.project_direction({0, 0, 1});
  const auto model_of = [&](double h, double v) {
    const double dh = h - a->h, dv = v - a->v;
    const auto coordinate = [](double value) {
      return static_cast<Int16>(std::lround(std::clamp(value, -32767.0, 32767.0)));
    };
    return std::array<Int16, 3>{coordinate(anchor.x + ex.x * dh + ex.y * dv),
                                coordinate(anchor.y + ey.x * dh + ey.y * dv),
                                coordinate(anchor.z + ez.x * dh + ez.y * dv)};
  };
  const double first_h = (left + right) / 2 - (double(used_row) - 1) / 2 * spacing;
  tray.reserve(waiting.size());
  for (std::size_t i = 0; i < waiting.size(); ++i) {
    const Chemical& first = *waiting[i];
    const auto row = find_element(first.element);
    const double h = first_h + double(i % per_row) * spacing;
    const double v = bottom - double(i / per_row + 1) * spacing;
    const auto xyz = model_of(h, v);
    Location at;
    at.x = xyz[0];
    at.y = xyz[1];
    at.z = xyz[2];
    at.radius = bond_radius(store, first.atom_no, first.element, first.orbital.name);
    at.colour = row ? row->colour : Int16{15};
    tray.push_back({first.atom_no, at, kAtomWaiting});
  }
  return tray;
}

// The molecule in `store` as the refresh draws it; in the orbital view
// fitted to the window unless `fit` is false (groups, which share the
// specified picture's scale). Spots go to `spots` when given, and the
// orbital view's placement to `placement`.
SceneMolecule describe_molecule(const MoleculeStore& store, const SceneFrame& frame, bool fit,
                                std::vector<AtomSpot>* spots, bool& collected,
                                std::optional<ViewPlacement>* placement = nullptr,
                                OrbitalRoom* room = nullptr,
                                std::vector<LobeSpot>* lobes = nullptr) {
  SceneMolecule out;
  collected = false;
  out.name = molecule_name(store);
  // The orbital view of the store's molecule shows the atoms without a
  // place too (in rows of their own), for bonds made by pointing.
  const bool orbital_view = frame.style == ViewStyle::orbital && frame.graphics;
  const bool with_tray = orbital_view && fit && lobes;
  if (store.atomlocation.empty() && !(with_tray && !store.chemical.empty())) return out;
  const ChemicalName* name = store.chemical_name.first();
  if (!name) return out;
  out.shown = true;
  out.name = name->name;
  if (!view_known(store)) return out;
  out.view_known = true;
  collected = true;

  // The view and switches cannot change while the molecule is described.
  const ShownView view(store);
  if (orbital_view) {
    const Collection collection = collect(store);
    std::vector<AtomLocation> tray;
    std::vector<const AtomLocation*> places = collection.after;
    if (with_tray) {
      tray = unplaced_atom_tray(store, view, collection.after);
      for (const AtomLocation& place : tray) places.push_back(&place);
    }
    OrbitalFrame orbital;
    orbital.monitor = frame.monitor;
    orbital.width_px = frame.width_px;
    orbital.height_px = frame.height_px;
    orbital.rows_per_pixel = frame.rows_per_pixel;
    orbital.columns_per_pixel = frame.columns_per_pixel;
    orbital.cell_height_px = frame.cell_height_px;
    orbital.fit = fit;
    orbital.zoom_steps = frame.zoom_steps;
    orbital.light = frame.light;
    orbital.turn_across = frame.turn_across;
    orbital.turn_up = frame.turn_up;
    OrbitalScene scene = describe_orbital_view(store, orbital, places, room);
    out.items = std::move(scene.items);
    if (spots) *spots = std::move(scene.atoms);
    if (lobes) *lobes = std::move(scene.lobes);
    if (placement) *placement = scene.placement;
  } else {
    if (room && spots) room->take(out.items, *spots);
    describe_waiting_atoms(out.items, spots, view, frame, store);
    describe_bonds(out.items, store, view, frame);
    if (frame.graphics && frame.style == ViewStyle::specified) {
      const Int16 flags = display_flags(store);
      if ((flags & kGridMarks) == kGridMarks) {
        const DrawList marks = describe_grid_marks();
        out.items.insert(out.items.end(), marks.begin(), marks.end());
      }
      if ((flags & kDividerLine) == kDividerLine)
        out.items.push_back(
            DrawLine{kGridTop, kCentreColumn, kDividerBottom, kCentreColumn, kDividerColour});
    }
    zoom_for_frame(out.items, frame);
  }
  out.legend = view_label(store);
  return out;
}

}  // namespace

FolderGroupFiles::FolderGroupFiles(Files& files, std::string folder)
    : m_files(files), m_folder(std::move(folder)) {}

bool FolderGroupFiles::stays_in_folder(const std::string& file_name) {
  std::string path = file_name;
  std::replace(path.begin(), path.end(), '\\', '/');
  if (path.starts_with('/') || path.find(':') != std::string::npos) return false;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (path.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

std::string FolderGroupFiles::path_of(const std::string& file_name) const {
  return m_folder + file_name;
}

std::optional<MoleculeStore> FolderGroupFiles::read(const std::string& file_name,
                                                    ReadFault& fault) const {
  if (!stays_in_folder(file_name)) {
    fault = {ReadFault::Kind::outside, 0};
    return std::nullopt;
  }
  MoleculeStore file;
  if (!load_store(m_files, path_of(file_name), file, &fault)) return std::nullopt;
  return file;
}

MoleculeStore lay_out_group(const MoleculeStore& base, const Group& group, MoleculeStore file) {
  MoleculeStore laid = base;
  merge_group_file(laid, std::move(file));
  place_group_atoms(laid, group);
  return laid;
}

void keep_lists(OrbitalRoom& room, Scene&& scene) {
  if (scene.kind != Scene::Kind::molecule || scene.molecules.empty()) return;
  room.keep(std::move(scene.molecules.front().items), std::move(scene.atoms),
            std::move(scene.lobes));
}

DrawList Scene::drawing() const {
  DrawList all;
  for (const SceneMolecule& molecule : molecules)
    all.insert(all.end(), molecule.items.begin(), molecule.items.end());
  return all;
}

Scene describe_scene(const MoleculeStore& store, const GroupFiles& files, const SceneFrame& frame,
                     OrbitalRoom* room) {
  Scene scene;
  if (store.addfile.empty()) {
    if (store.chemical.empty()) return scene;
    scene.kind = Scene::Kind::molecule;
    // The specified picture zooms about the molecule's own centre.
    SceneFrame own = frame;
    own.zoom_centre.reset();
    if (zoomed(frame)) {
      own.zoom_centre = molecule_centre(store);
      scene.zoom_centre = own.zoom_centre;
    }
    scene.molecules.push_back(describe_molecule(store, own, true, &scene.atoms,
                                                scene.atoms_collected, &scene.placement, room,
                                                &scene.lobes));
    return scene;
  }

  // Groups, drawn one after the other, share the window's centre.
  SceneFrame shared = frame;
  shared.zoom_centre.reset();
  scene.kind = Scene::Kind::groups;
  MoleculeStore base = store;
  clear_molecule(base);
  // The groups waiting in state 0, nearest last.
  std::vector<const Group*> waiting;
  std::vector<int> depths;  // (index into waiting, depth) pairs
  for (const Group& group : store.addfile) {
    if (group.state != kGroupWaiting) continue;
    const auto seen = project_to_view(base, group.x, group.y, group.z);
    depths.push_back(static_cast<int>(waiting.size()));
    depths.push_back(seen ? seen->d : 0);
    waiting.push_back(&group);
  }
  const std::vector<int> sorted = sort_by_depth(depths);
  for (std::size_t i = 0; i + 1 < sorted.size(); i += 2) {
    const Group& group = *waiting[static_cast<std::size_t>(sorted[i])];
    std::optional<MoleculeStore> file = files.read(group.file_name, scene.unread_fault);
    if (!file) {
      scene.unread_file = group.file_name;
      break;
    }
    const MoleculeStore laid = lay_out_group(base, group, *file);
    bool collected = false;
    scene.molecules.push_back(describe_molecule(laid, shared, false, nullptr, collected));
    scene.molecules.back().file_name = group.file_name;
    scene.group_files.push_back(std::move(*file));
  }
  return scene;
}

Scene describe_atoms(const MoleculeStore& store, const SceneFrame& frame) {
  Scene scene;
  scene.kind = Scene::Kind::atoms;
  if (!view_known(store)) return scene;
  SceneMolecule atoms;
  atoms.shown = !store.atomlocation.empty();
  atoms.view_known = true;
  const ShownView view(store);
  describe_waiting_atoms(atoms.items, &scene.atoms, view, frame, store);
  zoom_for_frame(atoms.items, frame);
  scene.molecules.push_back(std::move(atoms));
  scene.atoms_collected = true;
  return scene;
}

void settle_drawn_store(MoleculeStore& store, const Scene& scene) {
  if (scene.kind == Scene::Kind::groups) {
    const Int16 atom_count = next_atom_number(store);
    clear_molecule(store);
    store.addfile.requeue_matching([](const Group& g) { return g.state == kGroupWaiting; },
                                   [](Group& g) { g.state = kGroupCollected; }, End::front);
    for (const MoleculeStore& file : scene.group_files) {
      merge_group_file(store, file);
      clear_molecule(store);
    }
    reset_group_states(store);
    if (!scene.unread_file) store.atom_count.replace({atom_count});
    return;
  }
  if (!scene.atoms_collected) return;
  store.atomlocation.requeue_matching([](const AtomLocation& a) { return a.state == kAtomWaiting; },
                                      [](AtomLocation& a) { a.state = kAtomCollected; }, End::back);
  store.atomlocation.requeue_matching(
      [](const AtomLocation& a) { return a.state == kAtomCollected; },
      [](AtomLocation& a) { a.state = kAtomWaiting; }, End::front);
}

DrawList describe_grid_marks() {
  DrawList marks;
  for (int column = kGridLeft; column <= kGridRight; column += kGridColumnStep)
    for (int row = kGridTop; row <= kGridBottom; row += kGridRowStep)
      marks.push_back(DrawLine{row, column, row, column + kMarkLength, kGridColour});
  marks.push_back(DrawLine{kCentre, kGridLeft, kCentre, kGridRight, kGridColour});
  marks.push_back(DrawLine{kGridTop, kCentreColumn, kGridBottom, kCentreColumn, kGridColour});
  return marks;
}

void zoom_for_frame(DrawList& list, const SceneFrame& frame) {
  if (!zoomed(frame)) return;
  for (DrawItem& item : list)
    if (const auto* disc = std::get_if<DrawDisc>(&item); disc && disc->size > 0)
      item = solid_disc(*disc);
  zoom_draw_list(list, zoom_factor(frame.zoom_steps), window_centre(frame));
}

void fit_scene(Scene& scene, const SceneFrame& frame, double share) {
  double top = 1e300, bottom = -1e300, left = 1e300, right = -1e300;
  const auto add = [&](double row, double col, double half_rows, double half_cols) {
    top = std::min(top, row - half_rows);
    bottom = std::max(bottom, row + half_rows);
    left = std::min(left, col - half_cols);
    right = std::max(right, col + half_cols);
  };
  for (SceneMolecule& molecule : scene.molecules)
    for (DrawItem& item : molecule.items) {
      if (const auto* disc = std::get_if<DrawDisc>(&item); disc && disc->size > 0)
        item = solid_disc(*disc);
      if (const auto* round = std::get_if<DrawRound>(&item))
        add(round->row, round->col, round->half_rows, round->half_cols);
      if (const auto* lobe = std::get_if<DrawLobe>(&item))
        for (const VirtualPoint& corner : lobe_corners(*lobe)) add(corner.row, corner.col, 0, 0);
    }
  if (!(bottom > top) || !(right > left)) return;
  const double rows = double(frame.height_px) * frame.rows_per_pixel;
  const double cols = double(frame.width_px) * frame.columns_per_pixel;
  // A row is 1 / 1.3 of a column long: the extent's height in columns.
  const double factor = share * std::min(cols / (right - left), rows / (bottom - top));
  const VirtualPoint from{(top + bottom) / 2, (left + right) / 2};
  const VirtualPoint to{rows / 2, cols / 2};
  for (SceneMolecule& molecule : scene.molecules) place_draw_list(molecule.items, factor, from, to);
}

std::optional<VirtualPoint> molecule_centre(const MoleculeStore& store) {
  if (!view_known(store)) return std::nullopt;
  const ShownView view(store);
  double top = 1e300, bottom = -1e300, left = 1e300, right = -1e300;
  bool any = false;
  for (const AtomLocation& record : store.atomlocation) {
    const Location& at = record.location;
    const ScaledPoint s = view.scale(at.x, at.y, at.z, 0);
    const auto p = view.project(s.x, s.y, s.z);
    if (!p) continue;
    const double row = kRowOfZero - kRowsPerUnit * p->v, col = p->h;
    top = std::min(top, row);
    bottom = std::max(bottom, row);
    left = std::min(left, col);
    right = std::max(right, col);
    any = true;
  }
  if (!any) return std::nullopt;
  return VirtualPoint{(top + bottom) / 2, (left + right) / 2};
}

}  // namespace orbiteka
