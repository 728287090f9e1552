// The bundled demo platform for a test: started on a port the system picks,
// so runs beside other jobs (or a second copy of the suite) never clash.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/harness/child_process.h"

struct DemoPlatform {
  std::unique_ptr<ChildProcess> process;
  std::string port;  // as the platform reported it; empty when it did not start

  // The environment entry that points the client at this platform.
  std::string ClientEnvironment() const { return "QVE_PLATFORM_PORT=" + port; }
};

// Starts `program` with port 0 (and `args`) and waits for its "listening"
// line.
DemoPlatform StartDemoPlatform(const std::string& program, const std::vector<std::string>& args = {});
