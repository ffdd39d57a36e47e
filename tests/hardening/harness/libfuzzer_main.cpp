// A libFuzzer target around one of the fuzzing entries (chosen at build
// time): a fault the entry reports stops the run like a crash, so libFuzzer
// keeps the input.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/hardening/harness/fuzz_cases.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string fault = orbiteka::hardening::ORBITEKA_FUZZ_ENTRY(data, size);
  if (!fault.empty()) {
    std::fprintf(stderr, "orbiteka fuzz: %s\n", fault.c_str());
    std::abort();
  }
  return 0;
}
