// An X server of the test's own, for a test that does to its display what
// the shared test display must not suffer (ending it under a client). Xvfb
// picks a free display number and names it; the server ends with the
// object, or earlier by Stop.
#pragma once

#include <sys/types.h>

#include <string>

class PrivateXServer {
 public:
  // Starts Xvfb and waits up to 20 s for it to name its display.
  PrivateXServer();
  ~PrivateXServer();
  PrivateXServer(const PrivateXServer&) = delete;
  PrivateXServer& operator=(const PrivateXServer&) = delete;

  // ":N", empty when the server did not start.
  const std::string& Name() const { return m_name; }
  // Ends the server (SIGTERM) and waits for it to go.
  void Stop();

 private:
  pid_t m_pid = -1;
  std::string m_name;
};
