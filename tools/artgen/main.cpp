// artgen: paints the program's PNG artwork into a folder (normally res/images/).
// Run it by hand, or with the build target `artwork`, after changing a painter;
// the build compiles the committed images and never runs this tool itself.
#include <cstdio>
#include <string>

#include "tools/artgen/artgen.h"
#include "tools/artgen/canvas.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  using Painter = bool (*)(const std::string&);
  const Painter painters[] = {
      artgen::PaintAppIcon,         artgen::PaintDesktopIcons,  artgen::PaintSmallLogo,     artgen::PaintLauncherArt,
      artgen::PaintLauncherButtons, artgen::PaintCaptionButtons, artgen::PaintDialogButtons,
      artgen::PaintGameButtons,     artgen::PaintWindowBorder,   artgen::PaintMenuParts,
      artgen::PaintProgressStrip,   artgen::PaintMessageIcons,   artgen::PaintDoneIcon,
      artgen::PaintBorderShadow,
  };
  bool ok = true;
  for (Painter paint : painters) ok = paint(dir) && ok;
  // The skins' art again at twice the density. The icons are not: the
  // desktop picks among their own sizes, and the window icon is scaled to
  // what the window manager asks for.
  artgen::SetCanvasScale(2);
  for (Painter paint : painters) {
    if (paint == artgen::PaintAppIcon || paint == artgen::PaintDesktopIcons) continue;
    ok = paint(dir) && ok;
  }
  return ok ? 0 : 1;
}
