// Any text either loads as a skin or is refused; element descriptions of any
// shape read without fault, and what they build is released cleanly.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "services/xml_document.h"
#include "skin/menu_skin.h"
#include "skin/skin.h"
#include "skin/skin_element.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Bytes as Latin-1 characters keep markup readable to the fuzzer.
  std::u16string text(data, data + size);

  {
    XmlDocument probe(kXmlIgnoreCase);
    bool wellFormed = probe.SetText(text);
    CQVESkin skin;
    bool loaded = skin.LoadSkinText(text);
    // A refused text leaves the skin untouched.
    if (!wellFormed && (loaded || skin.m_defaultFont || !skin.m_images.empty())) std::abort();
    for (int id : {0, 101, 199, 200, 402, 0xEFFF, 0xF000, 0xF060}) {
      CQVESkinElement* e = skin.GetSkinElement(id);
      if (e) SelectBackground(e, 0x22);
    }
    CQVEMenuSkin menu;
    menu.LoadSkinText(text);
    menu.GetSkinElement(0x8020);
  }

  // Every element of the document read as an element description.
  XmlDocument doc(kXmlIgnoreCase);
  if (!doc.SetText(text)) return 0;
  SkinImageList images;
  int depth = 0;
  for (int steps = 0; steps < 512; ++steps) {
    if (doc.FindNextElementNode()) {
      SharedRef<CQVESkinElement> e(ParseSkinElement(doc, &images, &images));
      if (e) {
        for (DWORD request : {0x1u, 0x2u, 0x4u, 0x8u, 0x12u, 0x28u}) SelectBackground(e.get(), request);
        if (CQVESkinElement* fresh = CreateSkinElementForFlags(e->state)) {
          fresh->CopyElement(e.get());
          // A copied element counts its first holder itself: this handle.
          SharedRef<CQVESkinElement> copy = SharedRef<CQVESkinElement>::Adopt(fresh);
        }
      }
      if (doc.EnterElement()) ++depth;
    } else if (depth > 0 && doc.LeaveElement()) {
      --depth;
    } else {
      break;
    }
  }
  return 0;
}
