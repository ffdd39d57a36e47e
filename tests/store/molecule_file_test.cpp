// The molecule file: exact text written, the strict grammar read back, and
// saving and loading through files.
#include "store/molecule_file.h"

#include "platform/base/number_format.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace orbiteka {
namespace {

namespace fs = std::filesystem;

// Checks the molecule file at two levels: format_store and parse_store_text convert between a
// store and text in memory, and save_store and load_store do the same through files.
// every_kind_store() builds in memory what every_kind.DAT holds on disk, so each can serve as the
// expected value for the other. String tests go through parse(), which starts from an empty store;
// disk tests use a fixture that makes a new directory for each test and removes it afterwards.
// When a read fails, the records before the bad line stay in the store, so tests check both the
// result and what was kept.
std::string read_test_file(const std::string& name) {
  std::ifstream in(std::string(ORBITEKA_TEST_DATA_DIR) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string without_cr(std::string text) {
  std::erase(text, '\r');
  return text;
}

// The store that tests/data/every_kind.DAT holds: every kind, escapes in
// symbols and strings, the bond mark bytes, extreme integers and reals that
// need the exponent form.
MoleculeStore every_kind_store() {
  // Records go in list by list and, within a list, in file order, because store equality and the
  // written text both depend on that order.
  MoleculeStore s;
  s.chemical_name.append_back({"Water \"test\" \\ back\nslash"});
  s.chemical_name.append_back({"  "});
  s.chemical.append_back({1, "O", {"2s", 2, "no", 0}});
  s.chemical.append_back({1, "O", {"sp3'", 1, kSigmaMark, 2}});
  s.chemical.append_back({2, "H", {"1s", 1, kSigmaMark, 1}});
  s.chemical.append_back({3, "C", {"2p(x)", 1, kPiMark, 4}});
  s.chemical.append_back({5, "NA", {"ion", 1, kIonMark, 6}});
  s.chemical.append_back({6, "CL", {"ion", -1, kIonMark, 5}});
  // None of the reals here has more than eleven significant digits, so writing them loses nothing
  // and the stores can be compared exactly after a round trip.
  s.atomlocation.append_back({1, {12600, 12600, 12600, 0.73, 0, -0.0, 0, 4}, 1});
  s.atomlocation.append_back(
      {2, {13575, -32767, 32767, 0.375, 0.33333333333, -1.5708, 0.00001, 15}, 2});
  s.atomlocation.append_back({3, {0, 1, -1, 1e10, 1e-11, -2.5e20, 6.2831853072, 0}, 1});
  s.commandactive.append_back({"Hybrd"});
  s.viewshown.append_back({"Bak"});
  s.grid.append_back({15});
  s.number.append_back({3});
  s.atom_count.append_back({7});
  s.bondlist.append_back({1, 1, 2, "sp3'", "1s", kSigmaMark});
  s.bondlist.append_back({2, 5, 6, "ion", "ion", "ion"});
  s.valencelist.append_back({1, 2, 2});
  s.valencelist.append_back({5, 0, 1});
  s.addfile.append_back({1, "WATER.DAT", 0, 0, 0, 0, 0, 0, 0});
  s.addfile.append_back({2, "C:\\MOL\\A \"B\".DAT", -120, 975, 32767, 45, -90, 0.5, 1});
  return s;
}

// Parses text into a fresh store.
struct Parsed {
  ParseResult result;
  MoleculeStore store;
};
Parsed parse(std::string_view text) {
  Parsed p;
  // parse_store_text appends to the store it is given, so the store must start empty for tests to
  // compare it as a whole.
  p.result = parse_store_text(text, p.store);
  return p;
}

// The one record line for a location whose radius field is the given text.
std::string location_line(std::string_view radius) {
  // The other fields are valid, so a refusal can come only from the radius text. The line brings
  // its own CR LF, which a caller adding a line end must cut off first.
  return "atomlocation(1,l(0,0,0," + std::string(radius) + ",0,0,0,1),1)\r\n";
}

// ---------------------------------------------------------------------------
// Writing

TEST(FormatStore, StartupStoreIsTheFiveSettingLines) {
  MoleculeStore store;
  insert_startup_records(store);
  EXPECT_EQ(format_store(store),
            "chemical_name(\"  \")\r\n"
            "commandactive(\"Atom \")\r\n"
            "viewshown(\"Fnt\")\r\n"
            "grid(0)\r\n"
            "atom_count(1)\r\n");
}

TEST(FormatStore, EmptyStoreWritesNothing) {
  // Empty text is a valid result of writing but not of reading: NoLineAtAllFails has the parser
  // turn it away.
  EXPECT_EQ(format_store(MoleculeStore{}), "");
}

TEST(FormatStore, OrbitalRecordLines) {
  MoleculeStore store;
  store.chemical.append_back(Chemical{1, "H", {"1s", 1, "no", 0}});
  // Both ends of the 16-bit range are written as plain digits. The text is not read back here,
  // since the reader's integer range begins at -32767.
  store.chemical.append_back(Chemical{-32768, "CL", {"ion", -1, kIonMark, 32767}});
  EXPECT_EQ(format_store(store),
            "chemical(a(1,\"H\",o(\"1s\",1,\"no\",0)))\r\n"
            "chemical(a(-32768,\"CL\",o(\"ion\",-1,\"ion\",32767)))\r\n");
}

TEST(FormatStore, SymbolsEscapeLineFeedQuoteAndBackslashOnly) {
  struct Case {
    const char* name;
    std::string value;
    std::string written;  // the record line without its end
  };
  // In value, \n is one line feed byte; in the raw strings of written it is a backslash and the
  // letter n. So a, line feed, b takes four characters between its quotes in the file.
  const Case cases[] = {
      {"plain", "Fnt", R"(viewshown("Fnt"))"},
      {"quote", "a\"b", R"(viewshown("a\"b"))"},
      {"backslash", "a\\b", R"(viewshown("a\\b"))"},
      {"line feed", "a\nb", R"(viewshown("a\nb"))"},
      {"escapes only", "\"\\\n", R"(viewshown("\"\\\n"))"},
      {"sigma and pi bytes", "\xE5\xE3", "viewshown(\"\xE5\xE3\")"},
      {"tab, CR-free control and high bytes", "\t\x01\xFF", "viewshown(\"\t\x01\xFF\")"},
      {"empty", "", R"(viewshown(""))"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MoleculeStore store;
    store.viewshown.append_back({c.value});
    EXPECT_EQ(format_store(store), c.written + "\r\n");
    const Parsed back = parse(format_store(store));
    EXPECT_TRUE(back.result.ok);
    EXPECT_TRUE(back.store == store);
  }
}

TEST(FormatStore, RealsUseTheElevenDigitFormat) {
  MoleculeStore store;
  // The radius and the three turns each show one rule: 0.00001 stays in fixed form, 1/3 is rounded
  // to eleven digits, 0.0 loses its point, and 1e10 takes the exponent form with a point that no
  // digit follows.
  store.atomlocation.append_back({1, {0, 0, 0, 0.00001, 1.0 / 3, 0.0, 1e10, 0}, 1});
  const std::string text = format_store(store);
  EXPECT_EQ(text, "atomlocation(1,l(0,0,0,0.00001,0.33333333333,0,1.E+10,0),1)\r\n");

  const Parsed back = parse(text);
  ASSERT_TRUE(back.result.ok);
  const Location& l = back.store.atomlocation.first()->location;
  // Comparing doubles without a tolerance requires the reader to give the same double for the
  // decimal text as the compiler gives for the literal.
  EXPECT_EQ(l.radius, 1.0e-5);
  EXPECT_EQ(l.turn_x, 0.33333333333);  // 1/3 radian keeps 11 significant digits
  EXPECT_EQ(l.turn_y, 0.0);
  EXPECT_EQ(l.turn_z, 1.0e10);
}

// The writer has its own fast path for reals; whatever the double, its text
// must be exactly what format_real gives.
TEST(FormatStore, RealsAreWrittenAsFormatRealWritesThem) {
  std::vector<double> values = {
      1.0 / 3, 2.0 / 3, 0.7719999999999999, 12600, -1.5708, 0.1, 0.000015, 1234567.0,
      // exact ties at the 12th digit: halves go away from zero
      12345678901.5, 100000000005.0, 1234567890.25, -98765432109.5, 0.5, 2.5,
      // roundings that carry into a new digit or across the fixed/exponent limits
      999999999.995, 999999999.9949, 9.99999999995e-11, 9.9999999999e-11, 1e-10, 1e9,
      0.99999999999999994, 99999999999.5, 1e10, -1e-11,
      // extremes
      std::numeric_limits<double>::max(), std::numeric_limits<double>::min(),
      std::numeric_limits<double>::denorm_min(), 4e-320, -2.2250738585072009e-308,
      std::numeric_limits<double>::infinity()};
  std::mt19937_64 rng(31337);
  for (int i = 0; i < 4000; ++i) {
    // Any finite bit pattern.
    double bits_value;
    // Bit patterns whose exponent bits are all ones are infinities or NaNs and are drawn again;
    // positive infinity has its own entry in the list above.
    do {
      const std::uint64_t bits = rng();
      std::memcpy(&bits_value, &bits, sizeof bits_value);
    } while (!std::isfinite(bits_value));
    values.push_back(bits_value);
    // Short decimals as a program computes them, over the whole fixed range.
    const int digits = 1 + static_cast<int>(rng() % 17);
    // Scales a number below 10^17 so that about `digits` digits stand before the point. With
    // digits 3, 45678901234567890 is divided by 10^14 to give 456.789..., which trunc then makes
    // 456.
    const double mantissa =
        static_cast<double>(rng() % 100000000000000000ULL) / std::pow(10.0, 17 - digits);
    // The power of ten runs from -15 to 14, so 456 can become anything from 4.56e-13 to 4.56e16,
    // which covers both the fixed and the exponent form.
    values.push_back(std::trunc(mantissa) * std::pow(10.0, static_cast<int>(rng() % 30) - 15));
    // 12-digit decimals ending in 5, tie or nearly so.
    values.push_back(static_cast<double>((rng() % 100000000000ULL) * 10 + 5) *
                     std::pow(10.0, static_cast<int>(rng() % 24) - 12));
    // Division by 1024 is exact in binary, so real ties occur: 10241/1024 is exactly
    // 10.0009765625, twelve digits ending in 5, and must round away from zero to 10.000976563.
    values.push_back(static_cast<double>(rng() % 1000000) / 1024.0);
  }
  MoleculeStore store;
  std::string want;
  for (double v : values) {
    store.atomlocation.append_back({1, {0, 0, 0, v, 0, 0, 0, 0}, 1});
    want += "atomlocation(1,l(0,0,0," + format_real(v) + ",0,0,0,0),1)\r\n";
  }
  const std::string got = format_store(store);
  // With over sixteen thousand records, a failure on the full texts would be hard to read.
  // ASSERT_EQ in the loop leaves the test at the first differing line and prints just that one.
  if (got != want) {
    // Show the first record that differs.
    std::istringstream got_lines(got), want_lines(want);
    std::string g, w;
    while (std::getline(got_lines, g) && std::getline(want_lines, w)) ASSERT_EQ(g, w);
  }
  // Still needed after the loop, which finds no difference when one text is merely the start of
  // the other.
  EXPECT_EQ(got, want);
}

// ---------------------------------------------------------------------------
// The shared fixture file, read and written

TEST(MoleculeFile, FixtureReadsAsEveryKindStore) {
  const Parsed p = parse(read_test_file("every_kind.DAT"));
  EXPECT_TRUE(p.result.ok);
  // One line for each record: 2 names, 6 orbitals, 3 locations, 5 kinds with a single record, 2
  // bonds, 2 valences and 2 groups.
  EXPECT_EQ(p.result.lines_read, 22u);
  EXPECT_TRUE(p.store == every_kind_store());
}

TEST(MoleculeFile, EveryKindStoreWritesTheFixtureByteForByte) {
  // Reading alone would accept the file with LF line ends or text behind a record; comparing the
  // bytes fixes the line ends and the number format too.
  EXPECT_EQ(format_store(every_kind_store()), read_test_file("every_kind.DAT"));
}

TEST(MoleculeFile, RoundTripKeepsTheStore) {
  const MoleculeStore original = every_kind_store();
  const Parsed back = parse(format_store(original));
  EXPECT_TRUE(back.result.ok);
  EXPECT_TRUE(back.store == original);
}

TEST(MoleculeFile, WorkedExampleFilesReadAndWriteBackUnchanged) {
  struct Case {
    const char* file;
    std::size_t lines;
  };
  for (const Case& c : {Case{"h2.DAT", 25}, Case{"methane.DAT", 56}}) {
    SCOPED_TRACE(c.file);
    const std::string text = read_test_file(c.file);
    const Parsed p = parse(text);
    EXPECT_TRUE(p.result.ok);
    EXPECT_EQ(p.result.lines_read, c.lines);
    ASSERT_NE(p.store.chemical.first(), nullptr);
    EXPECT_EQ(p.store.chemical.first()->orbital.mark, kSigmaMark);
    // Equal text means the files hold their kinds in the writer's order and their numbers in its
    // format, not merely that they can be read.
    EXPECT_EQ(format_store(p.store), text);
  }
}

// ---------------------------------------------------------------------------
// Reading: line ends, trailing text, repeated reads

TEST(ParseStoreText, LineEndsAndCarriageReturns) {
  const std::string fixture = read_test_file("every_kind.DAT");
  const MoleculeStore want = every_kind_store();
  struct Case {
    const char* name;
    std::string text;
  };
  // The fixture ends in CR LF, so cutting two bytes removes the line end and cutting one leaves a
  // bare CR. The last record must be read either way.
  const Case cases[] = {
      {"LF only", without_cr(fixture)},
      {"last line without line end", fixture.substr(0, fixture.size() - 2)},
      {"last line ends in CR only", fixture.substr(0, fixture.size() - 1)},
      {"CR bytes inside the lines",
       [&] {
         // Some of these CR bytes land inside quoted strings: viewshown("Bak") gets one before and
         // one after the opening quote, and one after the closing quote. The reader must drop them
         // there as well, or the strings would differ from those in want.
         std::string t;
         for (char c : fixture) {
           t.push_back(c);
           if (c == '(' || c == '"' || c == ',') t.push_back('\r');
         }
         return t;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Parsed p = parse(c.text);
    EXPECT_TRUE(p.result.ok);
    EXPECT_TRUE(p.store == want);
  }
}

TEST(ParseStoreText, TextAfterTheClosingParenthesisIsIgnored) {
  // A record ends at the parenthesis that closes it, so an unpaired quote, a second parenthesis or
  // a letter behind it does no harm. The last line has no line end and still counts.
  const Parsed p = parse("grid(5)  trailing \"junk( ,]\r\nnumber(2))\r\natom_count(3)x");
  EXPECT_TRUE(p.result.ok);
  EXPECT_EQ(p.result.lines_read, 3u);
  EXPECT_EQ(p.store.grid.first()->flags, 5);
  EXPECT_EQ(p.store.number.first()->counter, 2);
  EXPECT_EQ(p.store.atom_count.first()->next, 3);
}

TEST(ParseStoreText, RecordsAreAppendedBehindExistingOnes) {
  MoleculeStore store;
  insert_startup_records(store);
  const std::string text = read_test_file("every_kind.DAT");
  ASSERT_TRUE(parse_store_text(text, store).ok);
  ASSERT_TRUE(parse_store_text(text, store).ok);

  EXPECT_EQ(store.chemical_name.size(), 5u);
  EXPECT_EQ(store.chemical_name.first()->name, "  ");  // the start-up record stays first
  EXPECT_EQ(store.commandactive.first()->command, "Atom ");
  // Both copies follow in file order.
  const auto want = every_kind_store().chemical.records();
  // Each read adds six orbitals and the start-up records hold none, so the list must be exactly
  // the file's sequence twice.
  std::vector<Chemical> twice = want;
  twice.insert(twice.end(), want.begin(), want.end());
  EXPECT_EQ(store.chemical.records(), twice);
  EXPECT_EQ(store.addfile.size(), 4u);
}

TEST(ParseStoreText, NoLineAtAllFails) {
  const Parsed p = parse("");
  EXPECT_FALSE(p.result.ok);
  EXPECT_EQ(p.result.lines_read, 0u);
  EXPECT_TRUE(p.store == MoleculeStore{});
}

// ---------------------------------------------------------------------------
// Reading: the grammar. Each bad line stands between two good ones; reading
// stops at it, keeps the record before it and never reaches the one after.

TEST(ParseStoreText, BadLineStopsReadingAndKeepsEarlierRecords) {
  struct Case {
    const char* name;
    std::string line;
  };
  // The table goes from misplaced blanks and wrong names through parentheses, commas and field
  // counts to integers, strings, blank lines and reals. The numbers with thousands of digits must
  // be refused, not wrapped round or cut to a value in range.
  const Case cases[] = {
      {"blank before the name", " grid(1)"},
      {"blank between name and parenthesis", "grid (1)"},
      {"blank after a comma before a quote", R"(bondlist(1,1,2, "1s","1s","no"))"},
      {"blank before a quote after the parenthesis", R"(viewshown( "Fnt"))"},
      {"blank after a number", "grid(1 )"},
      {"unknown kind", "colour(1)"},
      {"kind name in other case", "Grid(1)"},
      {"kind name with a suffix", "grids(1)"},
      {"kind name cut short", "atom_coun(1)"},
      {"name ends at a bracket", "grid](1)"},
      {"missing opening parenthesis", "grid"},
      {"missing closing parenthesis", "grid(1"},
      {"missing closing parenthesis of the record", R"(chemical(a(1,"H",o("1s",1,"no",0)))"},
      {"missing closing parenthesis of a compound", "atomlocation(1,l(0,0,0,0.5,0,0,0,1,1)"},
      {"wrong compound name", R"(chemical(b(1,"H",o("1s",1,"no",0))))"},
      {"compound name with a blank", R"(chemical(a (1,"H",o("1s",1,"no",0))))"},
      {"missing comma", "valencelist(1,2 3)"},
      {"too few fields", "valencelist(1,2)"},
      {"too many fields", "valencelist(1,2,3,4)"},
      {"empty field", "valencelist(1,,3)"},
      {"integer 32768", "grid(32768)"},
      {"integer -32768", "grid(-32768)"},
      {"integer with many digits", "grid(" + std::string(5000, '9') + ")"},
      {"integer with plus sign", "grid(+1)"},
      {"integer as a real", "grid(1.5)"},
      {"lone minus as integer", "grid(-)"},
      {"number where a quote belongs", "viewshown(1)"},
      {"quote where a number belongs", R"(grid("1"))"},
      {"unterminated quote", R"(viewshown("Fnt))"},
      {"quote ended by an escaped quote only", R"(viewshown("Fnt\"))"},
      {"backslash at the end of the line", R"(viewshown("Fnt\)"},
      {"empty line", ""},
      {"line of blanks", "   "},
      {"line of CR only", "\r"},
      {"real with plus sign", location_line("+0.5")},
      {"real lone minus", location_line("-")},
      {"real lone point", location_line(".")},
      {"real minus point", location_line("-.")},
      {"real empty", location_line("")},
      {"real exponent without digits", location_line("1e")},
      {"real exponent sign without digits", location_line("1E+")},
      {"real two points", location_line("1.2.3")},
      {"real blank after minus", location_line("- 1")},
      {"real beyond the double range", location_line("1e400")},
      {"real with thousands of digits", location_line(std::string(4000, '7'))},
      {"real written with a comma", location_line("0,5")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string line = c.line;
    // location_line ends in CR LF already. Left in, it would put an empty line after the case, and
    // since that is itself a bad line, ok would be false even if the case had been accepted.
    if (line.ends_with("\r\n")) line.resize(line.size() - 2);
    const Parsed p = parse("number(7)\r\n" + line + "\r\natom_count(9)\r\n");
    EXPECT_FALSE(p.result.ok);
    // lines_read counts the good lines before the fault and leaves out the bad one, so it is 1
    // although reading stopped on the second line.
    EXPECT_EQ(p.result.lines_read, 1u);
    ASSERT_EQ(p.store.number.size(), 1u);
    EXPECT_EQ(p.store.number.first()->counter, 7);
    EXPECT_TRUE(p.store.atom_count.empty());
    // A line that fails part-way must add nothing: grid(1 ) holds a complete number before the
    // misplaced blank, yet no grid record may appear.
    EXPECT_TRUE(p.store.grid.empty());
    EXPECT_TRUE(p.store.viewshown.empty());
    EXPECT_TRUE(p.store.atomlocation.empty());
  }
}

TEST(ParseStoreText, IntegerFields) {
  struct Case {
    const char* text;
    Int16 want;
  };
  // Blanks may stand before a number or its minus sign, though not after them. Leading zeros do
  // not count against the range: 000000000032767 has fifteen digits and still reads as 32767.
  const Case cases[] = {
      {"0", 0},           {"-0", 0},  {"  12", 12}, {"32767", 32767},
      {"-32767", -32767}, {"007", 7}, {" -5", -5},  {"000000000032767", 32767},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Parsed p = parse("grid(" + std::string(c.text) + ")");
    ASSERT_TRUE(p.result.ok);
    EXPECT_EQ(p.store.grid.first()->flags, c.want);
  }
}

TEST(ParseStoreText, RealFields) {
  struct Case {
    const char* text;
    double want;
  };
  // Digits on one side of the point are enough, so 1. and .5 are good while a point alone is
  // refused. The writer's own 1.E+10 depends on this rule.
  const Case cases[] = {
      {"0.00001", 1.0e-5},
      {"0", 0.0},
      {"1.E+10", 1.0e10},
      {"1.E-11", 1.0e-11},
      {"12600", 12600.0},
      {"-1.5708", -1.5708},
      {"0.33333333333", 0.33333333333},
      {"1.", 1.0},
      {".5", 0.5},
      {"-.5", -0.5},
      {"2e3", 2000.0},
      {"2.5e-3", 0.0025},
      {"   0.375", 0.375},
      {"-2.5E+20", -2.5e20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Parsed p = parse(location_line(c.text));
    ASSERT_TRUE(p.result.ok);
    EXPECT_EQ(p.store.atomlocation.first()->location.radius, c.want);
  }
}

TEST(ParseStoreText, SymbolEscapes) {
  struct Case {
    const char* name;
    std::string field;  // as written between the parentheses
    std::string want;
  };
  // The raw strings show the bytes in the file, want shows what the store holds. Pairs are taken
  // from left to right: in \\\" the first two characters give a backslash and the last two a
  // quote, so that quote does not end the string.
  const Case cases[] = {
      {"line feed", R"("a\nb")", "a\nb"},
      {"quote", R"("a\"b")", "a\"b"},
      {"backslash", R"("a\\b")", "a\\b"},
      {"backslash before another letter stands for itself", R"("C:\MOL")", "C:\\MOL"},
      {"backslash then an escaped quote", R"("\\\"")", "\\\""},
      {"backslash before a backslash pair", R"("\\\\")", "\\\\"},
      {"escaped quote right before the closing quote", R"("a\"")", "a\""},
      {"other bytes unchanged", "\"\xE5(),]\t\"", "\xE5(),]\t"},
      {"empty", R"("")", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Parsed p = parse("viewshown(" + c.field + ")");
    ASSERT_TRUE(p.result.ok);
    EXPECT_EQ(p.store.viewshown.first()->view, c.want);
  }
}

// ---------------------------------------------------------------------------
// Saving and loading through files

class MoleculeFileOnDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "orbiteka-store-XXXXXX").string();
    // mkdtemp writes a unique ending over the six X characters, so it needs a writable buffer, and
    // pattern holds the real name afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_dir = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    // The read-only test takes away the owner's write right; without it back, remove_all could not
    // delete files in the directory.
    fs::permissions(m_dir, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(m_dir, ignored);
  }
  std::string path(const std::string& name) const { return (m_dir / name).string(); }
  static std::string contents(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  fs::path m_dir;
  Files m_files;
};

TEST_F(MoleculeFileOnDisk, SaveWritesTheTextAndLoadAppendsIt) {
  const MoleculeStore original = every_kind_store();
  const std::string file = path("EVERY.DAT");
  ASSERT_TRUE(save_store(m_files, file, original));
  EXPECT_EQ(contents(file), read_test_file("every_kind.DAT"));

  MoleculeStore back;
  ASSERT_TRUE(load_store(m_files, file, back));
  EXPECT_TRUE(back == original);
}

TEST_F(MoleculeFileOnDisk, SaveReplacesAnExistingFile) {
  const std::string file = path("TEMP.DAT");
  ASSERT_TRUE(save_store(m_files, file, every_kind_store()));
  MoleculeStore small;
  insert_startup_records(small);
  // The second text is shorter than the first, so bytes left over from the old file would show as
  // a tail.
  ASSERT_TRUE(save_store(m_files, file, small));
  EXPECT_EQ(contents(file), format_store(small));
}

// A save formats into a buffer sized to the molecule and hands it to the
// file whenever it fills: records longer than the buffer allows for, few or
// many, must still come out as the whole text.
TEST_F(MoleculeFileOnDisk, SavesOfLongRecordsWriteTheWholeText) {
  const std::string long_name(200, 'N');
  for (const int groups : {1, 40, 3000}) {
    SCOPED_TRACE(groups);
    MoleculeStore store = every_kind_store();
    // Numbers start at 3 because the store already has groups 1 and 2; the highest, 3002, fits in
    // 16 bits.
    for (int g = 0; g < groups; ++g)
      store.addfile.append_back({static_cast<Int16>(g + 3), long_name + std::to_string(g), -1, -2,
                                 -3, 1.25, -2.5, 3.75, 1});
    ASSERT_TRUE(save_store(m_files, path("LONG.DAT"), store));
    // Comparing inside EXPECT_TRUE keeps a failure from printing both texts, which hold over
    // 600,000 characters at 3000 groups.
    EXPECT_TRUE(contents(path("LONG.DAT")) == format_store(store));
  }
}

TEST_F(MoleculeFileOnDisk, LoadFailures) {
  // The unnamed stream is destroyed at the end of the statement, which leaves a closed file of no
  // bytes. BAD.DAT is likewise flushed and closed before it is loaded.
  std::ofstream(path("EMPTY.DAT"), std::ios::binary);
  std::ofstream(path("BAD.DAT"), std::ios::binary) << "grid(3)\r\ngrid(x)\r\ngrid(4)\r\n";

  MoleculeStore store;
  EXPECT_FALSE(load_store(m_files, path("MISSING.DAT"), store));
  EXPECT_FALSE(load_store(m_files, path("EMPTY.DAT"), store));
  EXPECT_TRUE(store == MoleculeStore{});

  // A false return from load_store does not mean an untouched store: grid(3) has already been
  // appended when grid(x) fails.
  EXPECT_FALSE(load_store(m_files, path("BAD.DAT"), store));
  ASSERT_EQ(store.grid.size(), 1u);  // the line before the bad one stays
  EXPECT_EQ(store.grid.first()->flags, 3);
}

TEST_F(MoleculeFileOnDisk, SaveIntoAMissingDirectoryFails) {
  MoleculeStore store;
  insert_startup_records(store);
  EXPECT_FALSE(save_store(m_files, path("NODIR/TEMP.DAT"), store));
  EXPECT_FALSE(fs::exists(path("NODIR")));
}

TEST_F(MoleculeFileOnDisk, SaveIntoAReadOnlyDirectoryFails) {
  if (geteuid() == 0) GTEST_SKIP() << "directory permissions do not bind the superuser";
  MoleculeStore store;
  insert_startup_records(store);
  // This replaces the permissions instead of adding to them, so the owner can list the directory
  // but create no file in it.
  fs::permissions(m_dir, fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_FALSE(save_store(m_files, path("TEMP.DAT"), store));
}

// A write that fails half-way (here: the process may write no more than a few
// bytes to any file) must leave the old file as it was.
TEST_F(MoleculeFileOnDisk, FailedSaveLeavesTheOldFileIntact) {
  const std::string file = path("TEMP.DAT");
  // Nine bytes, written before the limit is lowered and shorter than the 16 bytes it allows.
  const std::string old_text = "grid(1)\r\n";
  std::ofstream(file, std::ios::binary) << old_text;

  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default SIGXFSZ ends the process when a write passes the file size limit. Ignored, it lets
  // the write fail with an error that save_store can report.
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // The hard limit stays as it was, so the process may raise the soft limit again afterwards
  // without special rights.
  small.rlim_cur = 16;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

  const MoleculeStore store = every_kind_store();
  // The result is kept and checked later, so that the limit and the signal handler are restored
  // before a failed check could write any output.
  const bool saved_ok = save_store(m_files, file, store);

  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, old_handler);

  EXPECT_FALSE(saved_ok);
  EXPECT_EQ(contents(file), old_text);
  EXPECT_TRUE(store == every_kind_store());
}

// Large files are written and read in pieces: lines that cross from one
// piece to the next, CR bytes anywhere and a last line without its end must
// read exactly as the whole text does, and the save must be the text the
// whole store formats to.
TEST_F(MoleculeFileOnDisk, LargeFilesReadAndWriteAsTheWholeText) {
  const std::string fixture = read_test_file("every_kind.DAT");
  std::string text;
  while (text.size() < (std::size_t{3} << 20)) text += fixture;
  struct Case {
    const char* name;
    std::string text;
  };
  std::string with_cr;
  for (char c : text) {
    with_cr.push_back(c);
    if (c == ',') with_cr.push_back('\r');
  }
  // The variants differ in length, so piece borders fall at different places in their text, while
  // all four hold the same records.
  const Case cases[] = {
      {"CR LF", text},
      {"LF only", without_cr(text)},
      {"CR bytes inside the lines", with_cr},
      {"last line without its end", text.substr(0, text.size() - 2)},
  };
  // Parsed from one string in memory, this store is the reference for the loads that go piece by
  // piece.
  const Parsed whole = parse(text);
  ASSERT_TRUE(whole.result.ok);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(path("BIG.DAT"), std::ios::binary) << c.text;
    MoleculeStore loaded;
    ASSERT_TRUE(load_store(m_files, path("BIG.DAT"), loaded));
    EXPECT_TRUE(loaded == whole.store);
  }
  ASSERT_TRUE(save_store(m_files, path("SAVED.DAT"), whole.store));
  EXPECT_TRUE(contents(path("SAVED.DAT")) == format_store(whole.store));
}

// A bad line far into a large file stops the load there; the records before
// it stay, as with a small file.
TEST_F(MoleculeFileOnDisk, BadLineDeepInALargeFile) {
  std::string text;
  // The remainder keeps each number inside the 16-bit range, which i itself leaves after 32767.
  // The good lines come to about half a megabyte.
  for (int i = 0; i < 40000; ++i) text += "number(" + std::to_string(i % 1000) + ")\r\n";
  const std::size_t good = 40000;
  text += "number(x)\r\ngrid(1)\r\n";
  std::ofstream(path("BAD.DAT"), std::ios::binary) << text;
  MoleculeStore store;
  EXPECT_FALSE(load_store(m_files, path("BAD.DAT"), store));
  EXPECT_EQ(store.number.size(), good);
  EXPECT_TRUE(store.grid.empty());
}

}  // namespace
}  // namespace orbiteka
