#include "windows_console.h"

#include <windows.h>

#include <algorithm>
#include <atomic>

namespace console {
namespace {

// The control handler runs on a thread of its own: it notes, wakes the
// program's wait, and for a closing console holds the process until the
// run has unwound (Windows ends it when the handler returns).
std::atomic<bool> breakNoted{false};
std::atomic<bool> closingNoted{false};
HANDLE wakeEvent = nullptr;
HANDLE unwoundEvent = nullptr;
// Windows gives a closing console's programs five seconds.
constexpr DWORD kClosingGrace = 4500;

BOOL WINAPI OnControlEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      breakNoted = true;
      SetEvent(wakeEvent);
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      closingNoted = true;
      SetEvent(wakeEvent);
      WaitForSingleObject(unwoundEvent, kClosingGrace);
      return TRUE;
    default:
      return FALSE;
  }
}

// The window must fit inside the buffer: it shrinks first, the buffer
// becomes 80 x 25, then the window grows to it. A console that cannot
// change (a terminal's size is its own) keeps its size, and the picture
// sits at its top left.
void SizeForThePicture(HANDLE buffer) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(buffer, &info)) return;
  SMALL_RECT window = info.srWindow;
  SMALL_RECT inside{0, 0, static_cast<SHORT>(std::min<int>(window.Right - window.Left, Screen::kColumns - 1)),
                    static_cast<SHORT>(std::min<int>(window.Bottom - window.Top, Screen::kRows - 1))};
  SetConsoleWindowInfo(buffer, TRUE, &inside);
  COORD pictureSize{Screen::kColumns, Screen::kRows};
  if (!SetConsoleScreenBufferSize(buffer, pictureSize)) {
    GetConsoleScreenBufferInfo(buffer, &info);
    COORD larger{std::max<SHORT>(info.dwSize.X, Screen::kColumns), std::max<SHORT>(info.dwSize.Y, Screen::kRows)};
    SetConsoleScreenBufferSize(buffer, larger);
  }
  SMALL_RECT whole{0, 0, Screen::kColumns - 1, Screen::kRows - 1};
  SetConsoleWindowInfo(buffer, TRUE, &whole);
}

CHAR_INFO CharInfoOf(const ConsoleCell& cell) {
  CHAR_INFO info{};
  info.Char.UnicodeChar = static_cast<WCHAR>(cell.character);
  info.Attributes = cell.attribute;
  return info;
}

void WriteCellRect(HANDLE buffer, const ConsoleCell* cells, int columns, int rows, int top) {
  std::vector<CHAR_INFO> infos(static_cast<std::size_t>(columns * rows));
  std::transform(cells, cells + infos.size(), infos.begin(), CharInfoOf);
  SMALL_RECT region{0, static_cast<SHORT>(top), static_cast<SHORT>(columns - 1),
                    static_cast<SHORT>(top + rows - 1)};
  WriteConsoleOutputW(buffer, infos.data(), {static_cast<SHORT>(columns), static_cast<SHORT>(rows)},
                      {0, 0}, &region);
}

ConsoleKey ConsoleKeyOf(const KEY_EVENT_RECORD& event) {
  return {event.bKeyDown != FALSE, event.wVirtualScanCode,
          static_cast<char16_t>(event.uChar.UnicodeChar), event.dwControlKeyState};
}

}  // namespace

std::unique_ptr<WindowsConsole> WindowsConsole::Open() {
  HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  DWORD inputMode = 0;
  if (input == INVALID_HANDLE_VALUE || input == nullptr || !GetConsoleMode(input, &inputMode))
    return nullptr;
  // CONOUT$ is the buffer active now, whatever standard output is.
  HANDLE userBuffer = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  HANDLE buffer = CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                            nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
  if (userBuffer == INVALID_HANDLE_VALUE || buffer == INVALID_HANDLE_VALUE) {
    if (userBuffer != INVALID_HANDLE_VALUE) CloseHandle(userBuffer);
    if (buffer != INVALID_HANDLE_VALUE) CloseHandle(buffer);
    return nullptr;
  }
  if (!wakeEvent) wakeEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (!unwoundEvent) unwoundEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  return std::unique_ptr<WindowsConsole>(new WindowsConsole(input, userBuffer, buffer, inputMode));
}

WindowsConsole::WindowsConsole(void* input, void* userBuffer, void* buffer, std::uint32_t inputMode)
    : input_(input), userBuffer_(userBuffer), buffer_(buffer), inputMode_(inputMode) {
  CONSOLE_CURSOR_INFO cursor;
  if (GetConsoleCursorInfo(userBuffer_, &cursor)) cursorSize_ = cursor.dwSize;
  breakNoted = false;
  closingNoted = false;
  ResetEvent(unwoundEvent);
  SetConsoleCtrlHandler(OnControlEvent, TRUE);
  // Keys one by one, no echo, Ctrl-C to the handler, size changes
  // reported; no mouse, and no quick edit holding the output up.
  SetConsoleMode(input_, ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS);
  SizeForThePicture(buffer_);
  SetConsoleActiveScreenBuffer(buffer_);
}

WindowsConsole::~WindowsConsole() { Restore(); }

ConsoleSize WindowsConsole::WindowSize() const {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(buffer_, &info)) return {};
  return {info.srWindow.Right - info.srWindow.Left + 1, info.srWindow.Bottom - info.srWindow.Top + 1};
}

void WindowsConsole::WriteRow(int row, const ConsoleRow& cells) {
  WriteCellRect(buffer_, cells.data(), Screen::kColumns, 1, row);
}

void WindowsConsole::WriteCells(const std::vector<ConsoleCell>& cells, ConsoleSize size) {
  if (size.columns <= 0 || size.rows <= 0 || cells.size() < static_cast<std::size_t>(size.columns * size.rows))
    return;
  WriteCellRect(buffer_, cells.data(), size.columns, size.rows, 0);
}

void WindowsConsole::PlaceCursor(int row, int column, bool visible) {
  SetConsoleCursorPosition(buffer_, {static_cast<SHORT>(column - 1), static_cast<SHORT>(row - 1)});
  CONSOLE_CURSOR_INFO cursor{cursorSize_, visible ? TRUE : FALSE};
  SetConsoleCursorInfo(buffer_, &cursor);
}

void WindowsConsole::ReadInput(std::vector<ConsoleKey>& keys, std::size_t room, bool& resized) {
  INPUT_RECORD records[128];
  while (room > 0) {
    DWORD waiting = 0;
    if (!GetNumberOfConsoleInputEvents(input_, &waiting) || waiting == 0) return;
    DWORD wanted = static_cast<DWORD>(std::min<std::size_t>({room, waiting, std::size(records)}));
    DWORD got = 0;
    if (!ReadConsoleInputW(input_, records, wanted, &got) || got == 0) return;
    room -= got;
    for (DWORD i = 0; i < got; ++i) {
      // Mouse, focus and menu events are of no use to a keyboard program.
      if (records[i].EventType == KEY_EVENT) keys.push_back(ConsoleKeyOf(records[i].Event.KeyEvent));
      if (records[i].EventType == WINDOW_BUFFER_SIZE_EVENT) resized = true;
    }
  }
}

void WindowsConsole::Wait(std::optional<std::chrono::milliseconds> timeout) {
  HANDLE handles[] = {input_, wakeEvent};
  DWORD milliseconds = timeout ? static_cast<DWORD>(std::max<long long>(timeout->count(), 0)) : INFINITE;
  WaitForMultipleObjects(2, handles, FALSE, milliseconds);
}

ConsoleNotes WindowsConsole::TakeNotes() {
  return {breakNoted.exchange(false), closingNoted.load()};
}

void WindowsConsole::Restore() {
  if (restored_) return;
  restored_ = true;
  SetConsoleActiveScreenBuffer(userBuffer_);
  // With the extended flags, quick edit and insert mode come back too.
  SetConsoleMode(input_, inputMode_ | ENABLE_EXTENDED_FLAGS);
  CloseHandle(buffer_);
  CloseHandle(userBuffer_);
  SetConsoleCtrlHandler(OnControlEvent, FALSE);
  SetEvent(unwoundEvent);
}

void WindowsConsole::WriteLineToUserConsole(std::u16string_view line) {
  HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  std::u16string text = std::u16string(line) + u"\r\n";
  DWORD written = 0;
  WriteConsoleW(output, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

}  // namespace console
