#include "platform/base/keys.h"

namespace orbiteka {

std::uint8_t fold_to_lower(std::uint8_t c) {
  if (c >= 'A' && c <= 'Z') return static_cast<std::uint8_t>(c - 'A' + 'a');
  switch (c) {
    case 0x8E:
      return 0x84;  // A diaeresis
    case 0x8F:
      return 0x86;  // A ring
    case 0x92:
      return 0x91;  // AE
    case 0x99:
      return 0x94;  // O diaeresis
    case 0x9A:
      return 0x81;  // U diaeresis
    case 0xA5:
      return 0xA4;  // N tilde
    case 0x9D:
      return 0x9B;  // yen sign to cent sign
    case 0x9E:
      return 0x9F;  // peseta sign to florin sign
    case 0xA7:
      return 0xA6;  // masculine to feminine ordinal
    case 0xAA:
      return 0xA9;  // not sign to reversed not sign
    default:
      return c;
  }
}

}  // namespace orbiteka
