#pragma once
// Every finished screen of both programs, as the virtual screen shows it
// while the program waits for a key there. One table, read by every picture
// the documentation carries (SVG, ANSI art, PNG).
#include <filesystem>
#include <span>
#include <string_view>

#include "console.h"
#include "scripted_device.h"

namespace tools {

// What a screen's run works with: a console on a scripted device, and a
// scratch directory for appgen's form file.
struct Stage {
  testing_support::ScriptedDevice& device;
  console::Console& console;
  const std::filesystem::path& formDirectory;
};

struct GalleryScreen {
  std::string_view name;  // file name without extension, and the art's title
  // Types the presses that lead to the screen and runs the program; the
  // run stops at the first wait the presses do not answer.
  void (*run)(Stage& stage);
};

std::span<const GalleryScreen> Gallery();

// The screen at the wait where the screen's run stops. Throws
// std::logic_error if the run ends without waiting there.
console::Screen Paint(const GalleryScreen& screen);

// The date the art files carry, CCYYMMDD.
inline constexpr std::string_view kReleaseDate = "20261230";
inline constexpr std::string_view kArtAuthor = "QoR";
inline constexpr std::string_view kArtGroup = "QoR";

}  // namespace tools
