// The display tests' last word on a test that hangs: shortly before ctest
// would kill it in silence, the watchdog prints what the test waits for,
// a screenshot, the logs the test named, and the stacks of every thread of
// the test and of each process it started, then ends them all and fails.
#pragma once

#include <string>
#include <vector>

namespace hang_watchdog {

// Starts the watchdog's thread. A test may run QVE_TEST_TIMEOUT seconds
// (ctest's timeout for it; two minutes when unset) and the watchdog acts
// at two thirds of that, leaving time for the stacks to be read.
void Start();
// Watches the test named `name` from now on.
void Arm(const std::string& name);
void Disarm();
// What the test waits for now, shown when it hangs: waits nest (a wait
// for a window inside a wait for a program's output), innermost last.
void PushWait(const std::string& what);
void PopWait();
// A file (a client's log) printed, its last lines, when the test hangs.
void ShowOnHang(const std::string& path);
void ForgetFile(const std::string& path);
// Prints the last `lines` lines of the file at `path` to stderr.
void PrintTail(const std::string& path, int lines);
// Every process below `parent`, children before their own children.
std::vector<int> Descendants(int parent);

// The test's wait named for the watchdog while the object lives.
class Waiting {
 public:
  explicit Waiting(const std::string& what) { PushWait(what); }
  ~Waiting() { PopWait(); }
  Waiting(const Waiting&) = delete;
  Waiting& operator=(const Waiting&) = delete;
};

}  // namespace hang_watchdog
