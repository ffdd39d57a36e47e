// The fuzzing entries, shared by the libFuzzer targets (built with clang by
// `make fuzz`) and the replay test that runs every kept input through the
// ordinary test build. The whole-program entries run each input on a copy
// of a program started once (started_program.h). Each takes one input and
// returns an empty text when the program behaved, otherwise what went wrong;
// crashes and sanitizer reports are left to the sanitizers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace orbiteka::hardening {

// The molecule file reader and writer alone: parses the bytes as a molecule
// file; when they parse, writing the store and reading it back must give
// the same text again, and the program's read of them as a file must take
// them. When they do not parse, the program's read (all or nothing) must
// leave a store holding a molecule exactly as it was.
std::string molecule_file_case(const std::uint8_t* data, std::size_t size);

// The bytes as the backup file of the whole program: read (R), listed (D)
// and drawn from above with the atom numbers (F9).
std::string program_file_case(const std::uint8_t* data, std::size_t size);

// The whole program on the in-memory screen, in a scratch folder holding a
// few molecule files (and a subfolder with one more). The first byte chooses
// one of the four monitors; every further byte is one key (see
// keys_of_bytes). The store's invariants are checked after every command and
// the backup file after every W.
std::string keys_case(const std::uint8_t* data, std::size_t size);

// A molecule file read, then keys: the bytes up to the first NUL are a
// keys_case input (the monitor, then the keys), the bytes after it the
// backup file TEMP.DAT, which R reads before the keys come. Checked as
// keys_case is, but the store's invariants only when the store R leaves
// keeps them (the program takes a file's records as they are).
std::string file_keys_case(const std::uint8_t* data, std::size_t size);

// orbiteka-convert's reading and its writers: the first byte chooses the
// writer (the worksheet PNG or SVG, or any format Open Babel writes), the
// second the picture's options, the rest is the molecule file, read as
// orbiteka-convert reads it in the scratch folder (its groups may name the
// example molecules). A read that fails, or a writer that fails, must say
// why.
std::string convert_case(const std::uint8_t* data, std::size_t size);

// The key script of a keys_case input, in the notation of orbiteka-script,
// so a found input can be replayed and looked at by hand.
std::string keys_case_script(const std::uint8_t* data, std::size_t size);

}  // namespace orbiteka::hardening
