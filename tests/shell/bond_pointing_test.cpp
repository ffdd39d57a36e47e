// Bonds made by pointing in the orbital view: a drag or two clicks from a
// free orbital of one atom to one of another type the Bond command's keys
// through the command loop, so the saved file is the typed keys' file; a
// pointing that makes no bond changes nothing and says why.
#include "shell/bond_pointing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/shell/same_screens.h"
#include "tests/shell/script_run.h"

namespace orbiteka::testing {
namespace {

// Where the orbital view drew two orbitals when the keys ran out.
class OrbitalPixels final : public CommandWatcher {
 public:
  OrbitalPixels(const PointedOrbitals& pointed) : m_pointed(pointed) {}
  void after_command(const Program& program, const Key&) override {
    from = pixel_of_orbital(program, m_pointed.atom1, m_pointed.orbital1);
    to = pixel_of_orbital(program, m_pointed.atom2, m_pointed.orbital2);
  }
  std::optional<PixelPoint> from, to;

 private:
  PointedOrbitals m_pointed;
};

// A drag; a click (pressed and let go) on each orbital; two presses
// without a release between, as a terminal's mouse may report them.
enum class Gesture { drag, two_clicks, two_presses };

std::string at(const char* action, PixelPoint p) {
  return std::string("<") + action + " " + std::to_string(p.x) + "," + std::to_string(p.y) + ">";
}

class Pointing : public ScriptRun {
 protected:
  // The pointer events of a pointing at the two orbitals on the picture
  // the keys leave; fails the test when either is not drawn.
  std::string point(const std::string& keys, const PointedOrbitals& pointed, Gesture gesture) {
    KeyScript script = parse_key_script(keys);
    EXPECT_EQ(script.error, "");
    ScriptBackend backend(std::move(script.keys));
    Files files;
    Services services(backend, files);
    OrbitalPixels pixels(pointed);
    run_program(services, &pixels);
    EXPECT_TRUE(pixels.from && pixels.to) << pointed.orbital1 << " of " << pointed.atom1 << ", "
                                          << pointed.orbital2 << " of " << pointed.atom2;
    if (!pixels.from || !pixels.to) return "";
    if (gesture == Gesture::drag) return at("click", *pixels.from) + at("release", *pixels.to);
    if (gesture == Gesture::two_presses) return at("click", *pixels.from) + at("click", *pixels.to);
    return at("click", *pixels.from) + at("release", *pixels.from) + at("click", *pixels.to) +
           at("release", *pixels.to);
  }

  // Where the orbital view drew one orbital on the picture the keys leave.
  PixelPoint pixel(const std::string& keys, Int16 atom, const Symbol& orbital) {
    KeyScript script = parse_key_script(keys);
    ScriptBackend backend(std::move(script.keys));
    Files files;
    Services services(backend, files);
    OrbitalPixels pixels({atom, orbital, atom, orbital});
    run_program(services, &pixels);
    EXPECT_TRUE(pixels.from.has_value()) << orbital << " of " << atom;
    return pixels.from.value_or(PixelPoint{});
  }

  bool noticed(const std::string& text) const {
    for (const std::string& notice : m_notices)
      if (notice.find(text) != std::string::npos) return true;
    return false;
  }

  // The keys with each bond made by pointing in turn.
  std::string pointed(std::string keys, const std::vector<std::string>& between,
                      const std::vector<PointedOrbitals>& bonds, Gesture gesture) {
    for (std::size_t i = 0; i < bonds.size(); ++i) {
      keys += between[i];
      keys += point(keys, bonds[i], gesture);
    }
    return keys;
  }
};

constexpr const char* kWaterAtoms = "3ao<cr>h<cr>h<cr><cr><f5>";
constexpr const char* kEthyleneAtoms =
    "3ac<cr>c<cr>h<cr>h<cr>h<cr>h<cr><cr>h1<cr>7<cr>h2<cr>7<cr><f5>";

struct Molecule {
  const char* name;
  const char* atoms;
  // The keys before each bond (a view to see the next orbitals in), the
  // bonds, and the same bonds typed.
  std::vector<std::string> between;
  std::vector<PointedOrbitals> bonds;
  const char* typed;
};

const std::vector<Molecule>& molecules() {
  static const std::vector<Molecule> kMolecules = {
      {"water from p orbitals",
       kWaterAtoms,
       {"", "<down>v"},
       {{1, "2p(y)", 2, "1s"}, {1, "2p(z)", 3, "1s"}},
       "b1<cr>2<cr><cr>1<cr><down>vb1<cr>3<cr><cr>1<cr>"},
      {"ethylene",
       kEthyleneAtoms,
       {"", "<down>v", "", "", "", ""},
       {{1, "sp2'", 2, "sp2'"},
        {1, "sp2^", 3, "1s"},
        {1, "sp2`", 4, "1s"},
        {2, "sp2^", 5, "1s"},
        {2, "sp2`", 6, "1s"},
        {1, "2p(z)", 2, "2p(z)"}},
       "b1<cr>2<cr><cr>11<cr><down>vb1<cr>3<cr><cr>1<cr>b1<cr>4<cr><cr>1<cr>b2<cr>5<cr><cr>1<cr>"
       "b2<cr>6<cr><cr>1<cr>b1<cr>2<cr><cr>1<cr>"},
  };
  return kMolecules;
}

TEST_F(Pointing, BuildsTheSameFileAsTheTypedKeys) {
  const std::string save = "fwMOL<cr>Molecule<cr>";
  // On the 350-line monitor, and on the two-colour 200-line one, whose
  // cells and pixels are of another height.
  for (const char monitor : {'3', '1'})
    for (const Molecule& molecule : molecules()) {
      for (const Gesture gesture : {Gesture::drag, Gesture::two_clicks, Gesture::two_presses}) {
        SCOPED_TRACE(std::string(molecule.name) + " on monitor " + monitor + ", gesture " +
                     std::to_string(static_cast<int>(gesture)));
        std::string atoms = molecule.atoms;
        atoms[0] = monitor;
        run(atoms + molecule.typed + save);
        const std::string typed = file_text("MOL.DAT");
        ASSERT_FALSE(typed.empty());
        std::filesystem::remove(m_dir / "MOL.DAT");
        const std::string keys = pointed(atoms, molecule.between, molecule.bonds, gesture);
        run(keys + save);
        EXPECT_EQ(file_text("MOL.DAT"), typed);
        EXPECT_EQ(lines_of(file_text("MOL.DAT"), "atomlocation").size(),
                  lines_of(typed, "atomlocation").size());
        std::filesystem::remove(m_dir / "MOL.DAT");
      }
    }
}

// A pointing that makes no bond changes nothing (the saved file is the one
// of the same keys without it) and says why.
TEST_F(Pointing, RefusedPointingsChangeNothingAndSayWhy) {
  const std::string atoms = kWaterAtoms;
  const PixelPoint p_y = pixel(atoms, 1, "2p(y)");
  const PixelPoint p_x = pixel(atoms, 1, "2p(x)");
  const PixelPoint h = pixel(atoms, 2, "1s");
  const PixelPoint nothing{12, 62};
  const PixelPoint status_line{300, 340};
  const std::string bonded = atoms + "b1<cr>2<cr><cr>1<cr>";
  const PixelPoint bonded_p_x = pixel(bonded, 1, "2p(x)");
  const PixelPoint bonded_h = pixel(bonded, 3, "1s");
  struct Case {
    const char* name;
    std::string before;  // keys before the pointing
    std::string events;
    std::string after;  // keys after it, before the save
    const char* says;
  };
  const auto ev = [](const char* action, PixelPoint p) { return at(action, p); };
  std::string thousand;
  for (int i = 0; i < 1000; ++i) thousand += ev("click", p_y) + ev("release", nothing);
  const Case cases[] = {
      {"starts on nothing", atoms, ev("click", nothing) + ev("release", h), "",
       "did not start on a free orbital"},
      {"ends on nothing", atoms, ev("click", p_y) + ev("release", nothing), "",
       "the drag ended on nothing"},
      {"second click on nothing", atoms,
       ev("click", p_y) + ev("release", p_y) + ev("click", nothing) + ev("release", nothing), "",
       "the second click was not on a free orbital"},
      {"same atom", atoms, ev("click", p_y) + ev("release", p_x), "",
       "Both orbitals are on atom 1"},
      {"a pair and a single electron", atoms, ev("click", p_x) + ev("release", h), "",
       "2p(x) of atom 1 has 2, 1s of atom 2 1 electrons"},
      {"ends outside the work window", atoms, ev("click", p_y) + ev("release", status_line), "",
       "outside the work window"},
      {"while the move cross waits", bonded + "ma",
       ev("click", bonded_p_x) + ev("release", bonded_h), "<esc>", "Answer the question first"},
      {"the picture redrawn between the clicks", atoms,
       ev("click", p_y) + ev("release", p_y) + "v" + ev("click", h) + ev("release", h), "",
       "The picture changed during the pointing"},
      {"a thousand drags in a row", atoms, thousand, "", "the drag ended on nothing"},
  };
  const std::string save = "fwMOL<cr>Molecule<cr>";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run(c.before + c.after + save);
    const std::string without = file_text("MOL.DAT");
    std::filesystem::remove(m_dir / "MOL.DAT");
    run(c.before + c.events + c.after + save);
    EXPECT_EQ(file_text("MOL.DAT"), without);
    EXPECT_TRUE(noticed(c.says)) << (m_notices.empty() ? "" : m_notices.back());
    std::filesystem::remove(m_dir / "MOL.DAT");
  }
}

// Two orbitals a sigma and a pi candidate both join: the sigma bond is
// made, and the notice tells how to get the pi one instead.
TEST_F(Pointing, TheSigmaIsTakenAndThePiNamed) {
  const std::string atoms = "3ac<cr>c<cr><cr><f5>";
  const std::string keys = atoms + point(atoms, {1, "2p(x)", 2, "2p(x)"}, Gesture::drag);
  run(keys + "fwMOL<cr>Molecule<cr>");
  EXPECT_TRUE(
      noticed("Sigma bond 1-2: 2p(x) and 2p(x), candidate 1; pi: Ctrl-Z, B 1 2, "
              "candidate 5"));
  const std::string pointed = file_text("MOL.DAT");
  run(atoms + "b1<cr>2<cr><cr>1<cr>fwMOL<cr>Molecule<cr>");
  EXPECT_EQ(pointed, file_text("MOL.DAT"));
  // The pointed bond is one undo step, as the typed one is.
  run(keys + "<^z>fwMOL<cr>Molecule<cr>");
  const std::string undone = file_text("MOL.DAT");
  EXPECT_TRUE(noticed("Undone: Bond 1-2"));
  run(atoms + "fwMOL<cr>Molecule<cr>");
  EXPECT_EQ(undone, file_text("MOL.DAT"));
}

// How many pixels of the work window differ between two screens.
int differing_pixels(const PcScreen& a, const PcScreen& b) {
  int differing = 0;
  for (int y = 56; y < 322; ++y)
    for (int x = 8; x < 592; ++x) differing += a.pixel(x, y) != b.pixel(x, y);
  return differing;
}

// The orbital view turned in the hand, with 4 6 8 2 or a drag that starts
// off every free orbital: the picture turns, 0 brings the view's own
// direction back, and the saved file never changes.
TEST_F(Pointing, TheOrbitalViewTurnsInTheHand) {
  const std::string water = std::string(kWaterAtoms) + "b1<cr>2<cr><cr>1<cr>";
  const PcScreen plain = run(water);
  run(water + "w");
  const std::string saved = file_text("TEMP.DAT");
  struct Case {
    const char* name;
    std::string keys;
    bool turned;  // the picture differs from the plain one
  };
  const Case cases[] = {
      {"a step right", "6", true},
      {"right and back", "6644", false},
      {"up and down", "8822", false},
      {"a full turn", std::string(24, '6'), false},
      {"F5 there and back forgets the turn", "6688<f5><f5>8", true},
      {"turned, then 0", "6688+0", false},
      {"a drag from nothing, two steps right",
       "<click 20,70><drag 36,70><drag 52,71><release 52,71>", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PcScreen shown = run(water + c.keys);
    EXPECT_EQ(differing_pixels(shown, plain) > 0, c.turned);
    run(water + c.keys + "w");
    EXPECT_EQ(file_text("TEMP.DAT"), saved);
  }
  // A drag of two stretches is the two keys it types.
  expect_same_screens(run(water + "<click 20,70><drag 36,70><drag 52,71><release 52,71>"),
                      run(water + "66"));
  EXPECT_FALSE(noticed("No bond"));
  // The standard picture does not turn.
  EXPECT_EQ(differing_pixels(run(water + "<f5>6"), run(water + "<f5>")), 0);
}

// Turned a quarter, the oxygen's 2p(z), which points at the viewer and
// hides behind the atom, shows beside it and can be pointed at: water by
// pointing alone, without another view.
TEST_F(Pointing, ATurnBringsTheHiddenOrbitalIntoReach) {
  const std::string first =
      std::string(kWaterAtoms) + point(kWaterAtoms, {1, "2p(y)", 2, "1s"}, Gesture::drag);
  KeyScript script = parse_key_script(first);
  ScriptBackend backend(std::move(script.keys));
  Files files;
  Services services(backend, files);
  OrbitalPixels pixels({1, "2p(z)", 3, "1s"});
  run_program(services, &pixels);
  EXPECT_FALSE(pixels.from.has_value()) << "2p(z) points at the viewer";
  const std::string turned = first + "8888886";
  const std::string keys = turned + point(turned, {1, "2p(z)", 3, "1s"}, Gesture::drag);
  run(keys + "fwMOL<cr>Water<cr>");
  EXPECT_TRUE(noticed("Sigma bond 1-3: 2p(z) and 1s"));
  const std::string pointed = file_text("MOL.DAT");
  run(std::string(kWaterAtoms) + "b1<cr>2<cr><cr>1<cr>b1<cr>3<cr><cr>1<cr>fwMOL<cr>Water<cr>");
  EXPECT_EQ(pointed, file_text("MOL.DAT"));
}

}  // namespace
}  // namespace orbiteka::testing
