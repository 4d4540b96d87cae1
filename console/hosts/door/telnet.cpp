#include "telnet.h"

#include "key.h"

namespace console {
namespace {

using namespace telnet;

constexpr std::uint8_t kCr = '\r';
constexpr std::uint8_t kNul = ascii::kNul;
// The break key, as the console reads it from a terminal.
constexpr std::uint8_t kCtrlC = ascii::kCtrlC;

// Options the door takes on itself when asked, and ones it lets the
// caller take on.
bool DoorOffers(std::uint8_t option) {
  return option == kEcho || option == kSuppressGoAhead || option == kBinary;
}
bool DoorAccepts(std::uint8_t option) { return option == kSuppressGoAhead || option == kBinary; }

void AppendCommand(std::string& out, std::uint8_t verb, std::uint8_t option) {
  out += static_cast<char>(kIac);
  out += static_cast<char>(verb);
  out += static_cast<char>(option);
}

}  // namespace

std::string TelnetFilter::Greeting() {
  std::string out;
  for (std::uint8_t option : {kEcho, kSuppressGoAhead, kBinary}) {
    ours_[option].asked = true;
    AppendCommand(out, kWill, option);
  }
  theirs_[kBinary].asked = true;
  AppendCommand(out, kDo, kBinary);
  return out;
}

void TelnetFilter::Feed(std::string_view input, std::string& data, std::string& replies) {
  for (char c : input) {
    auto byte = static_cast<std::uint8_t>(c);
    while (!Step(byte, data, replies)) {
    }
  }
}

bool TelnetFilter::Step(std::uint8_t byte, std::string& data, std::string& replies) {
  switch (state_) {
    case State::kData:
      OnData(byte, data);
      return true;
    case State::kCommand:
      OnCommand(byte, data);
      return true;
    case State::kOption:
      state_ = State::kData;
      OnOption(byte, replies);
      return true;
    case State::kSub:
      if (byte == kIac) state_ = State::kSubCommand;
      return true;
    case State::kSubCommand:
      // IAC IAC is a data byte of the subnegotiation; any other command
      // ends a subnegotiation whose client forgot the SE.
      if (byte == kIac || byte == kSe) {
        state_ = byte == kIac ? State::kSub : State::kData;
        return true;
      }
      state_ = State::kCommand;
      return false;
  }
  return true;
}

void TelnetFilter::OnData(std::uint8_t byte, std::string& data) {
  if (byte == kIac) {
    state_ = State::kCommand;
    return;
  }
  data += static_cast<char>(byte);
}

void TelnetFilter::OnCommand(std::uint8_t byte, std::string& data) {
  state_ = State::kData;
  switch (byte) {
    case kIac:
      data += static_cast<char>(kIac);
      break;
    case kWill:
    case kWont:
    case kDo:
    case kDont:
      verb_ = byte;
      state_ = State::kOption;
      break;
    case kSb:
      state_ = State::kSub;
      break;
    case kInterruptProcess:
    case kBreak:
      data += static_cast<char>(kCtrlC);
      break;
    default:
      break;
  }
}

void TelnetFilter::OnOption(std::uint8_t option, std::string& replies) {
  // DO / DONT are about the door's side, WILL / WONT about the caller's.
  bool aboutUs = verb_ == kDo || verb_ == kDont;
  bool enable = verb_ == kDo || verb_ == kWill;
  bool supported = aboutUs ? DoorOffers(option) : DoorAccepts(option);
  std::uint8_t yes = aboutUs ? kWill : kDo;
  std::uint8_t no = aboutUs ? kWont : kDont;
  OptionState& side = aboutUs ? ours_[option] : theirs_[option];
  if (!supported) {
    if (enable) AppendCommand(replies, no, option);
    return;
  }
  // An answer to the door's own question needs no reply.
  if (enable && !side.on && !side.asked) AppendCommand(replies, yes, option);
  if (!enable && side.on) AppendCommand(replies, no, option);
  side.on = enable;
  side.asked = false;
}

std::string TelnetEscaped(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 16);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    auto byte = static_cast<std::uint8_t>(bytes[i]);
    out += bytes[i];
    if (byte == kIac) out += static_cast<char>(kIac);
    bool lfFollows = i + 1 < bytes.size() && bytes[i + 1] == '\n';
    if (byte == kCr && !lfFollows) out += static_cast<char>(kNul);
  }
  return out;
}

}  // namespace console
