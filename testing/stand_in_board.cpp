/*
 * Plays the board's end of a caller's connection: terminal settings to start from and compare, a
 * telnet filter for each direction, and loopback TCP sockets. Incoming bytes run through a state
 * machine whose state lives in the object, while outgoing bytes need no state. The socket
 * functions hand an open descriptor to the caller, who must close it.
 */
#include "stand_in_board.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

namespace testing_support {
namespace {

constexpr unsigned char kIac = 255, kSb = 250, kWill = 251, kSe = 240;

}  // namespace

// Fields not set here, such as the control characters, carry over from `current`.
termios DefaultLineMode(const termios& current) {
  termios line = current;
  line.c_iflag |= ICRNL | IXON | BRKINT;
  line.c_iflag &= ~static_cast<tcflag_t>(INLCR | IGNCR);
  line.c_oflag |= OPOST | ONLCR;
  line.c_lflag |= ICANON | ECHO | ECHOE | ECHOK | ISIG | IEXTEN;
  // CSIZE is a multi-bit field, so it is cleared before CS8 goes in.
  line.c_cflag = (line.c_cflag & ~static_cast<tcflag_t>(CSIZE)) | CS8 | CREAD;
  return line;
}

bool SameSettings(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// A command split between two calls is still removed, since state_ outlasts the call. FF FB 01 41
// passes through kCommand and kOption and returns only 41.
std::string BoardTelnet::FromCaller(std::string_view bytes) {
  std::string data;
  for (char c : bytes) {
    auto byte = static_cast<unsigned char>(c);
    switch (state_) {
      case State::kData:
        if (byte == kIac) {
          state_ = State::kCommand;
        } else {
          data += c;
        }
        break;
      case State::kCommand:
        // Two-byte commands end here; the tests below override this for longer ones.
        state_ = State::kData;
        if (byte == kIac) data += c;
        // 251 to 254 are followed by one option byte.
        if (byte >= kWill && byte < kIac) state_ = State::kOption;
        if (byte == kSb) state_ = State::kSub;
        break;
      case State::kOption:
        state_ = State::kData;
        break;
      case State::kSub:
        if (byte == kIac) state_ = State::kSubCommand;
        break;
      case State::kSubCommand:
        // A doubled 0xFF inside a subnegotiation returns to kSub; only SE ends it.
        state_ = byte == kSe ? State::kData : State::kSub;
        break;
    }
  }
  return data;
}

std::string BoardTelnet::ToCaller(std::string_view bytes) {
  std::string out;
  for (char c : bytes) {
    out += c;
    if (static_cast<unsigned char>(c) == kIac) out += c;
  }
  return out;
}

int ListenOnLoopback(int& port) {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // The port is still zero at bind, so the kernel picks one and getsockname reads it back.
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(fd, 1) != 0 || getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (fd >= 0) close(fd);
    return -1;
  }
  port = ntohs(address.sin_port);
  return fd;
}

int ConnectToLoopback(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    if (fd >= 0) close(fd);
    return -1;
  }
  return fd;
}

}  // namespace testing_support
