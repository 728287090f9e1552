// The program's own XML reader: one text held as UTF-16, indexed in a single
// pass into a table of element records, walked with a cursor. Indexing never
// fails; every problem becomes a record in the result text, and a separate
// verdict says whether the text was well-formed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Construction flags.
constexpr unsigned kXmlIgnoreCase = 8;  // tag and attribute names compare case-insensitively
constexpr unsigned kXmlReservedOption = 4;  // accepted for the application skin; no effect on reading

// Kinds of the node under the cursor.
constexpr int kXmlNodeElement = 1;
constexpr int kXmlNodeText = 2;
constexpr int kXmlNodeWhitespace = 4;
constexpr int kXmlNodeCData = 8;
constexpr int kXmlNodeProcessingInstruction = 16;
constexpr int kXmlNodeComment = 32;
constexpr int kXmlNodeDocumentType = 64;
constexpr int kXmlNodeLoneEndTag = 128;
constexpr int kXmlNodeMalformed = 0x8000;

// Options of XmlDocument::AddElement.
constexpr unsigned kXmlAddSpace = 0x1;         // write "<name />" for an empty element
constexpr unsigned kXmlAddCData = 0x2;         // wrap the value in a CDATA section
constexpr unsigned kXmlAddNoLineBreaks = 0x4;  // no "\r\n" after the new element

// Modes of XmlEscape.
constexpr unsigned kXmlEscapeText = 0x0;            // & < >
constexpr unsigned kXmlEscapeAttribute = 0x1;       // also " and '
constexpr unsigned kXmlEscapeKeepReferences = 0x2;  // copy well-formed references unchanged

// Bits of ElementRecord::flagsLevel.
constexpr std::uint32_t kXmlLevelMask = 0xFFFF;
constexpr std::uint32_t kXmlFirstChild = 0x80000;
constexpr std::uint32_t kXmlUnended = 0x100000;
constexpr std::uint32_t kXmlIllFormed = 0x800000;  // on record 0 only

// One indexed element; offsets are character offsets into the text.
struct ElementRecord {
  std::uint32_t start = 0;        // the '<' of the start tag
  std::uint32_t totalLength = 0;  // through the '>' of the end tag (start tag only when none)
  std::uint32_t tagLengths = 0;   // low 22 bits start tag, high 10 bits end tag
  std::uint32_t flagsLevel = 0;   // depth in the low 16 bits, kXml* bits above
  std::uint32_t parent = 0;
  std::uint32_t firstChild = 0;
  std::uint32_t nextSibling = 0;
  std::uint32_t prevSibling = 0;  // the first child holds the last child: the chain is circular

  std::uint32_t StartTagLength() const { return tagLengths & 0x3FFFFF; }
  std::uint32_t EndTagLength() const { return tagLengths >> 22; }
};

class XmlDocument {
 public:
  explicit XmlDocument(unsigned flags = 0);

  // Replaces and indexes the text; returns the well-formed verdict. A null
  // text is the empty text. The cursor goes back to document level.
  bool SetText(const char16_t* text);
  bool SetText(std::u16string_view text);
  // Takes the text over without copying it (a loader's freshly converted text).
  bool SetText(std::u16string&& text);
  bool IsWellFormed() const;
  const std::u16string& GetResult() const { return m_result; }
  const std::u16string& GetText() const { return m_text; }

  // Cursor.
  void ResetPosition();
  bool FindElement(const char16_t* name);
  bool FindElement(const std::u16string& name) { return FindElement(name.c_str()); }
  bool FindNextElementNode();
  // Steps to the next node of the current level of any kind (text, comment,
  // CDATA, ...); false at the end of the level, leaving the cursor unchanged.
  bool FindNextNode();
  bool EnterElement();
  bool LeaveElement();
  int GetNodeKind() const { return m_nodeKind; }

  std::u16string GetTagName() const;
  std::u16string GetNodeName() const;
  std::u16string GetAttribute(const char16_t* name) const;
  std::u16string GetAttribute(const std::u16string& name) const { return GetAttribute(name.c_str()); }

  // Writing: used to compose the result text.
  bool AddElement(const char16_t* name, std::u16string_view value, unsigned options);
  bool SetAttribute(const char16_t* name, std::u16string_view value);

 private:
  struct Span {
    std::uint32_t start = 0;
    std::uint32_t length = 0;
  };
  struct Node;
  struct Attribute;
  struct NamedValue {
    Span name;
    Span value;
  };

  ElementRecord& Record(std::uint32_t index);
  const ElementRecord& Record(std::uint32_t index) const;
  std::uint32_t NewRecord();
  void GrowTable(std::uint32_t capacity);

  bool Index();
  // With attributes given, a start tag's attributes up to its first '/' or
  // '?' token (those a lookup sees) are appended to it.
  Node ScanNode(std::uint32_t pos, std::vector<NamedValue>* attributes = nullptr) const;
  Node ScanStartTag(std::uint32_t pos, std::vector<NamedValue>* attributes) const;
  Node ScanDocumentType(std::uint32_t pos) const;
  Node Malformed(std::uint32_t pos, std::uint32_t errorAt, const char16_t* key,
                 const char16_t* type) const;
  void LinkLastChild(std::uint32_t parent, std::uint32_t child);
  void Unend(std::uint32_t index, std::uint32_t offset2);
  void AddRecord(const char16_t* key, const char16_t* textName, std::u16string_view textValue,
                 std::int64_t offset, std::int64_t offset2);

  Span NameToken(std::uint32_t pos, std::uint32_t limit) const;
  bool TokenMatches(Span token, const char16_t* name, std::size_t nameLength) const;
  bool SpansMatch(Span token, Span name) const;
  Attribute ReadAttribute(std::uint32_t pos, std::uint32_t limit) const;
  std::uint32_t AttributesStart(std::uint32_t tagStart, std::uint32_t limit) const;
  bool FindAttributeIn(std::uint32_t from, std::uint32_t limit, const char16_t* name,
                       Attribute* found, std::uint32_t* lastEnd) const;
  // Where the end tag of an element begins (its end when it has none). The
  // record keeps at most 1,023 characters of the tag's length, so a longer
  // one is measured.
  std::uint32_t EndTagStart(const ElementRecord& r) const;
  void LevelBounds(std::uint32_t parent, std::uint32_t* begin, std::uint32_t* end) const;
  void ReplaceText(std::uint32_t pos, std::uint32_t removed, std::u16string_view inserted);

  unsigned m_flags;
  std::u16string m_text;
  std::u16string m_result;
  std::uint32_t m_parent = 0;
  std::uint32_t m_current = 0;
  std::uint32_t m_child = 0;
  std::uint32_t m_nextFree = 1;
  int m_nodeKind = 0;
  std::uint32_t m_nodeOffset = 0;
  std::uint32_t m_nodeLength = 0;
  // Segments of 65,536 records: growth reallocates only the last one.
  std::vector<std::vector<ElementRecord>> m_segments;
  std::uint32_t m_capacity = 0;
  // The attributes of every start tag, read while indexing: those of record
  // i are m_attributes[m_firstAttribute[i]] up to m_firstAttribute[i + 1].
  // A change of the text empties both, and lookups read the tag again.
  std::vector<NamedValue> m_attributes;
  std::vector<std::uint32_t> m_firstAttribute;
};

// Reference encoder and decoder.
std::u16string XmlEscape(std::u16string_view text, unsigned mode);
std::u16string XmlUnescape(std::u16string_view text);
// How many named references XmlUnescape knows.
std::size_t XmlEntityCount();
