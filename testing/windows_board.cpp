// A stand-in for a bulletin board on Windows that runs a native door for
// one caller, written from how such a board behaves: it listens on
// 127.0.0.1, accepts the caller's telnet connection, makes the socket
// inheritable, writes DOOR32.SYS into the node folder and starts the door
// there with the handles inherited. When the door has ended it checks that
// the socket is still open and usable, and greets the caller again.
//
//   windows_board NODE_FOLDER [--minutes=N] [--comm=N] [--handle=KIND]
//                 -- DOOR_COMMAND_LINE
//
// --minutes   minutes left, line 9 (60 unless told)
// --comm      comm type, line 1 (2 unless told)
// --handle    what line 2 names: socket (the caller's, the default), file
//             (an inheritable handle of a file, not a socket) or none (a
//             value that is no handle at all)
//
// It speaks on standard output, one line each, flushed:
//   port P                        listening on 127.0.0.1:P
//   door S peak B socket U mode M the door's exit status S and peak
//                                 working set B (bytes), sampled while it
//                                 ran; U: usable or broken (the board's
//                                 socket, after the door); M: blocking,
//                                 non-blocking or unknown (the caller sent
//                                 something, or left)
//   failed WHAT                   the board itself could not go on
// and after the door the caller receives a telnet NOP (IAC NOP), which
// shows nothing on its screen.
// Winsock's header goes before the rest of the system's.
#include <winsock2.h>
// clang-format off
#include <windows.h>
#include <psapi.h>
// clang-format on

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr char kNop[] = "\xff\xf1";
constexpr DWORD kSampleMilliseconds = 5;

struct Options {
  std::string nodeFolder;
  int minutes = 60;
  int commType = 2;
  std::string handleKind = "socket";
  std::wstring doorCommand;
};

[[noreturn]] void Fail(const std::string& what) {
  std::printf("failed %s (%lu, %d)\n", what.c_str(), GetLastError(), WSAGetLastError());
  std::fflush(stdout);
  std::exit(3);
}

void Say(const std::string& line) {
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

std::string ValueOf(const std::string& argument, const std::string& option) {
  return argument.rfind(option, 0) == 0 ? argument.substr(option.size()) : std::string();
}

// The door's command line is the rest of the board's own, as it stands.
std::wstring RestOfCommandLine() {
  std::wstring line = GetCommandLineW();
  std::size_t dashes = line.find(L" -- ");
  if (dashes == std::wstring::npos) Fail("no door command line after --");
  return line.substr(dashes + 4);
}

Options ReadOptions(int argc, char** argv) {
  Options options;
  if (argc < 2) Fail("no node folder");
  options.nodeFolder = argv[1];
  for (int i = 2; i < argc && std::string(argv[i]) != "--"; ++i) {
    std::string argument = argv[i];
    if (!ValueOf(argument, "--minutes=").empty()) {
      options.minutes = std::atoi(ValueOf(argument, "--minutes=").c_str());
    } else if (!ValueOf(argument, "--comm=").empty()) {
      options.commType = std::atoi(ValueOf(argument, "--comm=").c_str());
    } else if (!ValueOf(argument, "--handle=").empty()) {
      options.handleKind = ValueOf(argument, "--handle=");
    } else {
      Fail("unknown option " + argument);
    }
  }
  options.doorCommand = RestOfCommandLine();
  return options;
}

SOCKET AcceptOneCaller() {
  SOCKET listening = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int length = sizeof address;
  if (listening == INVALID_SOCKET ||
      bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listening, 1) != 0 ||
      getsockname(listening, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    Fail("cannot listen on 127.0.0.1");
  }
  Say("port " + std::to_string(ntohs(address.sin_port)));
  SOCKET caller = accept(listening, nullptr, nullptr);
  if (caller == INVALID_SOCKET) Fail("cannot accept the caller");
  closesocket(listening);
  return caller;
}

// The value line 2 gives the door.
std::uintptr_t HandleForDoor(const Options& options, SOCKET caller) {
  if (options.handleKind == "socket") return static_cast<std::uintptr_t>(caller);
  if (options.handleKind == "none") return 0x7ffffff0;
  if (options.handleKind != "file") Fail("unknown handle kind " + options.handleKind);
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  std::string path = options.nodeFolder + "\\not-a-socket.txt";
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, &inherited,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) Fail("cannot make " + path);
  return reinterpret_cast<std::uintptr_t>(file);
}

void WriteDropFile(const Options& options, std::uintptr_t handle) {
  std::string path = options.nodeFolder + "\\DOOR32.SYS";
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) Fail("cannot write " + path);
  std::fprintf(file,
               "%d\r\n%llu\r\n38400\r\nStand-in Board\r\n7\r\nPat Caller\r\npat\r\n"
               "20\r\n%d\r\n1\r\n1\r\n",
               options.commType, static_cast<unsigned long long>(handle), options.minutes);
  if (std::fclose(file) != 0) Fail("cannot write " + path);
}

// Starts the door and waits for it, sampling its peak working set while
// it runs: an ended process has none to report on every system.
void RunDoor(const Options& options, DWORD& status, SIZE_T& peak) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  std::wstring command = options.doorCommand;
  std::wstring folder(options.nodeFolder.begin(), options.nodeFolder.end());
  // The door goes with the board, however the board ends.
  HANDLE job = CreateJobObjectW(nullptr, nullptr);
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (job == nullptr ||
      !SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits)) {
    Fail("cannot make a job for the door");
  }
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED, nullptr,
                      folder.c_str(), &startup, &process)) {
    Fail("cannot start the door");
  }
  if (!AssignProcessToJobObject(job, process.hProcess)) Fail("cannot put the door in its job");
  ResumeThread(process.hThread);
  CloseHandle(process.hThread);
  peak = 0;
  for (;;) {
    PROCESS_MEMORY_COUNTERS counters{};
    if (GetProcessMemoryInfo(process.hProcess, &counters, sizeof counters)) {
      peak = std::max(peak, counters.PeakWorkingSetSize);
    }
    if (WaitForSingleObject(process.hProcess, kSampleMilliseconds) != WAIT_TIMEOUT) break;
  }
  if (!GetExitCodeProcess(process.hProcess, &status)) Fail("cannot read the door's exit status");
  CloseHandle(process.hProcess);
}

// Whether a read waits (blocking), fails at once (non-blocking) or finds
// input or the end of the connection (unknown).
std::string ModeOf(SOCKET caller) {
  DWORD shortWait = 200;
  setsockopt(caller, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&shortWait),
             sizeof shortWait);
  char byte = 0;
  int got = recv(caller, &byte, 1, MSG_PEEK);
  int error = WSAGetLastError();
  DWORD noWait = 0;
  setsockopt(caller, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&noWait),
             sizeof noWait);
  if (got == SOCKET_ERROR && error == WSAETIMEDOUT) return "blocking";
  if (got == SOCKET_ERROR && error == WSAEWOULDBLOCK) return "non-blocking";
  return "unknown";
}

std::string UsabilityOf(SOCKET caller) {
  int type = 0;
  int length = sizeof type;
  if (getsockopt(caller, SOL_SOCKET, SO_TYPE, reinterpret_cast<char*>(&type), &length) != 0) {
    return "broken";
  }
  int size = static_cast<int>(sizeof kNop - 1);
  return send(caller, kNop, size, 0) == size ? "usable" : "broken";
}

}  // namespace

int main(int argc, char** argv) {
  Options options = ReadOptions(argc, argv);
  WSADATA data{};
  if (WSAStartup(MAKEWORD(2, 2), &data) != 0) Fail("cannot start Windows Sockets");
  SOCKET caller = AcceptOneCaller();
  if (!SetHandleInformation(reinterpret_cast<HANDLE>(caller), HANDLE_FLAG_INHERIT,
                            HANDLE_FLAG_INHERIT)) {
    Fail("cannot make the caller's socket inheritable");
  }
  WriteDropFile(options, HandleForDoor(options, caller));
  DWORD status = 0;
  SIZE_T peak = 0;
  RunDoor(options, status, peak);
  std::string mode = ModeOf(caller);
  std::string usability = UsabilityOf(caller);
  Say("door " + std::to_string(status) + " peak " + std::to_string(peak) + " socket " + usability +
      " mode " + mode);
  // The caller is let go only once the report is out.
  shutdown(caller, SD_SEND);
  closesocket(caller);
  WSACleanup();
  return 0;
}
