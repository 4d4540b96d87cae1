/*
 * Builds raw settings from a copy of the terminal's own, so that what is not changed here, such as
 * the speed, carries over, and applies settings to a descriptor.
 */
#include "raw_mode.h"

#include <cerrno>

namespace console {

termios RawSettings(const termios& original, OutputProcessing output) {
  termios raw = original;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                        IUCLC | IXON | IXANY | IXOFF | IMAXBEL | INPCK);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG | IEXTEN);
  if (output == OutputProcessing::kCleared) raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  // CSIZE covers several bits, so it is cleared before CS8 goes in.
  raw.c_cflag = (raw.c_cflag & ~static_cast<tcflag_t>(CSIZE | PARENB)) | CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

int SetTerminalSettings(int fd, const termios& settings) {
  int result = 0;
  do {
    result = tcsetattr(fd, TCSANOW, &settings);
  } while (result != 0 && errno == EINTR);
  return result;
}

}  // namespace console
