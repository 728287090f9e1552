// Where the client's windows have the places a display test clicks (window
// coordinates), from their frame descriptions and the demo platform's pages.
#pragma once

#include "platform/base/win_types.h"

constexpr char kTitle[] = "星海远征";
constexpr POINT kLauncherClose{744, 67};
constexpr POINT kLoginViewOffset{760 - 416, 140};
// The first of the launcher's top-bar buttons (68 x 25), each with a tip.
constexpr POINT kTopBarButtons{430, 93};
// The game page's "new round" button, which asks a question in a box.
constexpr int kNewRoundFromRight = 110;
constexpr int kNewRoundY = 54;
// The assist button, 60 x 20 at y 8 of the caption, and the assist menu's
// items below its 3-pixel frame, 28 pixels each.
constexpr int kAssistFromRight = 146;
constexpr int kAssistBottom = 28;
constexpr int kMenuFrame = 3;
constexpr int kMenuItemHeight = 28;
// The first of two answer buttons, left of the box's middle.
constexpr int kBoxButtonOffset = 40;
constexpr int kBoxButtonY = 125;
// The game page's chat box and full-screen button at the left of its bar,
// in the page.
constexpr POINT kChatInPage{60, 20};
constexpr POINT kFullScreenInPage{162, 20};
