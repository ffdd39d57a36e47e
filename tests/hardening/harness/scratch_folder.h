// The scratch folder in which the fuzzing and soak tools run the program: a
// fresh temporary folder (in memory where the system offers one), emptied
// and filled again before every run, and removed when the tool ends.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace orbiteka::hardening {

class ScratchFolder {
 public:
  // The one scratch folder of this process, made on first use.
  static ScratchFolder& shared();

  // Makes the scratch folder current, as it is.
  void enter();
  // Makes the scratch folder current and empties it.
  void enter_empty();
  // The same, then puts the example molecules in it (H2.DAT, WATER.DAT, ...)
  // and a subfolder SUB holding one more, so picking, reading, groups and
  // changing folders all have something to work on.
  void enter_with_molecules();
  // Makes the folder current that was current before the first enter.
  void leave();

  const std::filesystem::path& path() const { return m_path; }

  // What a program that got out of the scratch folder could have left: the
  // molecule files (every save ends in .DAT) and the temporary files of
  // saves in each folder above the scratch folder and in the folder the
  // tool started in, by path, with their size and time of change.
  using Traces = std::map<std::string, std::string>;
  Traces traces_outside() const;
  // The paths of `after` that are not in `before`, each with its size and
  // time. A file that was there before and changed does not count: other
  // programs on the machine may rewrite their own files meanwhile (a test
  // run of a build that wrote outside its folder rewrites what it wrote
  // there before), and could not be told from this one.
  static std::vector<std::string> appeared_between(const Traces& before, const Traces& after);

  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder();

 private:
  ScratchFolder();
  std::filesystem::path m_path;
  std::filesystem::path m_home;
  std::vector<std::pair<std::string, std::string>> m_molecules;  // name, text
};

}  // namespace orbiteka::hardening
