// Texts joined one after the other into a new string, by appends. GCC 12,
// optimizing, warns falsely of overlapping copies in chains of `"text" +
// string` (its bug 105651), which -Werror turns into a failed build; this
// builds the same text without such a chain.
#pragma once

#include <string>
#include <string_view>

namespace orbiteka {

template <typename... Parts>
std::string joined(const Parts&... parts) {
  std::string out;
  (out.append(std::string_view(parts)), ...);
  return out;
}

}  // namespace orbiteka
