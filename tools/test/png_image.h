#pragma once
// A PNG file decoded to 0xRRGGBB pixels, for checking drawn pictures.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace tools::test {

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // row by row
  std::uint32_t At(int x, int y) const { return pixels[std::size_t(y) * width + x]; }
};

// nullopt when the file is missing or not a PNG.
std::optional<RgbImage> ReadPng(const std::filesystem::path& path);

}  // namespace tools::test
