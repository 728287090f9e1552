// What the client's command line can ask. The launcher takes no arguments:
// only --help and --version are answered (and end the run); everything
// else on the line is left alone.
#pragma once

#include <cstdio>
#include <optional>

// Writes the answer to --help or --version (the first of them on the line)
// to out and gives the exit code; nothing when neither is there.
std::optional<int> AnswerCommandLine(int argc, const char* const* argv, std::FILE* out);
