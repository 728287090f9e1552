// Other programs started by this one: started from an argument vector,
// never through a shell, waited on, and collected so that none is left
// behind as a zombie.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A started program as the system numbers it.
using ProcessId = std::int64_t;
constexpr ProcessId kNoProcess = 0;

// What the child's standard input, output and error are.
enum class ChildStreams { Inherited, Discarded };

// Starts argv[0] (searched on PATH when it has no "/") with the arguments,
// in directory when not empty, in a process group of its own with default
// signal handling, and with no descriptor beyond the standard three; does
// not wait. kNoProcess when it could not start: no program, a NUL in an
// argument or the directory, a program or directory that does not exist.
ProcessId StartChildProcess(const std::vector<std::u16string>& argv, std::u16string_view directory,
                            ChildStreams streams);

// Waits up to milliseconds for the child to end; true once it has, with its
// exit code in *exitCode, or -1 when it was killed or collected elsewhere.
bool WaitForChildProcess(ProcessId child, int milliseconds, int* exitCode);

// Lets go of a child that nobody waits for: a thread of its own collects
// its end.
void ReleaseChildProcess(ProcessId child);
