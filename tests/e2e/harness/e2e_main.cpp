// The display tests' main: GoogleTest with the hang watchdog and the check
// that each test leaves the display as it found it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>

#include "tests/e2e/harness/display_hygiene.h"
#include "tests/e2e/harness/hang_watchdog.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Orphans of the programs a test starts (a browser's helper processes
  // after a kill of the client) come to the test, which finds them when it
  // ends; the watchdog's debugger may read the test's own stacks.
  prctl(PR_SET_CHILD_SUBREAPER, 1);
  prctl(PR_SET_PTRACER, PR_SET_PTRACER_ANY);
  // A display that drops a connection while it is being made (a server
  // resetting as its last client left) makes the write fail instead of
  // killing the test, so the harness can ask again. A handler, not
  // SIG_IGN, so that the programs a test starts get the default again.
  signal(SIGPIPE, +[](int) {});
  hang_watchdog::Start();
  ::testing::UnitTest::GetInstance()->listeners().Append(new DisplayHygiene);
  return RUN_ALL_TESTS();
}
