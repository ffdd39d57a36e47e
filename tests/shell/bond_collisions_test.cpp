// The Bond command's warnings of atoms laid on top of others, driven through
// the real command loop: the candidates that would do it are named while the
// candidate prompt waits, and a bond that does it anyway names the two atoms
// and their distance. Benzene's ring is the case: six sp2 carbons, each
// with its hydrogen, joined round the ring.
#include <algorithm>
#include <string>
#include <vector>

#include "tests/shell/script_run.h"

namespace orbiteka::testing {
namespace {

// Atoms 1-6 carbon (sp2 of bond order 2), 7-12 hydrogen. The chain 1-2-3-4-5
// runs round the ring in the XZ plane, and each of atoms 1 to 5 has its
// hydrogen on its outward lobe; atom 6 and its hydrogen have no place yet.
const std::string kFiveOfTheRing =
    "3ac<cr>c<cr>c<cr>c<cr>c<cr>c<cr>h<cr>h<cr>h<cr>h<cr>h<cr>h<cr><cr>"
    "h1<cr>7<cr>h2<cr>7<cr>h3<cr>7<cr>h4<cr>7<cr>h5<cr>7<cr>h6<cr>7<cr>"
    "b1<cr>2<cr><cr>11<cr>b2<cr>3<cr><cr>1<cr>b3<cr>4<cr><cr>1<cr>b4<cr>5<cr><cr>5<cr>"
    "b1<cr>7<cr><cr>1<cr>b2<cr>8<cr><cr>1<cr>b3<cr>9<cr><cr>1<cr>b4<cr>10<cr><cr>1<cr>"
    "b5<cr>11<cr><cr>2<cr>";
// Three plain carbons, atom 2 given atom 1's lone pair through an empty d
// orbital, which leaves along atom 1's +X.
const std::string kOntoAtomTwo = "3ac<cr>c<cr>c<cr><cr>b1<cr>2<cr>d<sp>12<cr>";
// Atom 6 from atom 5's free lobe: the ring's sixth carbon in its place.
const std::string kSixth = "b5<cr>6<cr><cr>1<cr>";

class BondCollisions : public ScriptRun {
 protected:
  // The notices of the last run from the given one on.
  std::vector<std::string> notices_from(std::size_t first) const {
    return {m_notices.begin() + static_cast<long>(std::min(first, m_notices.size())),
            m_notices.end()};
  }
  // How many notices the keys give; the next run's notices_from starts there.
  std::size_t notices_after(const std::string& keys) {
    run(keys);
    return m_notices.size();
  }
};

TEST_F(BondCollisions, BenzeneRingClosure) {
  struct Case {
    const char* name;
    std::string before;  // the molecule so far
    std::string bond;    // the bond's atoms, typed at the Bond command
    std::string chosen;  // the candidate chosen
    std::string named;   // the notice while the prompt waits ("" for none)
    std::string laid;    // the notice after the bond ("" for none)
  };
  const Case cases[] = {
      // Atom 6 from atom 5: of the nine candidates, the pi bond leaves atom
      // 5 along its frame's first axis, back over its own hydrogen.
      {"the sixth carbon, the right lobe", kFiveOfTheRing, "b5<cr>6<cr><cr>", "1<cr>",
       "Candidate 9 puts an atom on top of another", ""},
      {"the sixth carbon, the pi bond", kFiveOfTheRing, "b5<cr>6<cr><cr>", "9<cr>",
       "Candidate 9 puts an atom on top of another",
       "Atom 6 lies 0.38 \x8F from atom 11: Ctrl-Z undoes the bond"},
      // The ring closed through atom 6's outward lobe leaves its lobe
      // towards atom 1 free: its hydrogen then lands 0.27 angstrom from
      // atom 1 (through the p orbital, 0.64 angstrom).
      {"hydrogen after a closure through the wrong lobe",
       kFiveOfTheRing + kSixth + "b6<cr>1<cr><cr>3<cr>", "b6<cr>12<cr><cr>", "1<cr>",
       "Candidates 1 and 2 put an atom on top of another",
       "Atom 12 lies 0.27 \x8F from atom 1: Ctrl-Z undoes the bond"},
      // Closed through the lobes that face each other, atom 6's last lobe
      // points out of the ring; only its p orbital leads near atom 1.
      {"hydrogen after the right closure", kFiveOfTheRing + kSixth + "b6<cr>1<cr><cr>1<cr>",
       "b6<cr>12<cr><cr>", "1<cr>", "Candidate 2 puts an atom on top of another", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t first = notices_after(c.before);
    // Named before the choice: the prompt is still waiting.
    run(c.before + c.bond);
    std::vector<std::string> told = notices_from(first);
    ASSERT_FALSE(told.empty() && !c.named.empty());
    if (c.named.empty())
      EXPECT_TRUE(told.empty()) << told.front();
    else
      EXPECT_EQ(told, std::vector<std::string>{c.named});

    run(c.before + c.bond + c.chosen);
    told = notices_from(first);
    std::vector<std::string> want;
    if (!c.named.empty()) want.push_back(c.named);
    if (!c.laid.empty()) want.push_back(c.laid);
    EXPECT_EQ(told, want);
  }
}

// What is named before the choice is what the bond then does: every
// candidate of each case is made for real, and the notice after it comes
// exactly for the named ones.
TEST_F(BondCollisions, TheNamedCandidatesAreTheOnesThatCollide) {
  struct Case {
    const char* name;
    std::string keys;  // up to the candidate prompt
    int candidates;
    std::vector<int> named;
  };
  const Case cases[] = {
      {"benzene's sixth carbon", kFiveOfTheRing + "b5<cr>6<cr><cr>", 9, {9}},
      {"hydrogen after a wrong closure",
       kFiveOfTheRing + kSixth + "b6<cr>1<cr><cr>3<cr>b6<cr>12<cr><cr>",
       2,
       {1, 2}},
      {"onto an atom along +X", kOntoAtomTwo + "b1<cr>3<cr><cr>", 6, {1, 2, 6}},
      {"onto an atom along +X, dative",
       kOntoAtomTwo + "b1<cr>3<cr>d",
       17,
       {1, 2, 3, 4, 5, 6, 7, 8, 12, 13, 14, 15, 17}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int n = 1; n <= c.candidates; ++n) {
      SCOPED_TRACE(n);
      run(c.keys + std::to_string(n) + "<cr>");
      ASSERT_FALSE(m_notices.empty());
      const bool laid = m_notices.back().find("Ctrl-Z undoes the bond") != std::string::npos;
      EXPECT_EQ(laid, std::find(c.named.begin(), c.named.end(), n) != c.named.end())
          << m_notices.back();
    }
  }
}

TEST_F(BondCollisions, CtrlZTakesTheCollidingBondBack) {
  run(kFiveOfTheRing + "w");
  const std::string five = file_text("TEMP.DAT");
  run(kFiveOfTheRing + "b5<cr>6<cr><cr>9<cr><^z>w");
  EXPECT_EQ(file_text("TEMP.DAT"), five);
}

TEST_F(BondCollisions, SeveralCandidatesAreNamedInOneNotice) {
  // Atom 1's p(x) (with either p orbital of atom 3) and its pi bond of
  // p(y) leave along +X too, and put atom 3 where atom 2 is.
  const std::string keys = kOntoAtomTwo + "b1<cr>3<cr><cr>";
  run(keys);
  const std::size_t before_choice = m_notices.size();
  ASSERT_GE(before_choice, 1u);
  EXPECT_EQ(m_notices.back(), "Candidates 1, 2 and 6 put an atom on top of another");
  run(keys + "3<cr>");
  EXPECT_EQ(m_notices.size(), before_choice);
  run(keys + "6<cr>");
  EXPECT_EQ(m_notices.back(), "Atom 3 lies 0.00 \x8F from atom 2: Ctrl-Z undoes the bond");

  // With the dative key atom 1's lone pair and its empty d orbitals join in,
  // all along +X: runs of three or more are told as ranges, which keeps
  // the notice within the 80 columns of the terminal's notice row.
  run(kOntoAtomTwo + "b1<cr>3<cr>d");
  EXPECT_EQ(m_notices.back(), "Candidates 1 to 8, 12 to 15 and 17 put an atom on top of another");
}

}  // namespace
}  // namespace orbiteka::testing
