// Expected message sequences written as tables, checked against what a
// MessageLog recorded: the headless window tests and the backend suite
// both write theirs this way.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/platform/message_log.h"

// One expected message, sent unless kPosted says it comes through the
// queue. With kWParam / kLParam its wParam / lParam must match too (for
// WM_WINDOWPOSCHANGING and WM_WINDOWPOSCHANGED the WINDOWPOS flags stand
// for lParam); with kOptional it may be missing.
struct Expect {
  // Rows are usually brace-initialised in field order, so one that checks lParam gives wParam and
  // hwnd first, with nullptr when the window doesn't matter.
  UINT message;
  // Bits from the constants below, joined with |. Zero means a required, sent message whose
  // parameters aren't compared.
  int flags = 0;
  // Ignored unless kWParam is set, so a value given without the flag checks nothing.
  WPARAM wParam = 0;
  HWND hwnd = nullptr;  // when set, the message must be for that window
  LPARAM lParam = 0;
};
// Each constant is its own bit, so they combine freely: kOptional | kPosted is 6.
constexpr int kWParam = 1;
constexpr int kOptional = 2;
constexpr int kPosted = 4;
constexpr int kLParam = 8;

// Used only for failure text, never for matching, so a message absent from the table still
// compares correctly.
inline std::string MessageName(UINT message) {
  static const std::map<UINT, const char*> names = {
      {WM_CREATE, "WM_CREATE"}, {WM_DESTROY, "WM_DESTROY"}, {WM_MOVE, "WM_MOVE"},
      {WM_SIZE, "WM_SIZE"}, {WM_ACTIVATE, "WM_ACTIVATE"}, {WM_SETFOCUS, "WM_SETFOCUS"},
      {WM_KILLFOCUS, "WM_KILLFOCUS"}, {WM_ENABLE, "WM_ENABLE"}, {WM_SETTEXT, "WM_SETTEXT"},
      {WM_GETTEXT, "WM_GETTEXT"}, {WM_PAINT, "WM_PAINT"}, {WM_CLOSE, "WM_CLOSE"},
      {WM_ERASEBKGND, "WM_ERASEBKGND"}, {WM_SHOWWINDOW, "WM_SHOWWINDOW"},
      {WM_ACTIVATEAPP, "WM_ACTIVATEAPP"}, {WM_CANCELMODE, "WM_CANCELMODE"},
      {WM_SETCURSOR, "WM_SETCURSOR"}, {WM_MOUSEACTIVATE, "WM_MOUSEACTIVATE"},
      {WM_GETMINMAXINFO, "WM_GETMINMAXINFO"}, {WM_WINDOWPOSCHANGING, "WM_WINDOWPOSCHANGING"},
      {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"}, {WM_NCCREATE, "WM_NCCREATE"},
      {WM_NCDESTROY, "WM_NCDESTROY"}, {WM_NCCALCSIZE, "WM_NCCALCSIZE"},
      {WM_NCHITTEST, "WM_NCHITTEST"}, {WM_NCPAINT, "WM_NCPAINT"}, {WM_NCACTIVATE, "WM_NCACTIVATE"},
      {WM_NCMOUSEMOVE, "WM_NCMOUSEMOVE"}, {WM_NCLBUTTONDOWN, "WM_NCLBUTTONDOWN"},
      {WM_NCLBUTTONUP, "WM_NCLBUTTONUP"}, {WM_NCLBUTTONDBLCLK, "WM_NCLBUTTONDBLCLK"},
      {WM_KEYDOWN, "WM_KEYDOWN"}, {WM_KEYUP, "WM_KEYUP"}, {WM_CHAR, "WM_CHAR"},
      {WM_SYSKEYDOWN, "WM_SYSKEYDOWN"}, {WM_SYSKEYUP, "WM_SYSKEYUP"}, {WM_SYSCHAR, "WM_SYSCHAR"},
      {WM_SYSCOMMAND, "WM_SYSCOMMAND"}, {WM_TIMER, "WM_TIMER"}, {WM_MOUSEMOVE, "WM_MOUSEMOVE"},
      {WM_LBUTTONDOWN, "WM_LBUTTONDOWN"}, {WM_LBUTTONUP, "WM_LBUTTONUP"},
      {WM_LBUTTONDBLCLK, "WM_LBUTTONDBLCLK"}, {WM_RBUTTONDOWN, "WM_RBUTTONDOWN"},
      {WM_RBUTTONUP, "WM_RBUTTONUP"}, {WM_PARENTNOTIFY, "WM_PARENTNOTIFY"},
      {WM_SIZING, "WM_SIZING"}, {WM_MOVING, "WM_MOVING"}, {WM_CAPTURECHANGED, "WM_CAPTURECHANGED"},
      {WM_ENTERSIZEMOVE, "WM_ENTERSIZEMOVE"}, {WM_EXITSIZEMOVE, "WM_EXITSIZEMOVE"},
      {WM_MOUSEHOVER, "WM_MOUSEHOVER"}, {WM_MOUSELEAVE, "WM_MOUSELEAVE"},
      {WM_STYLECHANGING, "WM_STYLECHANGING"}, {WM_STYLECHANGED, "WM_STYLECHANGED"},
      {WM_GETICON, "WM_GETICON"}, {WM_SETICON, "WM_SETICON"}, {WM_USER, "WM_USER"},
      {WM_NULL, "WM_NULL"}, {WM_MOUSEWHEEL, "WM_MOUSEWHEEL"}, {WM_CONTEXTMENU, "WM_CONTEXTMENU"},
  };
  auto it = names.find(message);
  if (it != names.end()) return it->second;
  char buffer[16];
  // WM_USER + 1, for example, comes out as 0x0401. Even a full 32-bit value needs just 11
  // characters with its terminator, so the buffer is large enough.
  std::snprintf(buffer, sizeof buffer, "0x%04X", message);
  return buffer;
}

namespace message_sequence {

// What a message must be to stand for its lParam in a table.
inline LPARAM ComparedLParam(const LoggedMessage& m) {
  // The raw lParam here is a pointer to a WINDOWPOS, which no table could state in advance, so the
  // logged copy's flags are used.
  if (m.message == WM_WINDOWPOSCHANGING || m.message == WM_WINDOWPOSCHANGED)
    return static_cast<LPARAM>(m.pos.flags);
  return m.lParam;
}

inline std::string Describe(const LoggedMessage& m) {
  std::ostringstream out;
  // Numbers print in decimal and the window is left out, so a mismatch in hwnd alone shows no
  // visible difference in the text.
  out << (m.sent ? "" : "posted ") << MessageName(m.message) << "(" << m.wParam << ", "
      << ComparedLParam(m) << ")";
  return out.str();
}

inline bool Matches(const LoggedMessage& got, const Expect& e) {
  // Delivery is compared both ways: a posted message fails a row without kPosted, and a sent one
  // fails a row with it.
  return got.message == e.message && got.sent == !(e.flags & kPosted) &&
         (!(e.flags & kWParam) || got.wParam == e.wParam) &&
         (!(e.flags & kLParam) || ComparedLParam(got) == e.lParam) &&
         (!e.hwnd || got.hwnd == e.hwnd);
}

}  // namespace message_sequence

inline ::testing::AssertionResult SequenceIs(const std::vector<LoggedMessage>& got,
                                      const std::vector<Expect>& want) {
  // Everything in got before g has been matched, and every row before w has been matched or
  // skipped.
  std::size_t g = 0;
  std::size_t w = 0;
  auto describe = [&]() {
    std::ostringstream out;
    out << "\n  got:     ";
    for (const auto& m : got) out << message_sequence::Describe(m) << " ";
    out << "\n  wanted:  ";
    for (const auto& e : want)
      out << ((e.flags & kPosted) ? "posted " : "") << MessageName(e.message)
          << ((e.flags & kOptional) ? "? " : " ");
    return out.str();
  };
  // Runs until the rows end, not the log, so that optional rows at the tail can still be skipped
  // once got is used up.
  while (w < want.size()) {
    const Expect& e = want[w];
    // The first fit is taken and never reconsidered. With rows A optional, A required and a log of
    // one A, the optional row takes it and the required one is reported missing.
    if (g < got.size() && message_sequence::Matches(got[g], e)) {
      ++g;
      ++w;
      continue;
    }
    if (e.flags & kOptional) {
      // g stays put, so the same logged message is tried against the next row.
      ++w;
      continue;
    }
    std::ostringstream out;
    // The index counts table rows from zero, including skipped optional ones.
    out << "message " << w << " (" << MessageName(e.message) << ")";
    if (g < got.size())
      out << " differs: got " << message_sequence::Describe(got[g]);
    else
      out << " is missing";
    return ::testing::AssertionFailure() << out.str() << describe();
  }
  // Messages left after the last row fail too, so an empty table accepts only an empty log.
  if (g != got.size())
    return ::testing::AssertionFailure() << "extra message " << message_sequence::Describe(got[g]) << describe();
  return ::testing::AssertionSuccess();
}

