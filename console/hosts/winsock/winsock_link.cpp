#include "winsock_link.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <csignal>
#include <iterator>

namespace console {
namespace {

using std::chrono::milliseconds;

constexpr std::size_t kChunk = 1 << 16;

// What is wrong with `handle` as the caller's connection, or "" with
// `own` a descriptor of the door's own for it.
std::string SocketFault(std::uintptr_t handle, SOCKET& own) {
  std::string name = "handle " + std::to_string(handle);
  DWORD handleFlags = 0;
  if (!GetHandleInformation(reinterpret_cast<HANDLE>(handle), &handleFlags)) {
    return name + " is not open";
  }
  WSAPROTOCOL_INFOW info{};
  if (WSADuplicateSocketW(static_cast<SOCKET>(handle), GetCurrentProcessId(), &info) != 0) {
    return name + " is not a socket";
  }
  own = WSASocketW(FROM_PROTOCOL_INFO, FROM_PROTOCOL_INFO, FROM_PROTOCOL_INFO, &info, 0, 0);
  if (own == INVALID_SOCKET) return name + " is a socket the door cannot use";
  int type = 0;
  int length = sizeof type;
  if (getsockopt(own, SOL_SOCKET, SO_TYPE, reinterpret_cast<char*>(&type), &length) != 0 ||
      type != SOCK_STREAM) {
    return name + " is not a stream socket";
  }
  sockaddr_storage peer{};
  int peerLength = sizeof peer;
  if (getpeername(own, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0) {
    return name + " is a socket with no caller connected";
  }
  return "";
}

bool SetNonBlocking(SOCKET socket, bool nonBlocking) {
  u_long mode = nonBlocking ? 1 : 0;
  return ioctlsocket(socket, FIONBIO, &mode) == 0;
}

// The door's descriptor while it runs, for its crash path: a door that
// dies of a fault nobody catches, or of abort(), still gives the board its
// socket back blocking, as a normal end does. Only one link is open at a
// time.
std::atomic<SOCKET> crashSocket{INVALID_SOCKET};
LPTOP_LEVEL_EXCEPTION_FILTER filterBefore = nullptr;
using SignalHandler = void (*)(int);
// The signals a fault or abort() raises through the C runtime.
constexpr int kCrashSignals[] = {SIGABRT, SIGSEGV, SIGILL, SIGFPE};
SignalHandler handlersBefore[std::size(kCrashSignals)] = {};

void GiveTheSocketBackForACrash() {
  SOCKET socket = crashSocket.exchange(INVALID_SOCKET);
  if (socket != INVALID_SOCKET) SetNonBlocking(socket, false);
}

LONG WINAPI OnUncaughtException(EXCEPTION_POINTERS* exception) {
  GiveTheSocketBackForACrash();
  return filterBefore ? filterBefore(exception) : EXCEPTION_CONTINUE_SEARCH;
}

void OnCrashSignal(int signalNumber) {
  GiveTheSocketBackForACrash();
  std::signal(signalNumber, SIG_DFL);
  std::raise(signalNumber);
}

void WatchForACrash(SOCKET own) {
  crashSocket = own;
  filterBefore = SetUnhandledExceptionFilter(OnUncaughtException);
  for (std::size_t index = 0; index < std::size(kCrashSignals); ++index)
    handlersBefore[index] = std::signal(kCrashSignals[index], OnCrashSignal);
}

void StopWatchingForACrash() {
  crashSocket = INVALID_SOCKET;
  SetUnhandledExceptionFilter(filterBefore);
  for (std::size_t index = 0; index < std::size(kCrashSignals); ++index)
    std::signal(kCrashSignals[index], handlersBefore[index]);
}

// Milliseconds until `then`, rounded up (a wait that ends a little early
// only wakes to wait again), and no less than zero.
int MillisecondsUntil(WinsockLink::Clock::time_point then) {
  auto left = std::chrono::ceil<milliseconds>(then - WinsockLink::Clock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, INT_MAX));
}

}  // namespace

std::unique_ptr<WinsockLink> WinsockLink::Open(std::uintptr_t handle, milliseconds timeLimit,
                                               std::string& fault) {
  WSADATA data{};
  if (WSAStartup(MAKEWORD(2, 2), &data) != 0) {
    fault = "Windows Sockets cannot be started";
    return nullptr;
  }
  SOCKET own = INVALID_SOCKET;
  fault = SocketFault(handle, own);
  if (fault.empty() && !SetNonBlocking(own, true))
    fault = "cannot make the connection non-blocking";
  if (!fault.empty()) {
    if (own != INVALID_SOCKET) closesocket(own);
    WSACleanup();
    return nullptr;
  }
  auto timeUp = Clock::now() + std::max(timeLimit, milliseconds::zero());
  return std::unique_ptr<WinsockLink>(new WinsockLink(own, timeUp));
}

WinsockLink::WinsockLink(SOCKET own, Clock::time_point timeUp) : own_(own), timeUp_(timeUp) {
  WatchForACrash(own_);
}

WinsockLink::~WinsockLink() {
  StopWatchingForACrash();
  // Fails, and changes nothing, on a socket that the board asked for
  // event notification on: that one stays non-blocking, as it was.
  SetNonBlocking(own_, false);
  // The board's descriptor keeps the connection open.
  closesocket(own_);
  WSACleanup();
}

bool WinsockLink::Read(std::string& bytes, std::size_t most) {
  if (HungUp()) return false;
  char chunk[kChunk];
  while (most > 0) {
    int got = recv(own_, chunk, static_cast<int>(std::min(most, sizeof chunk)), 0);
    if (got > 0) {
      bytes.append(chunk, static_cast<std::size_t>(got));
      most -= static_cast<std::size_t>(got);
      continue;
    }
    // 0: the caller closed the connection; an error other than "nothing
    // yet": it broke.
    return got == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK;
  }
  return true;
}

// Whether the caller is gone: WSAPoll says so even with input unread, so
// that a flood in the connection does not hold up the end.
bool WinsockLink::HungUp() {
  WSAPOLLFD watched{own_, POLLRDNORM, 0};
  if (WSAPoll(&watched, 1, 0) == SOCKET_ERROR) return true;
  return (watched.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

bool WinsockLink::Send(std::string_view bytes, bool ending) {
  while (!bytes.empty()) {
    int sent = send(own_, bytes.data(), static_cast<int>(std::min(bytes.size(), kChunk)), 0);
    if (sent > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(sent));
      continue;
    }
    if (sent == SOCKET_ERROR && WSAGetLastError() != WSAEWOULDBLOCK) return false;
    // Given up, the rest is dropped: the program is about to end.
    int left = ending ? 0 : MillisecondsUntil(timeUp_);
    if (left == 0) return true;
    WSAPOLLFD watched{own_, POLLWRNORM, 0};
    if (WSAPoll(&watched, 1, left) == SOCKET_ERROR) return false;
    if ((watched.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return false;
  }
  return true;
}

void WinsockLink::Wait(bool forInput, std::optional<milliseconds> timeout) {
  if (AnyNoted()) return;
  int wait = MillisecondsUntil(timeUp_);
  if (timeout) wait = std::min(wait, MillisecondsUntil(Clock::now() + *timeout));
  // With no room for input only a hang-up (or the time limit) ends it.
  WSAPOLLFD watched{own_, static_cast<SHORT>(forInput ? POLLRDNORM : 0), 0};
  WSAPoll(&watched, 1, wait);
}

DoorNotes WinsockLink::TakeNotes() {
  DoorNotes notes;
  notes.timeUp = AnyNoted();
  if (notes.timeUp) timeUpTaken_ = true;
  return notes;
}

bool WinsockLink::AnyNoted() const { return !timeUpTaken_ && Clock::now() >= timeUp_; }

}  // namespace console
