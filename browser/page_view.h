// How the player chose to see and hear pages this session: the zoom
// (Ctrl + / Ctrl - / Ctrl 0, Ctrl + wheel) and the sound (Ctrl+M). The
// choice lives as long as the process, so a window opened later shows its
// page the same way.
#pragma once

#include "platform/window/window.h"

class IBrowserEngine;

struct PageView {
  double zoom = 1.0;
  bool muted = false;
};

// The session's choice.
PageView& SessionPageView();

// The next zoom step up or down from zoom, within 30% and 300%.
double ZoomedIn(double zoom);
double ZoomedOut(double zoom);

// Shows the session's choice in engine.
void ApplySessionPageView(IBrowserEngine* engine);

// A key or wheel message that changes the session's choice: applies it to
// engine and says true (the message is consumed). Anything else: false.
bool HandlePageViewInput(const MSG& msg, IBrowserEngine* engine);
