/*
 * Turns the tables' element symbols into the forms people read. One function changes letter case
 * by rule and works on any text; the other looks the symbol up in a fixed list of names and falls
 * back on the first when it finds nothing.
 */
#include "chemistry/element_names.h"

#include <array>
#include <cctype>
#include <utility>

namespace orbiteka {

namespace {

// Keys are in capitals because the lookup compares them exactly. The array size is written out, so
// it has to grow with each added element or the list does not compile.
constexpr std::array<std::pair<std::string_view, std::string_view>, 41> kElementNames = {{
    {"H", "hydrogen"},   {"HE", "helium"},   {"LI", "lithium"},   {"BE", "beryllium"},
    {"B", "boron"},      {"C", "carbon"},    {"N", "nitrogen"},   {"O", "oxygen"},
    {"F", "fluorine"},   {"NE", "neon"},     {"NA", "sodium"},    {"MG", "magnesium"},
    {"AL", "aluminium"}, {"SI", "silicon"},  {"P", "phosphorus"}, {"S", "sulfur"},
    {"CL", "chlorine"},  {"AR", "argon"},    {"K", "potassium"},  {"CA", "calcium"},
    {"SC", "scandium"},  {"TI", "titanium"}, {"V", "vanadium"},   {"CR", "chromium"},
    {"MN", "manganese"}, {"FE", "iron"},     {"CO", "cobalt"},    {"NI", "nickel"},
    {"CU", "copper"},    {"ZN", "zinc"},     {"GA", "gallium"},   {"GE", "germanium"},
    {"AS", "arsenic"},   {"SE", "selenium"}, {"BR", "bromine"},   {"KR", "krypton"},
    {"AG", "silver"},    {"I", "iodine"},    {"XE", "xenon"},     {"SN", "tin"},
    {"CS", "caesium"},
}};

}  // namespace

std::string chemists_symbol(std::string_view table_symbol) {
  std::string symbol(table_symbol);
  for (std::size_t i = 0; i < symbol.size(); ++i) {
    // toupper and tolower are undefined for negative values, which a plain char can hold.
    const auto c = static_cast<unsigned char>(symbol[i]);
    symbol[i] = static_cast<char>(i == 0 ? std::toupper(c) : std::tolower(c));
  }
  return symbol;
}

std::string element_in_words(std::string_view table_symbol) {
  // Letter case counts: "CL" gives "chlorine", but "Cl" matches no key and comes back as "Cl".
  for (const auto& [symbol, name] : kElementNames)
    if (symbol == table_symbol) return std::string(name);
  return chemists_symbol(table_symbol);
}

}  // namespace orbiteka
