// Shared helpers of the skin tests: a drawing surface to read pixels back
// from, images made in memory, fixture text and a document positioned on an
// element.
#pragma once

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/gdi/dc.h"
#include "platform/gdi/image.h"
#include "platform/base/text.h"
#include "services/xml_document.h"
#include "skin/skin_element.h"

namespace skin_test {

// A white 32-bit memory surface with a CDC on it.
class Surface {
 public:
  Surface(int width, int height) : m_width(width), m_height(height) {
    m_dc.Attach(CreateCompatibleDC(nullptr));
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    m_bitmap = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    m_previous = SelectObject(m_dc, m_bitmap);
    Fill(RGB(255, 255, 255));
  }
  ~Surface() {
    SelectObject(m_dc, m_previous);
    DeleteObject(m_bitmap);
  }
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  CDC* dc() { return &m_dc; }
  void Fill(COLORREF color) { m_dc.FillSolidRect(0, 0, m_width, m_height, color); }
  COLORREF Pixel(int x, int y) const { return GetPixel(m_dc.GetSafeHdc(), x, y); }
  // Number of pixels of `color` inside [left, right) x [top, bottom).
  int Count(COLORREF color, int left, int top, int right, int bottom) const {
    int n = 0;
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) n += Pixel(x, y) == color;
    }
    return n;
  }
  int Count(COLORREF color) const { return Count(color, 0, 0, m_width, m_height); }

 private:
  int m_width;
  int m_height;
  CDC m_dc;
  HBITMAP m_bitmap = nullptr;
  HGDIOBJ m_previous = nullptr;
};

// Writes one opaque pixel of an image made with CImage::Create.
inline void PutPixel(CImage& image, int x, int y, COLORREF color, BYTE alpha = 255) {
  auto* p = static_cast<BYTE*>(image.GetPixelAddress(x, y));
  // Premultiplied blue, green, red, alpha.
  p[0] = static_cast<BYTE>(GetBValue(color) * alpha / 255);
  p[1] = static_cast<BYTE>(GetGValue(color) * alpha / 255);
  p[2] = static_cast<BYTE>(GetRValue(color) * alpha / 255);
  p[3] = alpha;
}

inline std::unique_ptr<CImage> SolidImage(int width, int height, COLORREF color) {
  auto image = std::make_unique<CImage>();
  image->Create(width, height, 32);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) PutPixel(*image, x, y, color);
  }
  return image;
}

inline std::string FixtureDir() { return std::string(QVE_SOURCE_DIR) + "/tests/fixtures/skin"; }

// A fixture document with every "@FIXTURES@" replaced by the fixture folder.
inline std::u16string FixtureText(const std::string& name) {
  std::ifstream in(FixtureDir() + "/" + name, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  std::string text = buffer.str();
  EXPECT_FALSE(text.empty()) << name;
  const std::string marker = "@FIXTURES@";
  for (size_t at = text.find(marker); at != std::string::npos; at = text.find(marker, at)) {
    text.replace(at, marker.size(), FixtureDir());
  }
  return Utf8ToUtf16(text);
}

// A case-insensitive document positioned on the first element named `name`
// at any depth along the first-child path of `path` ("a/b/c").
class PositionedDoc {
 public:
  PositionedDoc(const std::string& xml, const std::string& path) : m_doc(kXmlIgnoreCase) {
    EXPECT_TRUE(m_doc.SetText(Utf8ToUtf16(xml)));
    std::string rest = path;
    bool first = true;
    while (!rest.empty()) {
      size_t slash = rest.find('/');
      std::string name = rest.substr(0, slash);
      rest = slash == std::string::npos ? "" : rest.substr(slash + 1);
      if (!first) m_doc.EnterElement();
      first = false;
      EXPECT_TRUE(m_doc.FindElement(Utf8ToUtf16(name))) << name;
    }
  }
  XmlDocument& doc() { return m_doc; }

 private:
  XmlDocument m_doc;
};

// What an element's level lets it hold: bit i set when it takes a
// background into slot 1 << (i % 4), plus the affected bit 0x10 from i = 4
// on. Fills the slots it takes, so it is an element's last check.
inline DWORD AcceptedSlots(CQVESkinElement* element) {
  DWORD accepted = 0;
  for (int i = 0; i < 8; ++i) {
    auto* background = new SkinBackground;
    background->AddRef();
    if (element->SetBackground(background, (1u << (i % 4)) | (i >= 4 ? 0x10u : 0u))) accepted |= 1u << i;
    background->Release();
  }
  return accepted;
}

}  // namespace skin_test
