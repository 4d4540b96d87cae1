#pragma once
// Telnet (RFC 854, 855) between a door and its caller. Pure: bytes in,
// bytes out, no I/O.
//
// Input: a caller's telnet client mixes commands into what is typed. The
// filter passes the typed bytes on and consumes the rest:
//   IAC IAC              the data byte 0xFF
//   IAC WILL/WONT/DO/DONT option   negotiation, answered below
//   IAC SB ... IAC SE    subnegotiation, dropped whole (kept nowhere)
//   IAC IP, IAC BRK      the break key (passed on as Ctrl-C)
//   IAC other            NOP, DM, AYT, GA and the like: dropped
// A command may be split across reads anywhere. CR LF and CR NUL pass as
// they came: Enter is the same on a raw connection (EnterFolding).
//
// Negotiation: the door offers WILL ECHO (it echoes what it wants shown)
// and WILL SUPPRESS-GO-AHEAD, which put a client in character-at-a-time
// mode, and WILL BINARY and DO BINARY (code page 437 is 8-bit both ways).
// It agrees to the caller's SUPPRESS-GO-AHEAD and BINARY and refuses every
// other option. It answers only a change of state, so that the two ends
// can never loop on acknowledgements.
//
// Output: TelnetEscaped doubles every 0xFF (else the caller would read an
// IAC) and sends a CR that no LF follows as CR NUL.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace console {

namespace telnet {
inline constexpr std::uint8_t kSe = 240;
inline constexpr std::uint8_t kNop = 241;
inline constexpr std::uint8_t kBreak = 243;
inline constexpr std::uint8_t kInterruptProcess = 244;
inline constexpr std::uint8_t kSb = 250;
inline constexpr std::uint8_t kWill = 251;
inline constexpr std::uint8_t kWont = 252;
inline constexpr std::uint8_t kDo = 253;
inline constexpr std::uint8_t kDont = 254;
inline constexpr std::uint8_t kIac = 255;

inline constexpr std::uint8_t kBinary = 0;
inline constexpr std::uint8_t kEcho = 1;
inline constexpr std::uint8_t kSuppressGoAhead = 3;
}  // namespace telnet

class TelnetFilter {
 public:
  // What the door sends first: its offers.
  std::string Greeting();

  // Appends the typed bytes of `input` to `data` and the answers the
  // caller's commands need to `replies`.
  void Feed(std::string_view input, std::string& data, std::string& replies);

 private:
  enum class State {
    kData,
    kCommand,     // after IAC
    kOption,      // after IAC WILL/WONT/DO/DONT
    kSub,         // inside SB ... IAC SE
    kSubCommand,  // IAC inside a subnegotiation
  };

  // One side of one option: in force, or asked for and not yet answered.
  struct OptionState {
    bool on = false;
    bool asked = false;
  };

  // False when `byte` ended the state without being used; it is then run
  // again in the new one.
  bool Step(std::uint8_t byte, std::string& data, std::string& replies);
  void OnData(std::uint8_t byte, std::string& data);
  void OnCommand(std::uint8_t byte, std::string& data);
  void OnOption(std::uint8_t option, std::string& replies);

  State state_ = State::kData;
  std::uint8_t verb_ = 0;
  std::array<OptionState, 256> ours_{};    // the door's options (WILL / WONT)
  std::array<OptionState, 256> theirs_{};  // the caller's options (DO / DONT)
};

// `bytes` as they must go out on a telnet connection.
std::string TelnetEscaped(std::string_view bytes);

}  // namespace console
