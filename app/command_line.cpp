/*
 * Walks the arguments in order and answers the first --help, -h or --version; other words are
 * passed over. An empty result tells main to go on with the start.
 */
#include "app/command_line.h"

#include <cstring>

#include "build_settings.h"

std::optional<int> AnswerCommandLine(int argc, const char* const* argv, std::FILE* out) {
  const char* program = BuildSettings::kProgramName;
  // Index 0 is the program's own name. For "--version --help" the version alone is written; for
  // "-- --help" nothing is.
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    // Past "--" nothing is an option.
    if (std::strcmp(arg, "--") == 0) break;
    if (std::strcmp(arg, "--version") == 0) {
      std::fprintf(out, "%s %s\n", program, BuildSettings::kVersion);
      return 0;
    }
    if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
      // The three program arguments fill the usage line and the two folder names.
      std::fprintf(out,
                   "Usage: %s [--help | --version]\n"
                   "Opens the game's launcher with the platform's login page.\n"
                   "\n"
                   "  --help     show this help and exit\n"
                   "  --version  show the version and exit\n"
                   "\n"
                   "Needs an X display: an X11 session, or XWayland on a Wayland session.\n"
                   "Settings are read from config.ini beside the executable, or else from\n"
                   "$XDG_CONFIG_HOME/%s/config.ini (~/.config/%s/config.ini).\n",
                   program, program, program);
      return 0;
    }
  }
  return std::nullopt;
}
