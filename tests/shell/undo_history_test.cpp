// The undo history's memory budget: every byte a step's store holds counts,
// its texts too, so that a molecule of long texts keeps as few steps as fit.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "shell/undo_history.h"
#include "store/store_fingerprint.h"

namespace orbiteka {
namespace {

TEST(UndoHistory, LongTextsCountAgainstTheByteBudget) {
  constexpr std::size_t kText = std::size_t{4} << 20;
  constexpr std::size_t kSteps = 40;  // 160 MB of texts were kept whole
  struct Case {
    const char* name;
    std::function<void(MoleculeStore&, const std::string&)> give;
  };
  const Case cases[] = {
      {"the molecule's name",
       [](MoleculeStore& s, const std::string& t) { s.chemical_name.replace({t}); }},
      {"a group's file name",
       [](MoleculeStore& s, const std::string& t) {
         s.addfile.append_back(Group{1, t, 0, 0, 0, 0, 0, 0, 0});
       }},
      {"an orbital's name",
       [](MoleculeStore& s, const std::string& t) {
         s.chemical.append_back({1, "C", {t, 1, kFreeMark, 0}});
       }},
      {"a bond candidate's orbital",
       [](MoleculeStore& s, const std::string& t) {
         s.bondlist.append_back({1, 1, 2, t, "1s", kSigmaMark});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UndoHistory history;
    for (std::size_t i = 0; i < kSteps; ++i) {
      MoleculeStore store;
      insert_startup_records(store);
      c.give(store, std::string(kText, static_cast<char>('a' + i % 26)));
      EXPECT_GE(approximate_bytes(store), kText);
      history.record(std::move(store), "Name");
    }
    EXPECT_LE(history.undo_steps() * kText, UndoHistory::kByteBudget);
    EXPECT_GE(history.undo_steps() * kText, UndoHistory::kByteBudget / 2);
  }
}

// Small steps are held by their number, not their bytes.
TEST(UndoHistory, SmallStepsKeepTheMostSteps) {
  UndoHistory history;
  for (std::size_t i = 0; i < UndoHistory::kMostSteps + 10; ++i) {
    MoleculeStore store;
    insert_startup_records(store);
    store.chemical_name.replace({"water"});
    history.record(std::move(store), "Name");
  }
  EXPECT_EQ(history.undo_steps(), UndoHistory::kMostSteps);
}

}  // namespace
}  // namespace orbiteka
