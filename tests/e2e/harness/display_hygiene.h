// What a display test leaves behind, checked as it ends: a pointer or
// keyboard grab still held, a top-level window of a client still on the
// display, a process it started still running. Each fails the test by name
// and is then cleared away (processes killed, windows' clients
// disconnected), so the next test starts on a usable display.
#pragma once

#include <gtest/gtest.h>

#include <set>

class DisplayHygiene : public ::testing::EmptyTestEventListener {
 public:
  void OnTestStart(const ::testing::TestInfo& test) override;
  void OnTestEnd(const ::testing::TestInfo& test) override;

 private:
  void CheckProcesses();
  void CheckWindows();
  void CheckGrabs();
  // Mapped top-level windows at the test's start: the window manager's,
  // and those of a client before (its own check waited for them).
  std::set<unsigned long> m_before;
};
