// The constant chemistry tables: elements (95 rows, hydrogen to americium),
// hybrids (166), ions (104) and lobe directions (64), plus the electron-pair
// rule and two tests on orbital names. Rows are kept in table order; find
// operations return the first match, listing operations every match in order.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "store/shared_types.h"

namespace orbiteka {

struct ElementRow {
  std::string_view symbol;   // capitals, "H", "HE", "CL"
  std::string_view s_shell;  // "1s" .. "7s"
  Int16 s;
  std::string_view p_shell;  // "2p" .. "6p"
  std::array<Int16, 3> p;    // x, y, z
  std::string_view d_shell;  // "3d" .. "6d"
  std::array<Int16, 5> d;    // (a) .. (e)
  Int16 colour;
};

struct HybridRow {
  std::string_view element;
  Int16 valence;
  Int16 order;  // 1..3
  std::string_view name;
  double radius;  // angstrom
};

struct IonRow {
  std::string_view element;
  Int16 charge;
  double radius;  // angstrom
};

struct LobeAngles {
  double angle1;  // from +X towards +Z, radians
  double angle2;  // lifted towards +Y, radians
};

// The whole tables in table order (tests and listings).
std::span<const ElementRow> element_table();
std::span<const HybridRow> hybrid_table();
std::span<const IonRow> ion_table();
// The angles of every row of the direction table, in table order.
std::vector<LobeAngles> direction_angles();

// Element row by exact symbol (capitals); nullopt when no row has it.
std::optional<ElementRow> find_element(std::string_view symbol);
// The element's hybrid rows in table order; empty when none.
std::vector<HybridRow> hybrids_of(std::string_view element);
// First hybrid row of the element with that valence and order.
std::optional<HybridRow> find_hybrid(std::string_view element, Int16 valence, Int16 order);
// Ionic radius of the first row with that element and charge.
std::optional<double> find_ion(std::string_view element, Int16 charge);
// The element's ion rows in table order; empty when none.
std::vector<IonRow> ions_of(std::string_view element);
// Direction angles of a bonding orbital from its bond mark and its name
// without the first character; never fails (the last row matches anything).
LobeAngles lobe_direction(std::string_view bond_mark, std::string_view name_tail);
// Whether orbitals with n1 and n2 electrons may bond for the given bond key
// ("a" anti-bond, "d" dative, anything else one electron from each).
bool electron_pair_rule(int n1, int n2, std::string_view key);
// "2p" .. "6p".
bool is_p_shell(std::string_view symbol);
// "s", "p" or "d".
bool is_orbital_letter(std::string_view symbol);

// The lobe mark characters, by code: ' ` ^ ~ + :
inline constexpr std::array<char, 6> kLobeMarks = {'\'', '`', '^', '~', '+', ':'};

}  // namespace orbiteka
