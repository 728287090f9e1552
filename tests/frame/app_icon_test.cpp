#include "frame/app_icon.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "platform/gdi/icon.h"
#include "tests/platform/canvas.h"

namespace {

// The icon drawn at its own size on a canvas, row by row.
std::vector<std::uint32_t> Drawn(HICON icon, int size) {
  Canvas canvas(size, size, RGB(0, 0, 0));
  EXPECT_TRUE(DrawIconEx(canvas.dc.GetSafeHdc(), 0, 0, icon, size, size, 0, nullptr, DI_NORMAL));
  std::vector<std::uint32_t> pixels;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) pixels.push_back(canvas.Raw(x, y));
  }
  return pixels;
}

// Windows each destroy the icon they were given, so every call hands out an
// icon of its own, alike whichever thread drew the size first.
TEST(AppIcon, EveryCallGivesItsOwnIconOfTheSamePicture) {
  std::thread(PrepareAppIcons).join();
  for (int size : {kSmallAppIconSize, kWindowManagerIconSize, 48}) {
    SCOPED_TRACE(size);
    HICON first = LoadAppIcon(size);
    HICON second = LoadAppIcon(size);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    const std::vector<std::uint32_t> picture = Drawn(first, size);
    EXPECT_NE(Canvas(size, size, RGB(0, 0, 0)).Raw(size / 2, size / 2), picture[size / 2 * size + size / 2])
        << "the icon's middle is painted";
    EXPECT_TRUE(DestroyIcon(first));
    EXPECT_EQ(Drawn(second, size), picture) << "the other icon outlives the one destroyed";
    EXPECT_TRUE(DestroyIcon(second));
  }
}

}  // namespace
