/*
 * Encodes an image to PNG in memory first, then writes the bytes to disk, so a failed encode
 * leaves an existing file untouched.
 */
#include "platform/png/png_file.h"

#include <png.h>

#include <cstring>
#include <fstream>

namespace orbiteka {

std::optional<std::string> encode_png(const Image& image) {
  // Widening before the multiply keeps large dimensions from overflowing int.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * image.height) {
    return std::nullopt;
  }
  png_image png;
  std::memset(&png, 0, sizeof png);
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  // libpng reads the pixel array as raw memory, so each pixel must be exactly three bytes: red,
  // green, blue.
  png.format = PNG_FORMAT_RGB;
  // The first call measures, the second writes.
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.pixels.data(), 0, nullptr)) {
    png_image_free(&png);
    return std::nullopt;
  }
  std::string bytes(size, '\0');
  const int ok =
      png_image_write_to_memory(&png, bytes.data(), &size, 0, image.pixels.data(), 0, nullptr);
  png_image_free(&png);
  if (!ok) return std::nullopt;
  // The second call set size to the bytes actually written.
  bytes.resize(size);
  return bytes;
}

bool write_png(const Image& image, const std::string& path) {
  const std::optional<std::string> bytes = encode_png(image);
  if (!bytes) return false;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes->data(), static_cast<std::streamsize>(bytes->size()));
  // Closing flushes buffered data, so the result below also covers a late write failure.
  out.close();
  return static_cast<bool>(out);
}

}  // namespace orbiteka
