#pragma once
// Whole runs of both programs with scripted, humanly paced typing, recorded
// as the terminal receives them: the console's renderer fed every frame the
// program presents, exactly as on a real terminal with 24-bit colour.
#include <span>
#include <string_view>

#include "cast_file.h"
#include "screen.h"

namespace tools {

struct Recording {
  Cast cast;
  console::Screen lastScreen;  // the picture the run ends on
};

struct RecordedRun {
  std::string_view name;  // file name without extension
  Recording (*record)();
};

std::span<const RecordedRun> RecordedRuns();

// The start of every recording: the art files' release date, 00:00 UTC.
inline constexpr std::int64_t kRecordingTimestamp = 1798588800;  // 2026-12-30

}  // namespace tools
