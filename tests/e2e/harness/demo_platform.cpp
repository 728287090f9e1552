#include "tests/e2e/harness/demo_platform.h"

#include <chrono>
#include <optional>

DemoPlatform StartDemoPlatform(const std::string& program) {
  DemoPlatform demo;
  demo.process = ChildProcess::Start(program, {"--port", "0"});
  if (!demo.process) return demo;
  const std::string kListening = "demo platform listening on 127.0.0.1-4 port ";
  std::optional<std::string> line = demo.process->WaitForLine(kListening, std::chrono::seconds(10));
  if (line) demo.port = line->substr(kListening.size());
  return demo;
}
