// The record and value types of the molecule store, shared by every subsystem.
// Texts are bytes of the PC character set (code page 437); integers are the
// program's signed 16-bit numbers, reals are doubles.
#pragma once

#include <cstdint>
#include <string>

namespace orbiteka {

using Int16 = std::int16_t;
// A short text compared by content, case-sensitive (element symbols, orbital
// names, bond marks, command and view names).
using Symbol = std::string;

// Bond marks as stored in an orbital's Mark field.
inline const Symbol kFreeMark = "no";
inline const Symbol kSigmaMark = "\xE5";
inline const Symbol kPiMark = "\xE3";
inline const Symbol kIonMark = "ion";

// `o`: one orbital of an atom.
struct Orbital {
  Symbol name;
  Int16 electrons = 0;  // 0..2; the ionic charge in the "ion" entry
  Symbol mark = kFreeMark;
  Int16 partner = 0;  // atom bonded through this orbital, 0 when none
  bool operator==(const Orbital&) const = default;
};

// `l`: an atom's place and look.
struct Location {
  Int16 x = 0, y = 0, z = 0;
  double radius = 0;                          // angstrom
  double turn_x = 0, turn_y = 0, turn_z = 0;  // radians
  Int16 colour = 0;
  bool operator==(const Location&) const = default;
};

// The eleven record kinds, in their fixed kind order.
struct ChemicalName {
  Symbol name;
  bool operator==(const ChemicalName&) const = default;
};

// `chemical`: the payload `a`(AtomNo, Element, `o`(...)).
struct Chemical {
  Int16 atom_no = 0;
  Symbol element;
  Orbital orbital;
  bool operator==(const Chemical&) const = default;
};

// The collection states a refresh gives atoms and groups while it gathers
// them for drawing; outside a refresh every atom is waiting (1), every group
// waiting (0).
inline constexpr Int16 kAtomWaiting = 1;
inline constexpr Int16 kAtomCollected = 2;
inline constexpr Int16 kGroupWaiting = 0;
inline constexpr Int16 kGroupCollected = 1;

struct AtomLocation {
  Int16 atom_no = 0;
  Location location;
  Int16 state = kAtomWaiting;
  bool operator==(const AtomLocation&) const = default;
};

struct CommandActive {
  Symbol command;
  bool operator==(const CommandActive&) const = default;
};

struct ViewShown {
  Symbol view;
  bool operator==(const ViewShown&) const = default;
};

struct Grid {
  Int16 flags = 0;  // 1 grid marks, 2 number atoms, 4 expand view, 8 divider line
  bool operator==(const Grid&) const = default;
};

struct Number {
  Int16 counter = 0;
  bool operator==(const Number&) const = default;
};

struct AtomCount {
  Int16 next = 1;
  bool operator==(const AtomCount&) const = default;
};

struct BondList {
  Int16 cand_no = 0;
  Int16 atom1 = 0;
  Int16 atom2 = 0;
  Symbol orbital1;
  Symbol orbital2;
  Symbol mark;
  bool operator==(const BondList&) const = default;
};

struct ValenceList {
  Int16 atom_no = 0;
  Int16 order = 0;
  Int16 valence = 0;
  bool operator==(const ValenceList&) const = default;
};

struct AddFile {
  Int16 group_no = 0;
  std::string file_name;
  Int16 x = 0, y = 0, z = 0;
  double angle_x = 0, angle_y = 0, angle_z = 0;  // degrees
  Int16 state = kGroupWaiting;
  bool operator==(const AddFile&) const = default;
};

// The model point at the middle of the drawing, on each axis.
inline constexpr int kModelCentre = 12600;

// Display switch bits of the `grid` record.
enum DisplaySwitch : Int16 {
  kGridMarks = 1,
  kNumberAtoms = 2,
  kExpandView = 4,
  kDividerLine = 8,
};
// Every switch bit: the mask that keeps them all.
inline constexpr Int16 kAllSwitches = 255;

}  // namespace orbiteka
