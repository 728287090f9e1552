// Measures text as the program does, so fontconfig and Pango fill the
// caches they keep until exit, then leaks one font match of its own made
// with fontconfig's calls. Run under LeakSanitizer with tests/lsan.supp,
// the report must name that leak and nothing else.
#include <fontconfig/fontconfig.h>

#include <string>

#include "platform/gdi/dc.h"
#include "platform/gdi/font.h"
#include "platform/gdi/gdi.h"

namespace {

__attribute__((noinline)) void PlantFontconfigLeak() {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("Sans-12"));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  // The match is dropped without FcPatternDestroy.
  static_cast<void>(match);
}

}  // namespace

int main() {
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  const std::u16string text = u"Leak check 泄漏检查";
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  DeleteDC(dc);
  PlantFontconfigLeak();
  return size.cx > 0 ? 0 : 2;
}
