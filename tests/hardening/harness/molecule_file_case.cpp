// The molecule file entry, in a file of its own: its fuzzing target links
// the reader and the writer and not the rest of the program, so that the
// coverage the fuzzer collects after every input is the reader's alone.
#include <cstdlib>
#include <fstream>
#include <string_view>

#include "store/molecule_file.h"
#include "tests/hardening/harness/fuzz_cases.h"
#include "tests/hardening/harness/scratch_folder.h"

namespace orbiteka::hardening {

namespace {

// A store as the program holds it after reading a molecule: the start-up
// settings, then WATER.DAT read as R reads it.
const MoleculeStore& store_with_molecule() {
  static const MoleculeStore store = [] {
    ScratchFolder& scratch = ScratchFolder::shared();
    scratch.enter_with_molecules();
    Files files;
    MoleculeStore made;
    insert_startup_records(made);
    if (!load_molecule(files, "WATER.DAT", made)) std::abort();
    scratch.leave();
    return made;
  }();
  return store;
}

}  // namespace

std::string molecule_file_case(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  MoleculeStore store;
  if (parse_store_text(text, store).ok) {
    const std::string written = format_store(store);
    MoleculeStore back;
    if (!parse_store_text(written, back).ok) return "the written store does not parse";
    if (format_store(back) != written) return "the written store reads back differently";
    return "";
  }

  // The program's read of the same bytes as a file, into a store that holds
  // a molecule, is all or nothing.
  const MoleculeStore& before = store_with_molecule();
  MoleculeStore program_store = before;
  ScratchFolder& scratch = ScratchFolder::shared();
  scratch.enter();
  { std::ofstream("IN.DAT", std::ios::binary) << text; }
  Files files;
  const bool read = load_molecule(files, "IN.DAT", program_store);
  scratch.leave();
  if (read) return "a file that does not parse was read";
  if (!(program_store == before)) return "a failed read changed the store";
  return "";
}

}  // namespace orbiteka::hardening
