// How chemists write and say the elements of the tables: the symbol with one
// capital ("CL" is "Cl") and the name in English ("chlorine"), for exports,
// the builder's steps and the check's hints.
#pragma once

#include <string>
#include <string_view>

namespace orbiteka {

// The symbol as chemists write it: the first letter a capital, the rest
// small ("CL" becomes "Cl").
std::string chemists_symbol(std::string_view table_symbol);

// The element's name in English ("carbon"), or its symbol as chemists write
// it ("Cm") for an element without a name here.
std::string element_in_words(std::string_view table_symbol);

}  // namespace orbiteka
