/*
 * Answers each request for a file with an empty optional, whatever the path or mask.
 */
#include "platform/file_picker.h"

namespace orbiteka {

std::optional<std::string> choose_file(Services& io, const std::string& path,
                                       std::string_view mask) {
  (void)io;
  (void)path;
  (void)mask;
  return std::nullopt;
}

}  // namespace orbiteka
