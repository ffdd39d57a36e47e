// The screen's picture as a PNG file: the one user of libpng, kept apart
// from the picture itself so that a build without libpng (the web page)
// still has the renderer.
#pragma once

#include <optional>
#include <string>

#include "platform/render/render.h"

namespace orbiteka {

// Writes the picture as a PNG file; false on failure.
bool write_png(const Image& image, const std::string& path);
// The picture as the bytes of a PNG file; nullopt for an empty picture or
// when encoding fails.
std::optional<std::string> encode_png(const Image& image);

}  // namespace orbiteka
