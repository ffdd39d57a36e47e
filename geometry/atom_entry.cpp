/*
 * Supplies the periodic chart in PC bytes and gives a new atom the nine orbital records of its
 * element. The chart is written in UTF-8 and decoded on the first call of periodic_chart; later
 * calls return the same array. append_atom_orbitals looks up the element before it appends, so an
 * unknown symbol leaves the store unchanged.
 */
#include "geometry/atom_entry.h"

#include <cstdint>

#include "platform/base/cp437.h"
#include "store/tables.h"

namespace orbiteka {

namespace {

// The chart as it looks on screen, in UTF-8; periodic_chart() turns it into
// the PC character set once.
constexpr std::array<std::string_view, kChartLines> kChartUtf8 = {
    "┌───┐      ╔═══════ Selected Atoms ════════╗                        ┌───┐",
    "│ H │      ║                               ║                        │ He│",
    "├───┼───┐  ║                               ║    ┌───┬───┬───┬───┬───┼───┤",
    "│ Li│ Be│  ║                               ║    │ B │ C │ N │ O │ F │ Ne│",
    "├───┼───┤  ║                               ║    ├───┼───┼───┼───┼───┼───┤",
    "│ Na│ Mg│  ╚═══════════════════════════════╝    │ Al│ Si│ P │ S │ Cl│ A │",
    "├───┼───┼───┬───┬───┬───┬───┬───┬───┬───┬───┬───┼───┼───┼───┼───┼───┼───┤",
    "│ K │ Ca│ Sc│ Ti│ V │ Cr│ Mn│ Fe│ Co│ Ni│ Cu│ Zn│ Ga│ Ge│ As│ Se│ Br│ Kr│",
    "├───┼───┼───┼───┼───┼───┼───┼───┼───┼───┼───┼───┼───┼───┼───┼───┼───┼───┤",
    "│ Rb│ Sr│ Y │ Zr│ Nb│ Mo│ Tc│ Ru│ Rh│ Pd│ Ag│ Cd│ In│ Sn│ Sb│ Te│ I │ Xe│",
    "├───┼───┼───┼───┼───┼───┼───┼───┼───┼───┼───┼───┼───┼───┼───┼───┼───┼───┤",
    "│ Cs│ Ba│ La│ Hf│ Ta│ W │ Re│ Os│ Ir│ Pt│ Au│ Hg│ Tl│ Pb│ Bi│ Po│ At│ Rn│",
    "├───┼───┼───┼───┴───┴───┴───┴───┴───┴───┴───┴───┴───┴───┴───┴───┴───┴───┘",
    "│ Fr│ Ra│ Ac│   ┌───┬───┬───┬───┬───┬───┬───┬───┬───┬───┬───┬───┬───┬───┐",
    "└───┴───┴───┘   │ Ce│ Pr│ Nd│ Pm│ Sm│ Eu│ Gd│ Tb│ Dy│ Ho│ Er│ Tm│ Yb│ Lu│",
    "                ├───┼───┼───┼───┼───┼───┼───┼───┼───┼───┼───┼───┼───┼───┤",
    "                │ Th│ Pa│ U │ Np│ Pu│ Am│ Cm│ Bk│ Cf│ Es│ Fm│ Md│ No│ Lw│",
    "                └───┴───┴───┴───┴───┴───┴───┴───┴───┴───┴───┴───┴───┴───┘",
};

// Decodes UTF-8 (the chart holds only one- to three-byte sequences) into PC
// bytes.
std::string utf8_to_cp437(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<std::uint8_t>(text[i]);
    // The lead byte tells the length and holds the top bits; each following byte adds six. The
    // upright bar is E2 94 82: E2 means three bytes and leaves 2, then 2 x 64 + 14h = 94h, and 94h
    // x 64 + 2 = 2502h.
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t ch = length == 1   ? lead
                  : length == 2 ? lead & 0x1F
                  : length == 3 ? lead & 0x0F
                                : lead & 0x07;
    for (int k = 1; k < length && i + k < text.size(); ++k)
      ch = (ch << 6) | (static_cast<std::uint8_t>(text[i + k]) & 0x3F);
    // One byte comes out per decoded character, a question mark where the PC set has none, so the
    // columns of the chart stay aligned.
    out += static_cast<char>(unicode_to_cp437(ch).value_or('?'));
    i += length;
  }
  return out;
}

}  // namespace

const std::array<std::string, kChartLines>& periodic_chart() {
  // Built once, on first use; the returned reference stays good until the program ends.
  static const std::array<std::string, kChartLines> chart = [] {
    std::array<std::string, kChartLines> lines;
    for (int i = 0; i < kChartLines; ++i) lines[i] = utf8_to_cp437(kChartUtf8[i]);
    return lines;
  }();
  return chart;
}

std::string to_capitals(std::string_view line) {
  std::string out(line);
  // Works on bytes in place, so the length is kept and box characters, which lie above the
  // letters, pass unchanged.
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

bool append_atom_orbitals(MoleculeStore& store, Int16 atom_no, std::string_view symbol) {
  const auto row = find_element(symbol);
  if (!row) return false;
  const Symbol element(row->symbol);
  auto append = [&](std::string name, Int16 electrons) {
    store.chemical.append_back(Chemical{atom_no, element, Orbital{std::move(name), electrons}});
  };
  // Appending at the back keeps the order s, three p, five d. A p shell named 2p gives 2p(x),
  // 2p(y) and 2p(z). Counts of zero are not filtered out, which keeps the total at nine.
  append(std::string(row->s_shell), row->s);
  constexpr std::array<std::string_view, 3> kPSuffixes = {"(x)", "(y)", "(z)"};
  for (std::size_t i = 0; i < kPSuffixes.size(); ++i)
    append(std::string(row->p_shell) + std::string(kPSuffixes[i]), row->p[i]);
  constexpr std::array<std::string_view, 5> kDSuffixes = {"(a)", "(b)", "(c)", "(d)", "(e)"};
  for (std::size_t i = 0; i < kDSuffixes.size(); ++i)
    append(std::string(row->d_shell) + std::string(kDSuffixes[i]), row->d[i]);
  return true;
}

}  // namespace orbiteka
