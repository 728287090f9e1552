// The painters of the program's PNG artwork. Each writes one file into the
// output folder (res/images/) and returns false when it could not.
#pragma once

#include <string>

namespace artgen {

// Launcher (frame 153): 760 x 460 scene with the header band; platform-button sprite.
bool PaintLauncherArt(const std::string& dir);
bool PaintLauncherButtons(const std::string& dir);

// Caption buttons (minimise, maximise, restore, close, full screen) in four states.
bool PaintCaptionButtons(const std::string& dir);
// Dialog and message-box buttons: primary and secondary, four states each.
bool PaintDialogButtons(const std::string& dir);
// Platform buttons of the game window's caption bar, four states.
bool PaintGameButtons(const std::string& dir);
// One-pixel window outline used by the application skin's border elements.
bool PaintWindowBorder(const std::string& dir);
// Frame, left area, selection, check mark, arrow and item icons of the popup menu.
bool PaintMenuParts(const std::string& dir);
// Clear-cache progress bar: 20 frames of 214 x 12 stacked vertically.
bool PaintProgressStrip(const std::string& dir);

// Application icon, the small caption logo, message-box icons, the
// clear-cache "done" icon and the border shadow.
bool PaintAppIcon(const std::string& dir);
// The application icon at the desktop's hicolor sizes, for the installed
// menu entry: desktop_icon_<size>.png.
inline constexpr int kDesktopIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
bool PaintDesktopIcons(const std::string& dir);
bool PaintSmallLogo(const std::string& dir);
bool PaintMessageIcons(const std::string& dir);
bool PaintDoneIcon(const std::string& dir);
bool PaintBorderShadow(const std::string& dir);

}  // namespace artgen
