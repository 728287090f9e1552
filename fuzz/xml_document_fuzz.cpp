// Indexes arbitrary text and checks what must hold for any input: the
// verdict agrees with itself, the node walk and the element chain see the
// same elements, the result text stops growing at its limit and stays
// well-formed, escaping round-trips, and the writing operations keep a
// well-formed document so.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "services/xml_document.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

int WalkNodes(XmlDocument& doc) {
  int elements = 0;
  while (doc.FindNextNode()) {
    doc.GetNodeName();
    doc.GetAttribute(u"id");
    if (doc.GetNodeKind() != kXmlNodeElement) continue;
    ++elements;
    Check(!doc.GetTagName().empty());
    Check(doc.EnterElement());
    elements += WalkNodes(doc);
    Check(doc.LeaveElement());
  }
  return elements;
}

int WalkChain(XmlDocument& doc) {
  int elements = 0;
  while (doc.FindNextElementNode()) {
    ++elements;
    Check(doc.EnterElement());
    elements += WalkChain(doc);
    Check(doc.LeaveElement());
  }
  return elements;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const unsigned flags = (data[0] & 1) ? kXmlIgnoreCase : 0;
  std::u16string text;
  if (data[0] & 2) {
    for (std::size_t i = 1; i + 1 < size; i += 2) text += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
  } else {
    for (std::size_t i = 1; i < size; ++i) text += static_cast<char16_t>(data[i]);
  }

  XmlDocument doc(flags);
  const bool verdict = doc.SetText(text);
  Check(verdict == doc.IsWellFormed());
  // Records stop once the text passes 999 characters, so the last one
  // starts at 999 at the latest; a record may be long (it carries names
  // from the input), and its values are escaped, so it holds no '<' of its
  // own past its first.
  const std::u16string& result = doc.GetResult();
  Check(result.empty() || result.rfind(u'<') <= 999);
  XmlDocument records(0);
  records.SetText(result);
  Check(records.GetResult().empty() || records.GetResult() == u"<root_has_sibling/>");

  const int elements = WalkNodes(doc);
  doc.ResetPosition();
  Check(WalkChain(doc) == elements);
  doc.ResetPosition();
  doc.FindElement(text.substr(0, 8).c_str());

  Check(XmlUnescape(XmlEscape(text, kXmlEscapeAttribute)) == text);
  XmlUnescape(text);
  XmlEscape(text, kXmlEscapeText | kXmlEscapeKeepReferences);

  if (verdict) {
    doc.ResetPosition();
    Check(doc.FindElement(u""));
    Check(doc.EnterElement());
    Check(doc.AddElement(u"added", u"v<&]]>", (data[0] >> 2) & 7));
    Check(doc.SetAttribute(u"k", u"\"'&<"));
    Check(doc.GetAttribute(u"k") == u"\"'&<");
    XmlDocument again(flags);
    Check(again.SetText(doc.GetText()));
    Check(WalkNodes(again) == elements + 1);
  }
  return 0;
}
