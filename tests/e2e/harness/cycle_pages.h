// Pages that open and close game windows in quick succession, as a page can
// make them: the login page opens one every 1.2 s, `rounds` in all, and each
// game page closes its window half a second after it loaded. Served by the
// demo platform with --www from `dir`; a round's game page is asked for as
// "GET 127.0.0.1/xhyz/game/", a refused window as "/api/refused".
#pragma once

#include <fstream>
#include <string>

#include "tests/support/temp_dir.h"

inline constexpr char kCycleGameTitle[] = "星海远征 - cycle";

inline void WriteCyclePages(const TempDir& dir, int rounds) {
  std::ofstream(dir.File("login.html"))
      << "<!DOCTYPE html><html><head><meta charset='utf-8'><title>cycle</title></head><body><script>\n"
         "var round = 0;\n"
         "var timer = setInterval(function () {\n"
         "  if (++round >= " << rounds << ") clearInterval(timer);\n"
         "  var url = location.origin + '/xhyz/game/?round=' + round;\n"
         "  if (!qveweb.openGameWnd(0, 0, '" << kCycleGameTitle << "', url)) fetch('/api/refused');\n"
         "}, 1200);\n"
         "</script></body></html>\n";
  std::ofstream(dir.File("game.html"))
      << "<!DOCTYPE html><html><head><meta charset='utf-8'><title>game</title></head><body><script>\n"
         "addEventListener('load', function () { setTimeout(function () { window.close(); }, 500); });\n"
         "</script></body></html>\n";
}
