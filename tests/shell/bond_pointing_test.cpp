// Bonds made by pointing in the orbital view: a drag or two clicks from a
// free orbital of one atom to one of another type the Bond command's keys
// through the command loop, so the saved file is the typed keys' file; a
// pointing that makes no bond changes nothing and says why.
#include "shell/bond_pointing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

enum class Gesture { drag, two_clicks };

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
    EXPECT_TRUE(pixels.from && pixels.to)
        << pointed.orbital1 << " of " << pointed.atom1 << ", " << pointed.orbital2 << " of "
        << pointed.atom2;
    if (!pixels.from || !pixels.to) return "";
    if (gesture == Gesture::drag) return at("click", *pixels.from) + at("release", *pixels.to);
    return at("click", *pixels.from) + at("release", *pixels.from) + at("click", *pixels.to) +
           at("release", *pixels.to);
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
  for (const Molecule& molecule : molecules()) {
    for (const Gesture gesture : {Gesture::drag, Gesture::two_clicks}) {
      SCOPED_TRACE(std::string(molecule.name) +
                   (gesture == Gesture::drag ? ", dragged" : ", clicked"));
      run(std::string(molecule.atoms) + molecule.typed + save);
      const std::string typed = file_text("MOL.DAT");
      ASSERT_FALSE(typed.empty());
      std::filesystem::remove(m_dir / "MOL.DAT");
      const std::string keys = pointed(molecule.atoms, molecule.between, molecule.bonds, gesture);
      run(keys + save);
      EXPECT_EQ(file_text("MOL.DAT"), typed);
      EXPECT_EQ(lines_of(file_text("MOL.DAT"), "atomlocation").size(),
                lines_of(typed, "atomlocation").size());
      std::filesystem::remove(m_dir / "MOL.DAT");
    }
  }
}

}  // namespace
}  // namespace orbiteka::testing
