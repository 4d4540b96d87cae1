#include "winsock_link.h"

#include <windows.h>

#include <algorithm>

namespace console {
namespace {

using std::chrono::milliseconds;

constexpr std::size_t kChunk = 1 << 16;

int PollTimeout(std::optional<milliseconds> timeout) {
  if (!timeout) return -1;
  return static_cast<int>(std::clamp<long long>(timeout->count(), 0, INT_MAX));
}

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

}  // namespace

std::unique_ptr<WinsockLink> WinsockLink::Open(std::uintptr_t handle, std::string& fault) {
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
  return std::unique_ptr<WinsockLink>(new WinsockLink(own));
}

WinsockLink::~WinsockLink() {
  // Fails, and changes nothing, on a socket that the board asked for
  // event notification on: that one stays non-blocking, as it was.
  SetNonBlocking(own_, false);
  // The board's descriptor keeps the connection open.
  closesocket(own_);
  WSACleanup();
}

WinsockLink::Input WinsockLink::ReadAvailable(std::string& bytes, std::size_t most) {
  char chunk[kChunk];
  while (most > 0) {
    int got = recv(own_, chunk, static_cast<int>(std::min(most, sizeof chunk)), 0);
    if (got > 0) {
      bytes.append(chunk, static_cast<std::size_t>(got));
      most -= static_cast<std::size_t>(got);
      continue;
    }
    if (got == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK) return Input::kOpen;
    // 0: the caller closed the connection; any other error: it broke.
    return Input::kHungUp;
  }
  return Input::kOpen;
}

bool WinsockLink::HungUp() {
  WSAPOLLFD watched{own_, POLLRDNORM, 0};
  if (WSAPoll(&watched, 1, 0) == SOCKET_ERROR) return true;
  return (watched.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

WinsockLink::Output WinsockLink::Send(std::string_view& bytes,
                                      std::optional<Clock::time_point> until) {
  while (!bytes.empty()) {
    int sent = send(own_, bytes.data(), static_cast<int>(std::min(bytes.size(), kChunk)), 0);
    if (sent > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(sent));
      continue;
    }
    if (sent == SOCKET_ERROR && WSAGetLastError() != WSAEWOULDBLOCK) return Output::kFailed;
    std::optional<milliseconds> left;
    if (until) {
      left = std::chrono::ceil<milliseconds>(*until - Clock::now());
      if (left->count() <= 0) return Output::kGaveUp;
    }
    WSAPOLLFD watched{own_, POLLWRNORM, 0};
    if (WSAPoll(&watched, 1, PollTimeout(left)) == SOCKET_ERROR) return Output::kFailed;
    if ((watched.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return Output::kFailed;
  }
  return Output::kWritten;
}

void WinsockLink::Wait(bool forInput, std::optional<milliseconds> timeout) {
  WSAPOLLFD watched{own_, static_cast<SHORT>(forInput ? POLLRDNORM : 0), 0};
  WSAPoll(&watched, 1, PollTimeout(timeout));
}

}  // namespace console
