#include "shell/bond_pointing.h"

#include <cstdlib>

#include "platform/base/joined.h"
#include "platform/base/number_format.h"
#include "shell/screen_layout.h"

namespace orbiteka {

namespace {

// The work window's inner area in text cells (window 3 of the layout).
constexpr int kWorkTop = 4, kWorkLeft = 1, kWorkRows = 19, kWorkColumns = 73;
// A press and a release this close (in pixels) are a click, not a drag.
constexpr int kClickSlackPx = 2;
// How near a lobe a point may fall and still be on it, in pixels.
constexpr double kLobeSlackPx = 3;
// The drag that turns the view by one step, in pixels.
constexpr int kTurnStepPx = 16;

std::string orbital_text(const OrbitalHit& hit) {
  return joined(hit.orbital, " of atom ", format_integer(hit.atom_no));
}

// What lies under a pixel of the screen.
struct Under {
  enum class Kind { outside, nothing, atom, orbital } kind = Kind::nothing;
  OrbitalHit hit;
};

Under under_pixel(const Program& program, int x, int y) {
  const PcScreen& screen = program.io.screen();
  const int cell = screen.cell_height_px();
  const int left = kWorkLeft * PcScreen::kCellWidthPx, top = kWorkTop * cell;
  if (x < left || y < top || x >= left + kWorkColumns * PcScreen::kCellWidthPx ||
      y >= top + kWorkRows * cell)
    return {Under::Kind::outside, {}};
  const VirtualPoint point{(y - top + 0.5) * screen.virtual_rows_per_pixel(),
                           (x - left + 0.5) * screen.virtual_columns_per_pixel()};
  const auto hit = orbital_at(program.drawn_atoms, program.drawn_lobes, point,
                              kLobeSlackPx * screen.virtual_columns_per_pixel());
  if (!hit) return {Under::Kind::nothing, {}};
  if (!hit->orbital.empty()) return {Under::Kind::orbital, *hit};
  // An atom's disc stands for its one free orbital (a hydrogen's 1s).
  const std::vector<Symbol> names = drawn_orbitals_of(program.drawn_lobes, hit->atom_no);
  if (names.size() == 1) return {Under::Kind::orbital, {hit->atom_no, names.front()}};
  return {Under::Kind::atom, *hit};
}

// The pointing ends on `end`: the bond's keys, or why there is none.
std::string finish(Program& program, const PointedStart& start, const OrbitalHit& end) {
  if (program.drawings != start.drawing) {
    program.io.notice("The picture changed during the pointing: nothing was bonded");
    return "";
  }
  const BondKeys bond = keys_for_bond(
      program.store, {start.hit->atom_no, start.hit->orbital, end.atom_no, end.orbital});
  program.io.notice(bond.notice);
  return bond.keys;
}

}  // namespace

BondKeys keys_for_bond(const MoleculeStore& store, const PointedOrbitals& pointed) {
  BondKeys out;
  const PointedOutcome outcome = pointed_bond(store, pointed);
  if (!outcome.bond) {
    out.notice = joined("No bond: ", outcome.why_not);
    return out;
  }
  const PointedBond& bond = *outcome.bond;
  const std::string a1 = format_integer(pointed.atom1), a2 = format_integer(pointed.atom2);
  const std::string number = format_integer(bond.number);
  out.keys = joined("b", a1, "\r", a2, "\r", bond.key.empty() ? std::string("\r") : bond.key);
  // The listing waits for a key after every page of candidates.
  for (const ListedCandidate& line : bond.listing)
    if (line.pauses && pauses_after_line(line.number)) out.keys += " ";
  out.keys += joined(number, "\r");

  const std::string kind = bond.mark == kPiMark    ? "Pi bond "
                           : bond.mark == kIonMark ? "Ionic bond "
                                                   : "Sigma bond ";
  out.notice = joined(kind, a1, "-", a2, ": ", pointed.orbital1, " and ", pointed.orbital2,
                      ", candidate ", number, bond.key == "d" ? " of B with d (dative)" : "");
  if (bond.pi_number)
    out.notice +=
        joined("; pi: Ctrl-Z, B ", a1, " ", a2, ", candidate ", format_integer(*bond.pi_number));
  return out;
}

std::optional<PixelPoint> pixel_of_orbital(const Program& program, Int16 atom_no,
                                           std::string_view orbital) {
  const PcScreen& screen = program.io.screen();
  if (!screen.in_graphics()) return std::nullopt;
  const int left = kWorkLeft * PcScreen::kCellWidthPx, top = kWorkTop * screen.cell_height_px();
  for (auto lobe = program.drawn_lobes.rbegin(); lobe != program.drawn_lobes.rend(); ++lobe) {
    if (lobe->atom_no != atom_no || lobe->orbital != orbital) continue;
    // Along the lobe from its tip towards its base, the first pixel that
    // is taken as this orbital (another atom's lobe may lie over it).
    for (const double along : {0.7, 0.5, 0.85, 0.3, 0.95}) {
      const double row = lobe->base.row + along * (lobe->tip.row - lobe->base.row);
      const double col = lobe->base.col + along * (lobe->tip.col - lobe->base.col);
      const PixelPoint at{left + static_cast<int>(col / screen.virtual_columns_per_pixel()),
                          top + static_cast<int>(row / screen.virtual_rows_per_pixel())};
      const Under under = under_pixel(program, at.x, at.y);
      if (under.kind == Under::Kind::orbital && under.hit.atom_no == atom_no &&
          under.hit.orbital == orbital)
        return at;
    }
  }
  return std::nullopt;
}

ScreenDrags screen_drags(const Program& program) {
  return program.view_style == ViewStyle::orbital && program.io.screen().in_graphics()
             ? ScreenDrags::program
             : ScreenDrags::device;
}

std::optional<std::string> keys_for_pointing(Program& program, const KeyEvent& event,
                                             PointerState& state) {
  if (screen_drags(program) != ScreenDrags::program) {
    state.start.reset();
    return std::nullopt;
  }
  Services& io = program.io;
  switch (event.action) {
    case PointerAction::click: {
      const Under under = under_pixel(program, event.x, event.y);
      // A press while an orbital is picked is the second click of a
      // pointing; also when no release came between (a terminal may send
      // none, and a drag may have ended off the screen).
      if (state.start && state.start->hit) {
        const PointedStart start = *state.start;
        state.start.reset();
        if (under.kind == Under::Kind::orbital) return finish(program, start, under.hit);
        io.notice(joined("No bond: the second click was not on a free orbital (",
                         orbital_text(*start.hit), " is let go)"));
        return std::string();
      }
      state.start.reset();
      if (under.kind == Under::Kind::outside) return std::nullopt;
      if (!program.at_command_prompt) {
        if (under.kind != Under::Kind::orbital) return std::nullopt;
        io.notice("Answer the question first: bonds by pointing start at the command prompt");
        return std::string();
      }
      PointedStart start;
      start.drawing = program.drawings;
      start.x = start.turned_x = event.x;
      start.y = start.turned_y = event.y;
      if (under.kind == Under::Kind::orbital) {
        start.hit = under.hit;
        state.start = start;
        io.notice(
            joined(orbital_text(under.hit), ": drag to, or click, a free orbital of another atom"));
        return std::string();
      }
      // On nothing or on an atom's centre: the drag that may follow makes
      // no bond, and the click itself is the usual one.
      state.start = start;
      return std::nullopt;
    }
    case PointerAction::release: {
      if (!state.start || !state.start->held) return std::nullopt;
      PointedStart& start = *state.start;
      start.held = false;
      const bool moved = std::abs(event.x - start.x) > kClickSlackPx ||
                         std::abs(event.y - start.y) > kClickSlackPx;
      const Under under = under_pixel(program, event.x, event.y);
      if (!start.hit) {
        const bool turned = start.turned;
        state.start.reset();
        if (moved && !turned)
          io.notice("No bond: the drag did not start on a free orbital (a lobe) of an atom");
        return std::string();
      }
      if (!moved || (under.kind == Under::Kind::orbital && under.hit == *start.hit))
        return std::string();  // a click: the second orbital comes next
      const PointedStart begun = start;
      state.start.reset();
      switch (under.kind) {
        case Under::Kind::outside:
          io.notice("No bond: the drag ended outside the work window");
          return std::string();
        case Under::Kind::nothing:
          io.notice("No bond: the drag ended on nothing, not on a free orbital");
          return std::string();
        case Under::Kind::atom:
          io.notice(joined("No bond: the drag ended on the centre of atom ",
                           format_integer(under.hit.atom_no), ": end it on one of its lobes"));
          return std::string();
        case Under::Kind::orbital:
          return finish(program, begun, under.hit);
      }
      return std::string();
    }
    case PointerAction::drag: {
      if (!state.start || !state.start->held || state.start->hit || !program.at_command_prompt)
        return std::nullopt;
      // A turn in the hand: a key a stretch, right and up as the hand goes.
      PointedStart& start = *state.start;
      std::string keys;
      const int across = (event.x - start.turned_x) / kTurnStepPx;
      const int up = (start.turned_y - event.y) / kTurnStepPx;
      keys.append(static_cast<std::size_t>(std::abs(across)), across > 0 ? '6' : '4');
      keys.append(static_cast<std::size_t>(std::abs(up)), up > 0 ? '8' : '2');
      start.turned_x += across * kTurnStepPx;
      start.turned_y -= up * kTurnStepPx;
      if (!keys.empty()) start.turned = true;
      return keys;
    }
    case PointerAction::move:
    case PointerAction::wheel_up:
    case PointerAction::wheel_down:
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace orbiteka
