// The molecule file reader on junk: random bytes, garbled and cut copies of a
// good file, huge lines and numbers. Run under the address sanitizer, any read
// outside the input shows up as a failure. Beyond not crashing, every input
// must leave the store holding exactly the records of the lines read, and
// whatever was read must write out and read back to the same text.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "store/molecule_file.h"

namespace orbiteka {
namespace {

std::string fixture_text() {
  std::ifstream in(std::string(ORBITEKA_TEST_DATA_DIR) + "/every_kind.DAT", std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::size_t record_count(const MoleculeStore& store) {
  std::size_t n = 0;
  store.for_each_list([&](const auto& list) { n += list.size(); });
  return n;
}

// Parses the input and checks what must hold for any input at all.
void check_input(std::string_view input) {
  MoleculeStore store;
  const ParseResult result = parse_store_text(input, store);
  ASSERT_EQ(record_count(store), result.lines_read);
  const auto line_feeds = static_cast<std::size_t>(std::count(input.begin(), input.end(), '\n'));
  ASSERT_LE(result.lines_read, line_feeds + 1);
  if (result.lines_read == 0) {
    ASSERT_FALSE(result.ok);
    return;
  }
  const std::string written = format_store(store);
  MoleculeStore again;
  const ParseResult reread = parse_store_text(written, again);
  ASSERT_TRUE(reread.ok);
  ASSERT_EQ(reread.lines_read, result.lines_read);
  ASSERT_EQ(format_store(again), written);
}

// Bytes that matter to the grammar, so that random text gets past the first
// few checks now and then.
constexpr std::string_view kGrammarBytes = "(),]\"\\ -+.eE0123456789\r\nalo";

char random_byte(std::mt19937& rng) {
  if (rng() % 2 == 0) return kGrammarBytes[rng() % kGrammarBytes.size()];
  return static_cast<char>(rng() % 256);
}

TEST(ParseRobustness, RandomBytes) {
  std::mt19937 rng(20240601);
  for (int i = 0; i < 5000; ++i) {
    std::string input(rng() % 300, '\0');
    for (char& c : input) c = random_byte(rng);
    // Half the inputs start like a record, so the field readers get exercised.
    static constexpr const char* kStarts[] = {"chemical(a(", "atomlocation(", "addfile(",
                                              "bondlist(",   "grid(",         "viewshown(\""};
    if (i % 2 == 0) input.insert(0, kStarts[rng() % std::size(kStarts)]);
    SCOPED_TRACE(i);
    check_input(input);
    if (HasFatalFailure()) return;
  }
}

TEST(ParseRobustness, GarbledGoodFile) {
  const std::string good = fixture_text();
  ASSERT_FALSE(good.empty());
  std::mt19937 rng(7);
  for (int i = 0; i < 5000; ++i) {
    std::string input = good;
    const int edits = 1 + static_cast<int>(rng() % 4);
    for (int e = 0; e < edits && !input.empty(); ++e) {
      const std::size_t at = rng() % input.size();
      switch (rng() % 4) {
        case 0:
          input[at] = random_byte(rng);
          break;
        case 1:
          input.erase(at, 1 + rng() % 8);
          break;
        case 2:
          input.insert(at, 1 + rng() % 4, random_byte(rng));
          break;
        case 3:
          std::swap(input[at], input[rng() % input.size()]);
          break;
      }
    }
    SCOPED_TRACE(i);
    check_input(input);
    if (HasFatalFailure()) return;
  }
}

TEST(ParseRobustness, GoodFileCutAtEveryByte) {
  const std::string good = fixture_text();
  for (std::size_t n = 0; n <= good.size(); ++n) {
    SCOPED_TRACE(n);
    // A copy of exactly n bytes, so that a read past its end is caught.
    const std::string cut = good.substr(0, n);
    check_input(cut);
    if (HasFatalFailure()) return;
  }
}

TEST(ParseRobustness, HugeLinesAndNumbers) {
  const std::string digits(1 << 20, '9');
  const std::string zeros(1 << 20, '0');
  const std::string inputs[] = {
      "grid(" + digits + ")",
      "grid(-" + zeros + "1)",
      "atomlocation(1,l(0,0,0," + digits + ",0,0,0,1),1)",
      "atomlocation(1,l(0,0,0,0." + zeros + "1,0,0,0,1),1)",
      "atomlocation(1,l(0,0,0,1" + zeros + "e-1048576,0,0,0,1),1)",
      "atomlocation(1,l(0,0,0,1e" + digits + ",0,0,0,1),1)",
      "viewshown(\"" + std::string(1 << 20, 'x'),
      "viewshown(\"" + std::string(1 << 20, '\\'),
      "viewshown(\"" + std::string(1 << 20, '\\') + "\")",
      std::string(1 << 20, '('),
      std::string(1 << 20, '\r'),
      std::string(1 << 20, '\n'),
      "chemical" + std::string(1 << 20, 'a'),
  };
  for (const std::string& input : inputs) {
    SCOPED_TRACE(input.substr(0, 40));
    check_input(input);
  }
}

}  // namespace
}  // namespace orbiteka
