// What a display test leaves behind, checked as it ends: a pointer or
// keyboard grab still held, a top-level window of a client still on the
// display, a process it started still running. Each fails the test by name;
// the processes are then killed, and with them their windows and grabs, so
// the next test starts on a usable display (what the test's own process
// holds goes as it exits).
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
