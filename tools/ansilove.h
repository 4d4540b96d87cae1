#pragma once
// PNG pictures of ANSI art files, drawn by the ansilove program: a renderer
// that art archives use, so the pictures show what the art scene's own
// tools make of the files.
#include <filesystem>

namespace tools {

// Whether an `ansilove` program is on the PATH.
bool AnsiloveAvailable();

enum class BlinkAs { kBlink, kBrightBackground };

// Draws `ans` into `png` with the 8 x 16 PC font; kBrightBackground renders
// as with iCE colours on (a blinking cell shows a bright background), which
// the files do not ask for but makes the blink bit visible. Throws
// std::runtime_error when ansilove fails.
// `cellWidth` 9 draws the VGA's ninth column.
void RenderWithAnsilove(const std::filesystem::path& ans, const std::filesystem::path& png,
                        BlinkAs blink = BlinkAs::kBlink, int cellWidth = 8);

}  // namespace tools
