// The check of a molecule against an exercise's answer: the two matched as
// graphs, atom numbers aside, and compared criterion by criterion. The
// result is data: for each criterion compared whether it is right, and the
// first difference phrased as a hint that names what differs without
// telling the answer.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exercise/molecule_facts.h"

namespace orbiteka {

// What a check can compare, in the order in which differences are told.
enum class Criterion { atoms, bonds, charges, hybrids, lone_pairs, geometry };
inline constexpr std::array<Criterion, 6> kCriteria = {Criterion::atoms,      Criterion::bonds,
                                                       Criterion::charges,    Criterion::hybrids,
                                                       Criterion::lone_pairs, Criterion::geometry};
// The criterion's name in exercise files and in the check's table
// ("lone-pairs").
std::string_view criterion_name(Criterion criterion);
std::optional<Criterion> criterion_named(std::string_view name);

// How far the model's geometry may be from the answer's.
struct Tolerance {
  double angle_deg = 2.0;
  double length_angstrom = 0.02;
  bool operator==(const Tolerance&) const = default;
};

enum class Verdict {
  right,
  wrong,
  // Not compared: the atoms differ, or the bonds do for the geometry.
  not_compared,
  // The search for a matching gave up: the molecule is too large.
  too_large,
};
std::string_view verdict_name(Verdict verdict);  // "right", "wrong", "-", "too large"

struct CriterionResult {
  Criterion criterion = Criterion::atoms;
  Verdict verdict = Verdict::right;
};

struct CheckResult {
  std::vector<CriterionResult> results;  // the criteria compared, in kCriteria order
  // The first difference as a hint ("one carbon has sp2 lobes where the
  // answer has another hybrid"); empty when every criterion is right.
  std::string first_difference;
  bool passed() const;
  std::optional<Verdict> verdict_of(Criterion criterion) const;
};

// Compares the model with the answer on the given criteria (any order;
// each once). Atoms: each element's count. Bonds: which atoms are bonded,
// each pair's sigma and pi counts and whether it is ionic. Charges,
// hybrids, lone pairs: each atom's, on atoms matched through the bonds
// (by each element's atoms alone when the bonds differ). Geometry: each
// bond length and each angle between two bonds of an atom, within the
// tolerance, when the atoms are bonded alike. Never changes either.
CheckResult check_molecule(const MoleculeFacts& model, const MoleculeFacts& answer,
                           const std::vector<Criterion>& compared, const Tolerance& tolerance = {});

// A bond length or an angle of a molecule, named by its elements.
struct Measure {
  std::string name;  // "O-H", "H-O-H" (chemists' symbols, ends in order)
  bool angle = false;
  double value = 0;                // angstrom or degrees
  std::vector<std::size_t> atoms;  // indices: two for a length, three for an angle, centre second
};
// Every bond length between placed atoms (sigma or ionic pairs) and every
// angle at a placed atom between two of its sigma bonds to placed atoms.
std::vector<Measure> measures_of(const MoleculeFacts& molecule);

}  // namespace orbiteka
