#include "ansilove.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

extern char** environ;

namespace tools {
namespace {

constexpr const char* kProgram = "ansilove";

// Runs `arguments` (the program first, looked up on the PATH) with its
// output thrown away; its exit status, or -1 when it could not start.
int RunQuietly(std::vector<std::string> arguments) {
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  int failed = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) return -1;
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

bool AnsiloveAvailable() {
  const char* path = std::getenv("PATH");
  std::istringstream directories(path ? path : "");
  for (std::string directory; std::getline(directories, directory, ':');) {
    std::string candidate = (directory.empty() ? "." : directory) + "/" + kProgram;
    if (::access(candidate.c_str(), X_OK) == 0) return true;
  }
  return false;
}

void RenderWithAnsilove(const std::filesystem::path& ans, const std::filesystem::path& png,
                        BlinkAs blink, int cellWidth) {
  std::vector<std::string> arguments = {kProgram, "-q", "-f",
                                        "80x25",  "-b", std::to_string(cellWidth)};
  if (blink == BlinkAs::kBrightBackground) arguments.push_back("-i");
  arguments.insert(arguments.end(), {"-o", png.string(), ans.string()});
  if (RunQuietly(arguments) != 0 || !std::filesystem::exists(png))
    throw std::runtime_error("ansilove could not draw " + ans.string());
}

}  // namespace tools
