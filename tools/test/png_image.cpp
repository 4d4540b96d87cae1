#include "png_image.h"

#include <png.h>

#include <cstring>

namespace tools::test {

std::optional<RgbImage> ReadPng(const std::filesystem::path& path) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return std::nullopt;
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) {
    png_image_free(&image);
    return std::nullopt;
  }
  RgbImage rgb{static_cast<int>(image.width), static_cast<int>(image.height), {}};
  rgb.pixels.reserve(bytes.size() / 3);
  for (std::size_t at = 0; at + 2 < bytes.size(); at += 3)
    rgb.pixels.push_back(std::uint32_t(bytes[at]) << 16 | std::uint32_t(bytes[at + 1]) << 8 |
                         bytes[at + 2]);
  return rgb;
}

}  // namespace tools::test
