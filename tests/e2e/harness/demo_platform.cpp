/*
 * Starts the demo platform as a child process and learns from its output which port the system
 * gave it.
 */
#include "tests/e2e/harness/demo_platform.h"

#include <chrono>
#include <optional>

DemoPlatform StartDemoPlatform(const std::string& program, const std::vector<std::string>& args) {
  DemoPlatform demo;
  std::vector<std::string> all{"--port", "0"};
  all.insert(all.end(), args.begin(), args.end());
  demo.process = ChildProcess::Start(program, all);
  if (!demo.process) return demo;
  const std::string kListening = "demo platform listening on 127.0.0.1-4 port ";
  std::optional<std::string> line = demo.process->WaitForLine(kListening, std::chrono::seconds(10));
  // The text after the prefix is the port; a line not seen within 10 s leaves it empty.
  if (line) demo.port = line->substr(kListening.size());
  return demo;
}
