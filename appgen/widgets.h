#pragma once
// The widgets the flow runs between screens: three key prompts that share
// one design, and the panel eraser.
#include <vector>

#include "script.h"

namespace console {
class Console;
}

namespace appgen {

// At the bottom of the title screen's frame; erases itself once a key is
// taken, leaving 0 on 0 and the hidden cursor at row 23, column 1.
void PanelKeyPrompt(console::Console& console);
// Row 13, columns 29-44; stays on screen (8 on 0, hidden cursor at row 14).
void CentreKeyPrompt(console::Console& console);
// Row 22, columns 34-49; stays on screen (8 on 0, hidden cursor at row 23).
void BottomKeyPrompt(console::Console& console);
// Blanks the panel window (rows 9-20) in 0 on 0.
void PanelEraser(console::Console& console);

// The prompts as scripts, for drawing them without waiting (the screen
// pictures show them).
std::vector<DrawOp> PanelKeyPromptScript();
std::vector<DrawOp> StayingKeyPromptScript(int row, int column);

}  // namespace appgen
