/*
 * Holds an XML text as one UTF-16 string beside a table of element records that point into it by
 * offset and length. Setting a text runs the indexer, which takes one node after another from the
 * tokenizer, keeps a stack of open elements and links the records into a tree by index; record 0
 * is the document, so index 0 also means none. A cursor of parent, current and child walks that
 * tree, while names and values are read from the text. Edits replace text in place, then shift the
 * stored offsets. Faults met while indexing are gathered as XML elements in a result string.
 */
#include "services/xml_document.h"

#include <algorithm>
#include <cstring>

namespace {

// Must stay 65536, because Record() splits an index into its high and low 16 bits.
constexpr std::uint32_t kSegmentSize = 65536;
// Start and end tag lengths share one 32-bit field: the low 22 bits hold the start tag's, the high
// 10 bits the end tag's.
constexpr std::uint32_t kMaxStartTag = 0x3FFFFF;
// An end tag this long or longer is stored as 1023, and EndTagStart() then looks for its real
// start in the text.
constexpr std::uint32_t kMaxEndTag = 0x3FF;
// AddRecord() adds nothing once the result is longer than this. The record that crosses the limit
// is still written whole.
constexpr std::size_t kResultLimit = 999;

// Classes of the ASCII characters the tokenizer stops at, one bit each, so
// that each test is one load instead of a chain of comparisons.
constexpr std::uint8_t kClassWs = 1;             // tab, line feed, carriage return, space
constexpr std::uint8_t kClassTokenStop = 2;      // ends a name token
constexpr std::uint8_t kClassNameStop = 4;       // ends an unquoted attribute name
constexpr std::uint8_t kClassValueStop = 8;      // ends an unquoted attribute value
constexpr std::uint8_t kClassTagNameStop = 16;   // ends the name of a start tag

struct CharClasses {
  std::uint8_t bits[128] = {};
};

constexpr CharClasses MakeCharClasses() {
  CharClasses classes;
  auto add = [&classes](const char* chars, std::uint8_t bit) {
    for (const char* c = chars; *c; ++c) classes.bits[static_cast<unsigned char>(*c)] |= bit;
  };
  // Bits are OR-ed, so a character may belong to several classes: '/' ends up with 2 + 4 + 16 =
  // 22.
  add(" \t\n\r", kClassWs | kClassTokenStop | kClassNameStop | kClassValueStop | kClassTagNameStop);
  add("!\"'/;<=>?\\", kClassTokenStop);
  add("/=>?", kClassNameStop);
  // A '/' does not end an unquoted value, so in <a b=c/> the value is "c/" and the element is not
  // empty.
  add(">", kClassValueStop);
  add("/>", kClassTagNameStop);
  return classes;
}

constexpr CharClasses kCharClasses = MakeCharClasses();

// The range test comes first because the table has 128 entries; a character beyond ASCII belongs
// to no class.
bool HasClass(char16_t c, std::uint8_t bit) { return c < 128 && (kCharClasses.bits[c] & bit) != 0; }
bool IsWs(char16_t c) { return HasClass(c, kClassWs); }
bool IsQuote(char16_t c) { return c == u'"' || c == u'\''; }

// Where c next occurs in t[from, limit), or limit; four characters a step
// while there are four.
std::uint32_t FindChar(const char16_t* t, std::uint32_t from, std::uint32_t limit, char16_t c) {
  constexpr std::uint64_t kLow = 0x0001000100010001ull;
  constexpr std::uint64_t kHigh = 0x8000800080008000ull;
  // The product copies c into all four 16-bit lanes: 0x0041 becomes 0x0041004100410041.
  const std::uint64_t pattern = kLow * c;
  std::uint32_t i = from;
  for (; i + 4 <= limit; i += 4) {
    std::uint64_t block;
    // Copied rather than read through a cast pointer, since t + i need not be aligned for a 64-bit
    // load.
    std::memcpy(&block, t + i, sizeof block);
    // A lane that equals c turns to zero, which the test below detects. It tells that a match is
    // in the block, not where, so the loop after it finds the exact place and also handles the
    // last one to three characters.
    const std::uint64_t x = block ^ pattern;
    // Nonzero exactly when one of the four characters is c.
    if ((x - kLow) & ~x & kHigh) break;
  }
  while (i < limit && t[i] != c) ++i;
  return i;
}

// Where terminator next begins in t[from, n), or n.
std::uint32_t FindRun(const char16_t* t, std::uint32_t from, std::uint32_t n, std::u16string_view terminator) {
  const auto size = static_cast<std::uint32_t>(terminator.size());
  // Expects from <= n, as the unsigned difference would wrap otherwise.
  for (std::uint32_t i = from; n - i >= size; ++i) {
    // The limit is one past the last place where the whole terminator still fits: with n = 10 and
    // three characters, the search covers positions up to 7.
    i = FindChar(t, i, n - size + 1, terminator[0]);
    if (n - i < size) break;
    // The first character has matched already. On a mismatch the search moves on by one, so "--->"
    // still yields "-->" at position 1.
    if (std::equal(terminator.begin() + 1, terminator.end(), t + i + 1)) return i;
  }
  // No match can begin at n, so n serves as "not found".
  return n;
}

// What may follow the part of a requested name that a token matched.
bool IsNameTerminator(char16_t c) {
  return c == u' ' || c == u'/' || c == u'=' || c == u'[' || c == u']';
}

bool IsStartTagLead(char16_t c) {
  // Everything from '{' upward counts, which takes in the non-ASCII characters. Digits, '-' and
  // '.' do not, so "<1" is no start tag.
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u':' || c == u'_' || c >= u'{';
}

char16_t UpperAscii(char16_t c) { return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c; }

// Identical characters pass; with ignoreCase, different ones pass when they
// fold to the same ASCII capital, unless an identical character at or above
// 128 has already passed in this comparison.
bool NamesEqual(const char16_t* a, const char16_t* b, std::size_t length, bool ignoreCase) {
  // Identical runs pass four characters at a time.
  std::size_t i = 0;
  // Order matters here: "éa" against "éA" fails because the é has passed before the letters
  // differ, while "aé" against "Aé" matches.
  bool passedWide = false;
  for (; i + 4 <= length; i += 4) {
    std::uint64_t x, y;
    std::memcpy(&x, a + i, sizeof x);
    std::memcpy(&y, b + i, sizeof y);
    // The loop below starts again at this block's first character, so the flag takes account of
    // just the characters before the difference.
    if (x != y) break;
    // The mask covers bits 7 to 15 of each lane, so the result is nonzero when one of the four
    // characters is 128 or above.
    if (x & 0xFF80FF80FF80FF80ull) passedWide = true;
  }
  for (; i < length; ++i) {
    if (a[i] == b[i]) {
      if (a[i] >= 128) passedWide = true;
      continue;
    }
    if (!ignoreCase || passedWide || UpperAscii(a[i]) != UpperAscii(b[i])) return false;
  }
  return true;
}

std::u16string Decimal(std::int64_t value) {
  std::string digits = std::to_string(value);
  // The digits and the minus sign are ASCII, so widening each char gives the right UTF-16 unit.
  return std::u16string(digits.begin(), digits.end());
}

// Expects a non-null, zero-terminated string; callers test for null first.
std::size_t Length(const char16_t* s) {
  std::size_t n = 0;
  while (s[n]) ++n;
  return n;
}

struct Entity {
  const char* name;
  char16_t code;
};

// The named character references of HTML 4.01, and "apos".
constexpr Entity kEntities[] = {
    {"quot", 34}, {"amp", 38}, {"apos", 39}, {"lt", 60}, {"gt", 62},
    {"nbsp", 160}, {"iexcl", 161}, {"cent", 162}, {"pound", 163}, {"curren", 164},
    {"yen", 165}, {"brvbar", 166}, {"sect", 167}, {"uml", 168}, {"copy", 169},
    {"ordf", 170}, {"laquo", 171}, {"not", 172}, {"shy", 173}, {"reg", 174},
    {"macr", 175}, {"deg", 176}, {"plusmn", 177}, {"sup2", 178}, {"sup3", 179},
    {"acute", 180}, {"micro", 181}, {"para", 182}, {"middot", 183}, {"cedil", 184},
    {"sup1", 185}, {"ordm", 186}, {"raquo", 187}, {"frac14", 188}, {"frac12", 189},
    {"frac34", 190}, {"iquest", 191}, {"Agrave", 192}, {"Aacute", 193}, {"Acirc", 194},
    {"Atilde", 195}, {"Auml", 196}, {"Aring", 197}, {"AElig", 198}, {"Ccedil", 199},
    {"Egrave", 200}, {"Eacute", 201}, {"Ecirc", 202}, {"Euml", 203}, {"Igrave", 204},
    {"Iacute", 205}, {"Icirc", 206}, {"Iuml", 207}, {"ETH", 208}, {"Ntilde", 209},
    {"Ograve", 210}, {"Oacute", 211}, {"Ocirc", 212}, {"Otilde", 213}, {"Ouml", 214},
    {"times", 215}, {"Oslash", 216}, {"Ugrave", 217}, {"Uacute", 218}, {"Ucirc", 219},
    {"Uuml", 220}, {"Yacute", 221}, {"THORN", 222}, {"szlig", 223}, {"agrave", 224},
    {"aacute", 225}, {"acirc", 226}, {"atilde", 227}, {"auml", 228}, {"aring", 229},
    {"aelig", 230}, {"ccedil", 231}, {"egrave", 232}, {"eacute", 233}, {"ecirc", 234},
    {"euml", 235}, {"igrave", 236}, {"iacute", 237}, {"icirc", 238}, {"iuml", 239},
    {"eth", 240}, {"ntilde", 241}, {"ograve", 242}, {"oacute", 243}, {"ocirc", 244},
    {"otilde", 245}, {"ouml", 246}, {"divide", 247}, {"oslash", 248}, {"ugrave", 249},
    {"uacute", 250}, {"ucirc", 251}, {"uuml", 252}, {"yacute", 253}, {"thorn", 254},
    {"yuml", 255}, {"OElig", 338}, {"oelig", 339}, {"Scaron", 352}, {"scaron", 353},
    {"Yuml", 376}, {"fnof", 402}, {"circ", 710}, {"tilde", 732}, {"Alpha", 913},
    {"Beta", 914}, {"Gamma", 915}, {"Delta", 916}, {"Epsilon", 917}, {"Zeta", 918},
    {"Eta", 919}, {"Theta", 920}, {"Iota", 921}, {"Kappa", 922}, {"Lambda", 923},
    {"Mu", 924}, {"Nu", 925}, {"Xi", 926}, {"Omicron", 927}, {"Pi", 928},
    {"Rho", 929}, {"Sigma", 931}, {"Tau", 932}, {"Upsilon", 933}, {"Phi", 934},
    {"Chi", 935}, {"Psi", 936}, {"Omega", 937}, {"alpha", 945}, {"beta", 946},
    {"gamma", 947}, {"delta", 948}, {"epsilon", 949}, {"zeta", 950}, {"eta", 951},
    {"theta", 952}, {"iota", 953}, {"kappa", 954}, {"lambda", 955}, {"mu", 956},
    {"nu", 957}, {"xi", 958}, {"omicron", 959}, {"pi", 960}, {"rho", 961},
    {"sigmaf", 962}, {"sigma", 963}, {"tau", 964}, {"upsilon", 965}, {"phi", 966},
    {"chi", 967}, {"psi", 968}, {"omega", 969}, {"thetasym", 977}, {"upsih", 978},
    {"piv", 982}, {"ensp", 8194}, {"emsp", 8195}, {"thinsp", 8201}, {"zwnj", 8204},
    {"zwj", 8205}, {"lrm", 8206}, {"rlm", 8207}, {"ndash", 8211}, {"mdash", 8212},
    {"lsquo", 8216}, {"rsquo", 8217}, {"sbquo", 8218}, {"ldquo", 8220}, {"rdquo", 8221},
    {"bdquo", 8222}, {"dagger", 8224}, {"Dagger", 8225}, {"bull", 8226}, {"hellip", 8230},
    {"permil", 8240}, {"prime", 8242}, {"Prime", 8243}, {"lsaquo", 8249}, {"rsaquo", 8250},
    {"oline", 8254}, {"frasl", 8260}, {"euro", 8364}, {"image", 8465}, {"weierp", 8472},
    {"real", 8476}, {"trade", 8482}, {"alefsym", 8501}, {"larr", 8592}, {"uarr", 8593},
    {"rarr", 8594}, {"darr", 8595}, {"harr", 8596}, {"crarr", 8629}, {"lArr", 8656},
    {"uArr", 8657}, {"rArr", 8658}, {"dArr", 8659}, {"hArr", 8660}, {"forall", 8704},
    {"part", 8706}, {"exist", 8707}, {"empty", 8709}, {"nabla", 8711}, {"isin", 8712},
    {"notin", 8713}, {"ni", 8715}, {"prod", 8719}, {"sum", 8721}, {"minus", 8722},
    {"lowast", 8727}, {"radic", 8730}, {"prop", 8733}, {"infin", 8734}, {"ang", 8736},
    {"and", 8743}, {"or", 8744}, {"cap", 8745}, {"cup", 8746}, {"int", 8747},
    {"there4", 8756}, {"sim", 8764}, {"cong", 8773}, {"asymp", 8776}, {"ne", 8800},
    {"equiv", 8801}, {"le", 8804}, {"ge", 8805}, {"sub", 8834}, {"sup", 8835},
    {"nsub", 8836}, {"sube", 8838}, {"supe", 8839}, {"oplus", 8853}, {"otimes", 8855},
    {"perp", 8869}, {"sdot", 8901}, {"lceil", 8968}, {"rceil", 8969}, {"lfloor", 8970},
    {"rfloor", 8971}, {"lang", 9001}, {"rang", 9002}, {"loz", 9674}, {"spades", 9824},
    {"clubs", 9827}, {"hearts", 9829}, {"diams", 9830},
};

// The comparison is case-sensitive, as it must be: "Agrave" is 192 and "agrave" is 224. Returns -1
// for an unknown name.
int LookupEntity(std::u16string_view name) {
  for (const Entity& e : kEntities) {
    std::size_t n = std::strlen(e.name);
    if (n != name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < n && same; ++i) same = name[i] == static_cast<char16_t>(e.name[i]);
    if (same) return e.code;
  }
  return -1;
}

// A numeric reference body ("#65", "#x41"): its code, or -1.
std::int64_t NumericReference(std::u16string_view body) {
  std::size_t i = 1;
  int base = 10;
  if (body.size() > 1 && (body[1] == u'x' || body[1] == u'X')) {
    base = 16;
    i = 2;
  }
  // Without digits, as in "#" or "#x", there is no code.
  if (i >= body.size()) return -1;
  std::int64_t code = 0;
  for (; i < body.size(); ++i) {
    char16_t c = body[i];
    int d;
    if (c >= u'0' && c <= u'9') {
      d = c - u'0';
    } else if (base == 16 && c >= u'a' && c <= u'f') {
      d = c - u'a' + 10;
    } else if (base == 16 && c >= u'A' && c <= u'F') {
      d = c - u'A' + 10;
    } else {
      // One character that is no digit of the base rejects the whole body.
      return -1;
    }
    // For "#x41" the code goes 4, then 4 * 16 + 1 = 65. There is no overflow test here;
    // XmlUnescape() passes at most nine characters, which stay far below the 64-bit range.
    code = code * base + d;
  }
  return code;
}

bool IsRefNameStart(char16_t c) {
  // The '#' is accepted as a first character so that numeric references pass the same test as
  // named ones.
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c == u':' || c == u'#' ||
         c >= 128;
}

bool IsRefNameChar(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-' ||
         c == u'.' || c == u':' || c == u'_' || c >= 128;
}

// Length of a well-formed reference at text[pos] ('&' name ';'), or 0.
std::size_t WellFormedReference(std::u16string_view text, std::size_t pos) {
  // Judges the shape alone, without looking the name up, so "&foo;" counts as a reference too.
  std::size_t i = pos + 1;
  if (i >= text.size() || !IsRefNameStart(text[i])) return 0;
  ++i;
  while (i < text.size() && IsRefNameChar(text[i])) ++i;
  if (i >= text.size() || text[i] != u';') return 0;
  // The count includes '&' and ';': for "&lt;" at position 0, i stops at 3 and the result is 4.
  return i + 1 - pos;
}

}  // namespace

// One node of the text as the tokenizer sees it.
struct XmlDocument::Node {
  int kind = 0;           // a kXmlNode* value; an end tag is kXmlNodeLoneEndTag here
  std::uint32_t end = 0;  // one past the node's last character
  bool empty = false;     // a start tag that closes itself
  Span name;              // tag name of a start or end tag
  // Non-null marks a malformed node. Both pointers refer to string literals, so nothing has to be
  // freed.
  const char16_t* errorKey = nullptr;
  // Set when the construct is not closed before the text ends; null when its syntax is wrong.
  const char16_t* errorType = nullptr;
};

// One attribute of a tag as the attribute search reads it.
struct XmlDocument::Attribute {
  Span name;
  Span value;               // the raw value, without its quotes
  Span written;             // the value as written, with its quotes
  // Tells an attribute written without '=' from one whose value is empty.
  bool hasValue = false;
  // Refers to the last part read, value or name. ScanStartTag() uses it to decide whether a '/'
  // may follow, SetAttribute() to step over a quoted name's closing quote.
  bool closedByQuote = false;
  // When set, a quote was left open and next has no usable value.
  bool unterminated = false;
  std::uint32_t next = 0;   // first character after the attribute
};

// Record 0 has to exist before a text is set, since the cursor and AddElement() read it.
XmlDocument::XmlDocument(unsigned flags) : m_flags(flags) { GrowTable(8); }

// Index 65537 is slot 1 of segment 1. The index is not checked against the capacity. Do not hold
// the reference across NewRecord(), which may grow the last segment and move its records.
ElementRecord& XmlDocument::Record(std::uint32_t index) { return m_segments[index >> 16][index & 0xFFFF]; }

const ElementRecord& XmlDocument::Record(std::uint32_t index) const {
  return m_segments[index >> 16][index & 0xFFFF];
}

void XmlDocument::GrowTable(std::uint32_t capacity) {
  m_capacity = capacity;
  // Rounds up: a capacity of 65537 needs two segments, the second with room for one record.
  std::size_t count = (static_cast<std::size_t>(capacity) + kSegmentSize - 1) / kSegmentSize;
  m_segments.resize(count);
  for (std::size_t s = 0; s < count; ++s) {
    std::size_t want = std::min<std::size_t>(kSegmentSize, capacity - s * kSegmentSize);
    if (m_segments[s].size() < want) {
      // Only the last segment is ever below full size; reserving exactly
      // keeps the half-again growth rule instead of the vector's own.
      m_segments[s].reserve(want);
      m_segments[s].resize(want);
    }
  }
}

std::uint32_t XmlDocument::NewRecord() {
  // Grows 8, 12, 18 and so on. The capacity starts at 8 or more, so the added half is never zero.
  if (m_nextFree >= m_capacity) GrowTable(m_capacity + m_capacity / 2);
  std::uint32_t index = m_nextFree++;
  Record(index) = ElementRecord{};
  return index;
}

bool XmlDocument::SetText(const char16_t* text) {
  // A null pointer is taken as an empty text, for which Index() returns false.
  return SetText(text ? std::u16string_view(text) : std::u16string_view());
}

bool XmlDocument::SetText(std::u16string_view text) {
  m_text.assign(text.begin(), text.end());
  return Index();
}

bool XmlDocument::SetText(std::u16string&& text) {
  // Takes over the caller's string instead of copying it as the overload for views does.
  m_text = std::move(text);
  return Index();
}

bool XmlDocument::IsWellFormed() const {
  const ElementRecord& doc = Record(0);
  // Unend() sets this flag. The two tests below ask for exactly one element at the top level.
  if (doc.flagsLevel & kXmlIllFormed) return false;
  if (doc.firstChild == 0) return false;
  return Record(doc.firstChild).nextSibling == 0;
}

// ---- Tokenizer ----

XmlDocument::Span XmlDocument::NameToken(std::uint32_t pos, std::uint32_t limit) const {
  std::uint32_t end = pos;
  const char16_t* t = m_text.data();
  while (end < limit && !HasClass(t[end], kClassTokenStop)) ++end;
  // A stop character at pos becomes a token of one character, so a token is empty just when pos is
  // at the limit.
  if (end == pos && pos < limit) ++end;
  return Span{pos, end - pos};
}

XmlDocument::Node XmlDocument::Malformed(std::uint32_t pos, std::uint32_t errorAt, const char16_t* key,
                                         const char16_t* type) const {
  Node node;
  node.kind = kXmlNodeMalformed;
  node.errorKey = key;
  node.errorType = type;
  // With a type, the construct is unclosed and the node swallows the rest of the text. Without
  // one, the node ends after the next '>', and scanning resumes there.
  if (type) {
    node.end = static_cast<std::uint32_t>(m_text.size());
  } else {
    const auto n = static_cast<std::uint32_t>(m_text.size());
    // For "<!x>ab" with errorAt 2, the '>' is found at 3 and the node ends at 4. The search starts
    // past pos in any case, so the node is never empty.
    const std::uint32_t gt = FindChar(m_text.data(), std::max(errorAt, pos + 1), n, u'>');
    node.end = gt == n ? n : gt + 1;
  }
  return node;
}

// Inlined into the index loop for the same reason as ReadAttribute.
[[gnu::always_inline]] inline XmlDocument::Node XmlDocument::ScanNode(std::uint32_t pos,
                                                                       std::vector<NamedValue>* attributes) const {
  // The characters after '<' choose the kind of node. Expects pos to be inside the text, and
  // returns a node that ends past pos; the loop in Index() relies on that to finish.
  const auto n = static_cast<std::uint32_t>(m_text.size());
  const char16_t* t = m_text.data();
  Node node;
  auto runTo = [&](std::uint32_t from, std::u16string_view terminator, int kind,
                   const char16_t* type) -> Node {
    const std::uint32_t at = FindRun(t, from, n, terminator);
    if (at == n) return Malformed(pos, pos, u"unterminated_tag_syntax", type);
    node.kind = kind;
    node.end = at + static_cast<std::uint32_t>(terminator.size());
    return node;
  };

  if (t[pos] != u'<') {
    std::uint32_t i = pos;
    while (i < n && IsWs(t[i])) ++i;
    node.kind = kXmlNodeWhitespace;
    // Whitespace is a node of its own when it reaches a '<' or the end of the text. Before other
    // characters it is the beginning of a text node.
    if (i < n && t[i] != u'<') {
      node.kind = kXmlNodeText;
      i = FindChar(t, i, n, u'<');
    }
    node.end = i;
    return node;
  }
  if (pos + 1 >= n) return Malformed(pos, pos, u"unterminated_tag_syntax", u"tag");
  char16_t c1 = m_text[pos + 1];
  if (c1 == u'/') {
    // Quotes have no meaning in an end tag, so the first '>' closes it.
    Node end = runTo(pos + 2, u">", kXmlNodeLoneEndTag, u"end_tag");
    if (end.kind == kXmlNodeLoneEndTag) {
      std::uint32_t at = pos + 2;
      while (at < end.end - 1 && IsWs(m_text[at])) ++at;
      // The limit leaves out the '>'. "</ b >" gives "b", and "</>" gives an empty name, which
      // matches no open element.
      end.name = NameToken(at, end.end - 1);
    }
    return end;
  }
  // The search starts after "<?", so the '?' of "<?>" cannot also serve as part of the terminator.
  if (c1 == u'?') return runTo(pos + 2, u"?>", kXmlNodeProcessingInstruction, u"processing_instruction");
  if (c1 == u'!') {
    if (pos + 2 >= n) return Malformed(pos, pos, u"unterminated_tag_syntax", u"tag");
    char16_t c2 = m_text[pos + 2];
    if (c2 == u'-') {
      if (pos + 3 >= n) return Malformed(pos, pos, u"unterminated_tag_syntax", u"comment");
      if (m_text[pos + 3] != u'-') return Malformed(pos, pos + 3, u"comment_tag_syntax", nullptr);
      // Starting after "<!--" keeps the opening dashes out of the search, so "<!-->" is not a
      // complete comment.
      return runTo(pos + 4, u"-->", kXmlNodeComment, u"comment");
    }
    if (c2 == u'[') {
      if (pos + 3 >= n) return Malformed(pos, pos, u"unterminated_tag_syntax", u"cdata_section");
      if (m_text[pos + 3] != u'C') return Malformed(pos, pos + 3, u"cdata_section_syntax", nullptr);
      return runTo(pos + 4, u"]]>", kXmlNodeCData, u"cdata_section");
    }
    if (c2 == u'D') return ScanDocumentType(pos);
    return Malformed(pos, pos + 2, u"exclamation_tag_syntax", nullptr);
  }
  if (IsStartTagLead(c1)) return ScanStartTag(pos, attributes);
  return Malformed(pos, pos + 1, u"first_tag_syntax", nullptr);
}

// Inlined into the start-tag scan, the attribute stays in registers; handed
// back through memory it cost a sixth of indexing.
[[gnu::always_inline]] inline XmlDocument::Attribute XmlDocument::ReadAttribute(std::uint32_t pos,
                                                                                 std::uint32_t limit) const {
  // Reads a name, then a value if '=' follows, with whitespace allowed around the '='. Expects pos
  // below limit and on a character that is not whitespace.
  const char16_t* t = m_text.data();
  Attribute a;
  // A quoted token from its opening quote to the same quote before limit.
  auto quoted = [t, limit](std::uint32_t open, Span* content, std::uint32_t* next) {
    const char16_t q = t[open];
    // The search is for the same quote character, so the other kind may stand inside: "it's" is
    // one token.
    const std::uint32_t close = FindChar(t, open + 1, limit, q);
    if (close >= limit) return false;
    *content = Span{open + 1, close - open - 1};
    *next = close + 1;
    return true;
  };
  std::uint32_t i = pos;
  if (IsQuote(t[i])) {
    if (!quoted(i, &a.name, &i)) {
      a.unterminated = true;
      return a;
    }
    a.closedByQuote = true;
  } else {
    std::uint32_t j = i;
    while (j < limit && !HasClass(t[j], kClassNameStop)) ++j;
    // The name takes at least one character, so a stray '=' becomes an attribute named "=" and the
    // caller's loop moves on.
    if (j == i) ++j;
    a.name = Span{i, j - i};
    i = j;
  }
  // Points right behind the name, before any whitespace. Without an '=', the caller sees that
  // whitespace itself, which lets a '/' close the tag.
  a.next = i;
  std::uint32_t k = i;
  while (k < limit && IsWs(t[k])) ++k;
  if (k < limit && t[k] == u'=') {
    ++k;
    while (k < limit && IsWs(t[k])) ++k;
    a.hasValue = true;
    // Taken before the opening quote, so that SetAttribute() can replace the value together with
    // its quotes.
    const std::uint32_t writtenStart = k;
    if (k < limit && IsQuote(t[k])) {
      if (!quoted(k, &a.value, &i)) {
        a.unterminated = true;
        return a;
      }
      a.closedByQuote = true;
    } else {
      std::uint32_t j = k;
      while (j < limit && !HasClass(t[j], kClassValueStop)) ++j;
      a.value = Span{k, j - k};
      // The name may have been quoted and have set this; an unquoted value after it cancels that.
      a.closedByQuote = false;
      i = j;
    }
    a.written = Span{writtenStart, i - writtenStart};
    a.next = i;
  }
  return a;
}

XmlDocument::Node XmlDocument::ScanStartTag(std::uint32_t pos, std::vector<NamedValue>* attributes) const {
  const auto n = static_cast<std::uint32_t>(m_text.size());
  const char16_t* t = m_text.data();
  Node node;
  // The name token ends at or before the first whitespace, '/' or '>',
  // where the attributes begin; its first character is no stop.
  std::uint32_t i = pos + 1;
  while (i < n && !HasClass(t[i], kClassTokenStop)) ++i;
  // What stands between the token and the next whitespace, '/' or '>' is skipped: in <a=x b> the
  // name is "a", the first attribute "b", and "=x" belongs to neither.
  node.name = Span{pos + 1, i - pos - 1};
  while (i < n && !HasClass(t[i], kClassTagNameStop)) ++i;
  // A '/' makes the element empty only where it follows the tag name,
  // whitespace or a closing quote, and only when '>' follows it.
  bool slashAllowed = true;
  // Zero means no slash seen. A real one lies at pos + 2 or later.
  std::uint32_t slashAt = 0;
  while (true) {
    // A '>' inside a quoted value is consumed by ReadAttribute(), so a tag may contain one and
    // still be read to its true end.
    if (i >= n) return Malformed(pos, pos, u"unterminated_tag_syntax", u"start_tag");
    const char16_t c = t[i];
    if (IsWs(c)) {
      slashAllowed = true;
      ++i;
    } else if (c == u'>') {
      break;
    } else if (c == u'/' || c == u'?') {
      if (c == u'/' && slashAllowed) slashAt = i;
      // A second slash is not recorded: in <a//> slashAt stays 2 while '>' is at 4, so the element
      // is not empty.
      slashAllowed = false;
      // Collecting ends at the first '/' or '?', where FindAttributeIn() stops as well.
      // GetAttribute() thus gives the same answer from the index and from the text.
      attributes = nullptr;
      ++i;
    } else {
      // The tag's end is not known yet, so the limit is the end of the text.
      Attribute a = ReadAttribute(i, n);
      if (a.unterminated) return Malformed(pos, pos, u"unterminated_tag_syntax", u"start_tag");
      // Repeated names are all kept; GetAttribute() returns the first match.
      if (attributes) attributes->push_back(NamedValue{a.name, a.value});
      slashAllowed = a.closedByQuote;
      i = a.next;
    }
  }
  node.end = i + 1;
  // The length must fit the 22 bits it gets in the record. Attributes collected so far are dropped
  // by Index(), because the node is no element.
  if (node.end - pos > kMaxStartTag) return Malformed(pos, pos + 1, u"first_tag_syntax", nullptr);
  node.kind = kXmlNodeElement;
  // In <a/> slashAt is 2 and i is 3, so the element is empty. In <a/ > they are 2 and 4, so it is
  // not.
  node.empty = slashAt != 0 && slashAt + 1 == i;
  return node;
}

XmlDocument::Node XmlDocument::ScanDocumentType(std::uint32_t pos) const {
  const auto n = static_cast<std::uint32_t>(m_text.size());
  auto unterminated = [&] { return Malformed(pos, pos, u"unterminated_tag_syntax", u"document_type"); };
  // Wrong syntax costs the text through the next '>', while an unclosed declaration takes the rest
  // of the text.
  auto syntax = [&](std::uint32_t at) { return Malformed(pos, at, u"doctype_tag_syntax", nullptr); };
  // Skips a quoted run at i; false when it is not closed.
  auto skipQuoted = [&](std::uint32_t* i) {
    std::size_t close = m_text.find(m_text[*i], *i + 1);
    if (close == std::u16string::npos) return false;
    *i = static_cast<std::uint32_t>(close) + 1;
    return true;
  };
  auto skipTo = [&](std::uint32_t* i, std::u16string_view terminator) {
    std::size_t at = m_text.find(terminator, *i);
    if (at == std::u16string::npos) return false;
    *i = static_cast<std::uint32_t>(at + terminator.size());
    return true;
  };
  std::uint32_t i = pos + 2;
  while (i < n) {
    char16_t c = m_text[i];
    if (c == u'>') {
      Node node;
      node.kind = kXmlNodeDocumentType;
      node.end = i + 1;
      return node;
    }
    if (IsQuote(c)) {
      // Quoted identifiers are skipped whole, so a '>' or '[' in them has no effect.
      if (!skipQuoted(&i)) return unterminated();
    } else if (c == u'<') {
      // Markup may stand inside the brackets but not outside them.
      return syntax(i);
    } else if (c == u'[') {
      ++i;
      // The internal subset: markup declarations, comments and processing
      // instructions each close before the declaration can.
      while (i < n && m_text[i] != u']') {
        char16_t s = m_text[i];
        if (IsQuote(s)) {
          if (!skipQuoted(&i)) return unterminated();
        } else if (s != u'<') {
          ++i;
        } else if (m_text.compare(i, 4, u"<!--") == 0) {
          if (!skipTo(&i, u"-->")) return unterminated();
        } else if (m_text.compare(i, 2, u"<?") == 0) {
          if (!skipTo(&i, u"?>")) return unterminated();
        } else if (i + 2 < n && m_text[i + 1] == u'!' &&
                   (m_text[i + 2] == u'E' || m_text[i + 2] == u'A' || m_text[i + 2] == u'N')) {
          // Covers ELEMENT and ENTITY, ATTLIST, and NOTATION, told apart by no more than the first
          // letter.
          i += 3;
          while (i < n && m_text[i] != u'>') {
            if (IsQuote(m_text[i])) {
              // Keeps a '>' inside an entity's quoted value from ending the declaration.
              if (!skipQuoted(&i)) return unterminated();
            } else {
              ++i;
            }
          }
          if (i >= n) return unterminated();
          ++i;
        } else {
          return syntax(i);
        }
      }
      if (i >= n) return unterminated();
      ++i;
      while (i < n && IsWs(m_text[i])) ++i;
      if (i >= n) return unterminated();
      // After the ']' just whitespace may precede the '>'. The index stays on the '>', and the
      // outer loop then returns the node.
      if (m_text[i] != u'>') return syntax(i);
    } else {
      ++i;
    }
  }
  return unterminated();
}

std::uint32_t XmlDocument::AttributesStart(std::uint32_t tagStart, std::uint32_t limit) const {
  // Takes the position of '<' and must use the same stop class as ScanStartTag(), so that both
  // find the attributes at the same place.
  std::uint32_t i = tagStart + 1;
  const char16_t* t = m_text.data();
  while (i < limit && !HasClass(t[i], kClassTagNameStop)) ++i;
  return i;
}

// ---- Names ----

bool XmlDocument::TokenMatches(Span token, const char16_t* name, std::size_t nameLength) const {
  // The lengths settle most comparisons before a character is compared.
  if (token.length > nameLength) return false;
  // A longer requested name matches if it goes on with a terminator: token "a" matches "a/b" or
  // "a[1]" but not "ab". The test is one-sided, so the token and the name must not be swapped.
  if (token.length < nameLength && !IsNameTerminator(name[token.length])) return false;
  return NamesEqual(m_text.data() + token.start, name, token.length, (m_flags & kXmlIgnoreCase) != 0);
}

bool XmlDocument::SpansMatch(Span token, Span name) const {
  // The name lies inside the text and is not zero-terminated, so its length has to go with it.
  return TokenMatches(token, m_text.data() + name.start, name.length);
}

// ---- Indexing ----

void XmlDocument::LinkLastChild(std::uint32_t parent, std::uint32_t child) {
  // The first child's prevSibling holds the last child, so appending needs no walk along the
  // chain. Adding 7 after a lone child 5 sets 5.next = 7, 7.prev = 5 and 5.prev = 7. The child
  // must be a fresh record with no nextSibling.
  ElementRecord& c = Record(child);
  c.parent = parent;
  std::uint32_t first = Record(parent).firstChild;
  if (first == 0) {
    Record(parent).firstChild = child;
    // A lone child is its own last child.
    c.prevSibling = child;
    c.flagsLevel |= kXmlFirstChild;
    return;
  }
  std::uint32_t last = Record(first).prevSibling;
  Record(last).nextSibling = child;
  c.prevSibling = last;
  Record(first).prevSibling = child;
}

// Cuts an element without an end tag back to its start tag and turns its children into its
// following siblings. In <a><b><c/></a>, c becomes a sibling of b under a. offset2 is the place
// where the missing end was noticed.
void XmlDocument::Unend(std::uint32_t index, std::uint32_t offset2) {
  Record(0).flagsLevel |= kXmlIllFormed;
  ElementRecord& e = Record(index);
  e.flagsLevel |= kXmlUnended;
  // Without this, the element's range would overlap the children that now follow it.
  e.totalLength = e.StartTagLength();
  // An open element is the last child of its parent, so its children can
  // follow it directly as siblings.
  std::uint32_t first = e.firstChild;
  if (first != 0) {
    std::uint32_t parent = e.parent;
    // Read before the first child's prevSibling is overwritten below, as that field is the sole
    // link to the last child.
    std::uint32_t last = Record(first).prevSibling;
    e.nextSibling = first;
    e.firstChild = 0;
    Record(first).prevSibling = index;
    Record(first).flagsLevel &= ~kXmlFirstChild;
    // The lifted children end the parent's chain, so the parent's first child must now name their
    // last one. That first child may be the unended element itself.
    Record(Record(parent).firstChild).prevSibling = last;
    for (std::uint32_t c = first; c != 0; c = Record(c).nextSibling) {
      Record(c).parent = parent;
      // The moved subtree rises one level.
      std::uint32_t node = c;
      // Visits the subtree in text order by following links instead of recursing, so deep nesting
      // uses no call stack.
      while (true) {
        ElementRecord& r = Record(node);
        // Changes the level bits alone; the other flags in the word are kept.
        r.flagsLevel = (r.flagsLevel & ~kXmlLevelMask) | (((r.flagsLevel & kXmlLevelMask) - 1) & kXmlLevelMask);
        if (r.firstChild != 0) {
          node = r.firstChild;
          continue;
        }
        while (node != c && Record(node).nextSibling == 0) node = Record(node).parent;
        if (node == c) break;
        // The inner loop above has climbed to the nearest node that still has a sibling; arriving
        // back at c ends the walk.
        node = Record(node).nextSibling;
      }
    }
  }
  const ElementRecord& u = Record(index);
  Span name = NameToken(u.start + 1, u.start + u.StartTagLength());
  AddRecord(u"unended_start_tag", u"tagname", std::u16string_view(m_text).substr(name.start, name.length),
            u.start, offset2);
}

bool XmlDocument::Index() {
  m_result.clear();
  m_attributes.clear();
  // The attributes of record i are those from m_firstAttribute[i] up to m_firstAttribute[i + 1].
  // The document has none, so its entry is 0.
  m_firstAttribute.assign(1, 0);
  m_parent = m_current = m_child = 0;
  m_nodeKind = 0;
  m_nodeOffset = m_nodeLength = 0;
  // Edits and earlier texts leave records behind; emptying the table first lets GrowTable() start
  // from nothing.
  m_segments.clear();
  m_capacity = 0;
  // Index 0 is taken by the document.
  m_nextFree = 1;
  const auto n = static_cast<std::uint32_t>(m_text.size());
  GrowTable(n / 64 + 8);
  // About one attribute per 20 characters in a skin; untouched room costs
  // no memory, and a reserve that is too small grows as usual.
  m_attributes.reserve(n / 16 + 8);
  Record(0) = ElementRecord{};
  // This return also ends a recursion: AddRecord() indexes the result in a temporary document,
  // which may add a record of its own, and that one starts from an empty text.
  if (n == 0) {
    m_firstAttribute.push_back(0);
    return false;
  }

  struct Open {
    std::uint32_t index;
    // Kept so that an end tag can be compared without scanning the start tags again.
    Span name;
  };
  std::vector<Open> stack;
  stack.reserve(7);
  std::uint32_t parent = 0;
  std::uint32_t firstElement = 0;
  auto parentOfTop = [&] { return stack.empty() ? 0u : stack.back().index; };

  std::uint32_t pos = 0;
  while (pos < n) {
    // Remembered so that attributes gathered from a tag that turns out malformed can be removed
    // below.
    const auto attributesBefore = m_attributes.size();
    Node node = ScanNode(pos, &m_attributes);
    if (node.errorKey) {
      AddRecord(node.errorKey, node.errorType ? u"type" : nullptr, node.errorType ? node.errorType : u"", pos,
                -1);
    }
    if (node.kind == kXmlNodeElement) {
      std::uint32_t index = NewRecord();
      // Must be pushed once per new record and in the same order, or the ranges in
      // m_firstAttribute no longer fit the indexes.
      m_firstAttribute.push_back(static_cast<std::uint32_t>(attributesBefore));
      ElementRecord& r = Record(index);
      r.start = pos;
      // The end tag's bits stay zero until the element is closed; AddElement() later reads zero as
      // "has no end tag".
      r.tagLengths = node.end - pos;
      // The level is the number of open elements around this one, so a top-level element has level
      // 0.
      r.flagsLevel = static_cast<std::uint32_t>(stack.size()) & kXmlLevelMask;
      LinkLastChild(parent, index);
      if (firstElement == 0) firstElement = index;
      if (node.empty) {
        Record(index).totalLength = node.end - pos;
      } else {
        stack.push_back(Open{index, node.name});
        parent = index;
      }
    } else if (node.kind == kXmlNodeLoneEndTag) {
      // Looks from the innermost open element outward; match ends as the position plus one, or 0
      // for none.
      std::size_t match = stack.size();
      while (match > 0 && !SpansMatch(node.name, stack[match - 1].name)) --match;
      // An end tag that fits no open element is recorded and closes nothing.
      if (match == 0) {
        AddRecord(u"lone_end_tag", u"tagname",
                  std::u16string_view(m_text).substr(node.name.start, node.name.length), pos, -1);
      } else {
        while (stack.size() > match) {
          // Elements opened inside the matched one are ended first, from the top of the stack
          // down, because Unend() needs its element to be the last child of its parent. In
          // <a><b><c></a>, c goes before b.
          Unend(stack.back().index, pos + 1);
          stack.pop_back();
        }
        ElementRecord& r = Record(stack.back().index);
        std::uint32_t endLength = std::min(node.end - pos, kMaxEndTag);
        r.totalLength = node.end - r.start;
        // For <b>x</b> the total is 8 and the lengths are 3 and 4, stored as 3 + 4 * 4194304 =
        // 16777219.
        r.tagLengths = r.StartTagLength() | (endLength << 22);
        stack.pop_back();
        parent = parentOfTop();
      }
    }
    if (node.kind != kXmlNodeElement) m_attributes.resize(attributesBefore);
    pos = node.end;
  }
  // Closing entry, so that the last record has an end to its range as well.
  m_firstAttribute.push_back(static_cast<std::uint32_t>(m_attributes.size()));
  // Whatever is still open at the end of the text has no end tag.
  while (!stack.empty()) {
    Unend(stack.back().index, n);
    stack.pop_back();
  }
  Record(0).totalLength = n;
  // Tested after the unended elements are handled, as lifting children can create siblings:
  // <a><b/> leaves both a and b at the top level. The offsets of -1 write no offset attribute.
  if (firstElement == 0) {
    AddRecord(u"no_root_element", nullptr, u"", -1, -1);
  } else if (Record(firstElement).nextSibling != 0) {
    AddRecord(u"root_has_sibling", nullptr, u"", -1, -1);
  }
  return IsWellFormed();
}

// Each record is composed with the document's own writing operations on a
// temporary document holding the result so far.
void XmlDocument::AddRecord(const char16_t* key, const char16_t* textName, std::u16string_view textValue,
                            std::int64_t offset, std::int64_t offset2) {
  if (m_result.size() > kResultLimit) return;
  XmlDocument composer(0);
  composer.SetText(m_result);
  // A freshly set text has no current element, so this appends after the last record. The new
  // element becomes current, and the attributes below go to it, giving for example <lone_end_tag
  // tagname="b" offset="3"/>.
  composer.AddElement(key, u"", kXmlAddNoLineBreaks);
  if (textName) composer.SetAttribute(textName, textValue);
  if (offset >= 0) composer.SetAttribute(u"offset", Decimal(offset));
  if (offset2 >= 0) composer.SetAttribute(u"offset2", Decimal(offset2));
  m_result = std::move(composer.m_text);
}

// ---- Cursor ----

void XmlDocument::ResetPosition() {
  // The parent is kept, so the next search begins again at its first child.
  m_current = m_child = 0;
  m_nodeKind = 0;
  m_nodeOffset = m_nodeLength = 0;
}

bool XmlDocument::FindElement(const char16_t* name) {
  std::size_t nameLength = name ? Length(name) : 0;
  if (nameLength > 0) {
    // Such names are refused outright, whereas a null or empty name matches the next element
    // whatever it is called.
    if (name[0] == u'/') return false;
    for (std::size_t i = 0; i < nameLength; ++i) {
      if (name[i] == u' ' || name[i] == u'=' || name[i] == u']') return false;
    }
  }
  // Starts after the current element, or at the parent's first child when there is none.
  std::uint32_t candidate = m_current ? Record(m_current).nextSibling : Record(m_parent).firstChild;
  for (; candidate != 0; candidate = Record(candidate).nextSibling) {
    const ElementRecord& r = Record(candidate);
    if (nameLength == 0 || TokenMatches(NameToken(r.start + 1, r.start + r.StartTagLength()), name, nameLength)) {
      m_current = candidate;
      m_child = 0;
      m_nodeKind = kXmlNodeElement;
      m_nodeOffset = m_nodeLength = 0;
      return true;
    }
  }
  // The cursor has not been touched, so a failed search leaves the position as it was.
  return false;
}

bool XmlDocument::FindNextElementNode() {
  // Elements of a level are chained in text order, so the next element
  // node is the next link of the chain.
  std::uint32_t next = m_current ? Record(m_current).nextSibling : Record(m_parent).firstChild;
  if (next == 0) return false;
  m_current = next;
  m_child = 0;
  m_nodeKind = kXmlNodeElement;
  m_nodeOffset = m_nodeLength = 0;
  return true;
}

void XmlDocument::LevelBounds(std::uint32_t parent, std::uint32_t* begin, std::uint32_t* end) const {
  if (parent == 0) {
    *begin = 0;
    *end = static_cast<std::uint32_t>(m_text.size());
    return;
  }
  // Gives the content between the two tags. An element without an end tag has equal bounds, hence
  // no nodes inside.
  const ElementRecord& p = Record(parent);
  *begin = p.start + p.StartTagLength();
  *end = std::max(*begin, EndTagStart(p));
}

std::uint32_t XmlDocument::EndTagStart(const ElementRecord& r) const {
  std::uint32_t end = r.start + r.totalLength;
  // A stored length below 1023 is exact. At 1023 the tag may be longer, so its '<' is sought
  // backward from the latest place it can be.
  if (r.EndTagLength() < kMaxEndTag) return end - r.EndTagLength();
  // An end tag holds no '<' past its first.
  std::uint32_t pos = end - kMaxEndTag;
  while (pos > r.start && m_text[pos] != u'<') --pos;
  return pos;
}

bool XmlDocument::FindNextNode() {
  std::uint32_t begin = 0, end = 0;
  LevelBounds(m_parent, &begin, &end);
  std::uint32_t pos = begin;
  // Continues behind the last node: past an element with all its content, or past the stored range
  // of another node. With no node yet, it starts at the beginning of the level.
  if (m_nodeKind == kXmlNodeElement) {
    pos = Record(m_current).start + Record(m_current).totalLength;
  } else if (m_nodeKind != 0) {
    pos = m_nodeOffset + m_nodeLength;
  }
  if (pos >= end) return false;
  Node node = ScanNode(pos);
  if (node.kind == kXmlNodeElement) {
    std::uint32_t next = m_current ? Record(m_current).nextSibling : Record(m_parent).firstChild;
    // The text and the sibling chain must agree on where the next element starts; if they do not,
    // the cursor stays put.
    if (next == 0 || Record(next).start != pos) return false;
    m_current = next;
    m_child = 0;
    m_nodeKind = kXmlNodeElement;
    m_nodeOffset = m_nodeLength = 0;
    return true;
  }
  // Every end tag that closes an element is passed over with its element,
  // so an end tag met here closes nothing.
  m_nodeKind = node.kind;
  m_nodeOffset = pos;
  // Cut at the level's end, so that a node cannot reach into the parent's end tag.
  m_nodeLength = std::min(node.end, end) - pos;
  return true;
}

bool XmlDocument::EnterElement() {
  if (m_nodeKind != kXmlNodeElement) return false;
  m_parent = m_current;
  // Resumes at the child that LeaveElement() remembered. If there is none, the cursor stands
  // before the first child.
  m_current = m_child;
  m_child = 0;
  m_nodeKind = m_current ? kXmlNodeElement : 0;
  m_nodeOffset = m_nodeLength = 0;
  return true;
}

bool XmlDocument::LeaveElement() {
  if (m_parent == 0) return false;
  // Saved so that entering the same element again returns to this child. Moving to another element
  // clears it.
  m_child = m_current;
  m_current = m_parent;
  m_parent = Record(m_current).parent;
  m_nodeKind = kXmlNodeElement;
  m_nodeOffset = m_nodeLength = 0;
  return true;
}

std::u16string XmlDocument::GetTagName() const {
  if (m_nodeKind != kXmlNodeElement) return u"";
  const ElementRecord& r = Record(m_current);
  Span name = NameToken(r.start + 1, r.start + r.StartTagLength());
  return m_text.substr(name.start, name.length);
}

std::u16string XmlDocument::GetNodeName() const {
  // The node range is used for nodes other than elements, which have their extent in their record.
  const std::uint32_t limit = m_nodeOffset + m_nodeLength;
  auto tokenAt = [&](std::uint32_t pos) {
    while (pos < limit && IsWs(m_text[pos])) ++pos;
    Span s = NameToken(pos, limit);
    return m_text.substr(s.start, s.length);
  };
  switch (m_nodeKind) {
    case kXmlNodeElement:
      return GetTagName();
    case kXmlNodeText:
    case kXmlNodeWhitespace:
      return u"#text";
    case kXmlNodeCData:
      return u"#cdata-section";
    case kXmlNodeComment:
      return u"#comment";
    case kXmlNodeProcessingInstruction:
    case kXmlNodeLoneEndTag:
      // Skips "<?" or "</".
      return tokenAt(m_nodeOffset + 2);
    case kXmlNodeDocumentType: {
      std::uint32_t pos = m_nodeOffset + 2;
      // The first token is the keyword, and the one after it is the name: <!DOCTYPE html> gives
      // "html".
      Span first = NameToken(pos, limit);
      return tokenAt(first.start + first.length);
    }
    default:
      return u"";
  }
}

bool XmlDocument::FindAttributeIn(std::uint32_t from, std::uint32_t limit, const char16_t* name,
                                  Attribute* found, std::uint32_t* lastEnd) const {
  // Reads attributes one by one until the name matches. lastEnd follows the end of the last one
  // passed, which is where SetAttribute() inserts a new one.
  std::size_t nameLength = Length(name);
  std::uint32_t i = from;
  *lastEnd = from;
  while (true) {
    while (i < limit && IsWs(m_text[i])) ++i;
    if (i >= limit) return false;
    char16_t c = m_text[i];
    // These characters end the attributes of a start tag or processing instruction.
    if (c == u'/' || c == u'>' || c == u'?') return false;
    Attribute a = ReadAttribute(i, limit);
    if (a.unterminated) return false;
    if (TokenMatches(a.name, name, nameLength)) {
      *found = a;
      return true;
    }
    i = a.next;
    *lastEnd = i;
  }
}

std::u16string XmlDocument::GetAttribute(const char16_t* name) const {
  if (!name) return u"";
  std::uint32_t from = 0, limit = 0;
  if (m_nodeKind == kXmlNodeElement) {
    // Filled by Index() and emptied by ReplaceText(). After an edit the attributes are therefore
    // read from the tag's text below.
    if (!m_firstAttribute.empty()) {
      // Most attributes differ from the name in their first character, so
      // the name is measured only once one does not.
      const bool ignoreCase = (m_flags & kXmlIgnoreCase) != 0;
      const char16_t* t = m_text.data();
      const char16_t first = name[0];
      const char16_t firstFolded = UpperAscii(first);
      std::size_t nameLength = std::u16string::npos;
      const NamedValue* a = m_attributes.data() + m_firstAttribute[m_current];
      const NamedValue* end = m_attributes.data() + m_firstAttribute[m_current + 1];
      for (; a != end; ++a) {
        const char16_t c = t[a->name.start];
        // An empty quoted name has no first character, and c is then its closing quote. The length
        // test sends it to the full comparison.
        if (a->name.length != 0 && c != first && !(ignoreCase && UpperAscii(c) == firstFolded)) continue;
        if (nameLength == std::u16string::npos) nameLength = Length(name);
        if (TokenMatches(a->name, name, nameLength)) {
          return XmlUnescape(std::u16string_view(m_text).substr(a->value.start, a->value.length));
        }
      }
      return u"";
    }
    const ElementRecord& r = Record(m_current);
    limit = r.start + r.StartTagLength();
    from = AttributesStart(r.start, limit);
  } else if (m_nodeKind == kXmlNodeProcessingInstruction) {
    limit = m_nodeOffset + m_nodeLength;
    Span target = NameToken(m_nodeOffset + 2, limit);
    // A processing instruction's attributes begin behind its target.
    from = target.start + target.length;
  } else {
    return u"";
  }
  Attribute a;
  std::uint32_t lastEnd = 0;
  if (!FindAttributeIn(from, limit, name, &a, &lastEnd)) return u"";
  return XmlUnescape(std::u16string_view(m_text).substr(a.value.start, a.value.length));
}

// ---- Writing ----

void XmlDocument::ReplaceText(std::uint32_t pos, std::uint32_t removed, std::u16string_view inserted) {
  // Signed, because the replacement may be shorter than what it replaces.
  const auto delta = static_cast<std::int64_t>(inserted.size()) - removed;
  m_text.replace(pos, removed, inserted);
  // The attribute spans are dropped rather than shifted; the empty m_firstAttribute tells
  // GetAttribute() so.
  m_attributes.clear();
  m_firstAttribute.clear();
  const std::uint32_t after = pos + removed;
  Record(0).totalLength = static_cast<std::uint32_t>(m_text.size());
  // Visits every record, so the cost of one edit grows with the number of elements.
  for (std::uint32_t i = 1; i < m_nextFree; ++i) {
    ElementRecord& r = Record(i);
    // Elements behind the change move. Elements that enclose it grow, as do the start tags that
    // enclose it. An element ending exactly at pos stays as it is, since the new text comes after
    // it.
    if (r.start >= after) {
      r.start = static_cast<std::uint32_t>(r.start + delta);
    } else if (r.start < pos && after < r.start + r.totalLength) {
      if (after < r.start + r.StartTagLength()) {
        // The end tag's length in the upper ten bits must survive.
        r.tagLengths = (r.tagLengths & ~kMaxStartTag) |
                       (static_cast<std::uint32_t>(r.StartTagLength() + delta) & kMaxStartTag);
      }
      r.totalLength = static_cast<std::uint32_t>(r.totalLength + delta);
    }
  }
}

bool XmlDocument::AddElement(const char16_t* name, std::u16string_view value, unsigned options) {
  if (!name || !*name) return false;
  const std::u16string tag(name);
  std::u16string element = u"<" + tag;
  std::uint32_t startTagLength = 0;
  std::uint32_t endTagLength = 0;
  if (value.empty()) {
    element += (options & kXmlAddSpace) ? u" />" : u"/>";
    startTagLength = static_cast<std::uint32_t>(element.size());
  } else {
    element += u">";
    startTagLength = static_cast<std::uint32_t>(element.size());
    if (options & kXmlAddCData) {
      std::u16string body(value);
      // A "]]>" in the value would end the section early, so it is split over two sections:
      // "a]]>b" becomes "a]]]]><![CDATA[>b". The replacement has 15 characters, hence the step.
      for (std::size_t at = body.find(u"]]>"); at != std::u16string::npos; at = body.find(u"]]>", at + 15)) {
        body.replace(at, 3, u"]]]]><![CDATA[>");
      }
      element += u"<![CDATA[" + body + u"]]>";
    } else {
      element += XmlEscape(value, kXmlEscapeText);
    }
    std::u16string endTag = u"</" + tag + u">";
    endTagLength = static_cast<std::uint32_t>(endTag.size());
    element += endTag;
  }
  // Measured before the line break is added, because the break lies outside the element.
  const auto elementLength = static_cast<std::uint32_t>(element.size());
  if (!(options & kXmlAddNoLineBreaks)) element += u"\r\n";

  const std::uint32_t parent = m_parent;
  std::uint32_t after = m_current;
  std::uint32_t pos = 0;
  // Without a current element the new one goes after the parent's last child, if it has any.
  if (after == 0 && Record(parent).firstChild != 0) after = Record(Record(parent).firstChild).prevSibling;
  if (after != 0) {
    pos = Record(after).start + Record(after).totalLength;
    ReplaceText(pos, 0, element);
  } else if (parent == 0) {
    pos = static_cast<std::uint32_t>(m_text.size());
    ReplaceText(pos, 0, element);
  } else if (Record(parent).EndTagLength() != 0) {
    pos = EndTagStart(Record(parent));
    ReplaceText(pos, 0, element);
  } else {
    // The parent had no end tag (it was empty): drop its '/' and give it one.
    ElementRecord& p = Record(parent);
    std::uint32_t tagEnd = p.start + p.StartTagLength();
    if (m_text[tagEnd - 2] == u'/') {
      // Turns <a/> into <a>. ReplaceText() shortens the parent's record too, so just the local
      // tagEnd is left to correct.
      ReplaceText(tagEnd - 2, 1, u"");
      --tagEnd;
    }
    Span pname = NameToken(p.start + 1, tagEnd);
    std::u16string endTag = u"</" + m_text.substr(pname.start, pname.length) + u">";
    pos = tagEnd;
    ReplaceText(pos, 0, element + endTag);
    ElementRecord& q = Record(parent);
    // The insertion is at the parent's very end, so ReplaceText() enlarged its ancestors but not
    // the parent. For <a/> given <b/> without a line break, the total is 3 + 4 + 4 = 11.
    q.totalLength = q.StartTagLength() + static_cast<std::uint32_t>(element.size() + endTag.size());
    q.tagLengths = q.StartTagLength() | (std::min<std::uint32_t>(static_cast<std::uint32_t>(endTag.size()),
                                                                  kMaxEndTag)
                                         << 22);
  }

  // Made after the text is in place, or ReplaceText() would shift the new record as well. From
  // here on, record indexes need not follow text order; the sibling links do.
  std::uint32_t index = NewRecord();
  ElementRecord& r = Record(index);
  r.start = pos;
  r.totalLength = elementLength;
  r.tagLengths = (startTagLength & kMaxStartTag) | (std::min(endTagLength, kMaxEndTag) << 22);
  // Top-level elements have level 0, others one more than their parent.
  r.flagsLevel = parent == 0 ? 0 : (((Record(parent).flagsLevel & kXmlLevelMask) + 1) & kXmlLevelMask);
  if (after == 0) {
    LinkLastChild(parent, index);
  } else {
    // These references are taken after NewRecord(), which may have moved the records.
    ElementRecord& a = Record(after);
    ElementRecord& e = Record(index);
    e.parent = parent;
    e.nextSibling = a.nextSibling;
    e.prevSibling = after;
    a.nextSibling = index;
    if (e.nextSibling != 0) {
      Record(e.nextSibling).prevSibling = index;
    } else {
      // The new element is now the last child, and the first child has to say so.
      Record(Record(parent).firstChild).prevSibling = index;
    }
  }
  // The new element becomes current, so repeated calls add elements in the order of the calls.
  m_current = index;
  m_child = 0;
  m_nodeKind = kXmlNodeElement;
  m_nodeOffset = m_nodeLength = 0;
  return true;
}

bool XmlDocument::SetAttribute(const char16_t* name, std::u16string_view value) {
  if (m_nodeKind != kXmlNodeElement || !name || !*name) return false;
  const ElementRecord& r = Record(m_current);
  const std::uint32_t limit = r.start + r.StartTagLength();
  const std::uint32_t from = AttributesStart(r.start, limit);
  // Both kinds of quote are escaped, so the value cannot close the double quotes put around it.
  const std::u16string quoted = u"\"" + XmlEscape(value, kXmlEscapeAttribute) + u"\"";
  Attribute a;
  std::uint32_t lastEnd = from;
  if (FindAttributeIn(from, limit, name, &a, &lastEnd)) {
    if (a.hasValue) {
      // Replaces the old quotes too, whichever kind they were.
      ReplaceText(a.written.start, a.written.length, quoted);
    } else {
      // Adds a value to a bare name, <a b> becoming <a b="1">. For a quoted name the position is
      // behind its closing quote.
      ReplaceText(a.name.start + a.name.length + (a.closedByQuote ? 1 : 0), 0, u"=" + quoted);
    }
  } else {
    // Goes after the last attribute or the tag name, hence before a closing slash: <a x="1"/>
    // becomes <a x="1" y="2"/>.
    ReplaceText(lastEnd, 0, u" " + std::u16string(name) + u"=" + quoted);
  }
  return true;
}

// ---- References ----

std::u16string XmlEscape(std::u16string_view text, unsigned mode) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    switch (c) {
      case u'&': {
        // When references are kept, "&lt;" passes unchanged; otherwise it becomes "&amp;lt;".
        std::size_t ref = (mode & kXmlEscapeKeepReferences) ? WellFormedReference(text, i) : 0;
        if (ref) {
          out.append(text.substr(i, ref));
          // The loop adds the remaining one.
          i += ref - 1;
        } else {
          out += u"&amp;";
        }
        break;
      }
      case u'<': out += u"&lt;"; break;
      case u'>': out += u"&gt;"; break;
      case u'"':
        out += (mode & kXmlEscapeAttribute) ? u"&quot;" : u"\"";
        break;
      case u'\'':
        out += (mode & kXmlEscapeAttribute) ? u"&apos;" : u"'";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::u16string XmlUnescape(std::u16string_view text) {
  // Most values hold no reference at all.
  if (text.find(u'&') == std::u16string_view::npos) return std::u16string(text);
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    if (c != u'&') {
      out += c;
      continue;
    }
    // Up to nine ASCII characters before the ';'.
    std::size_t semi = 0;
    for (std::size_t j = i + 1; j < text.size() && j <= i + 10; ++j) {
      if (text[j] >= 128) break;
      if (text[j] == u';') {
        semi = j;
        break;
      }
    }
    // Without a ';' in reach, or with nothing before it, the '&' is ordinary text and reading goes
    // on right behind it.
    if (semi == 0 || semi == i + 1) {
      out += c;
      continue;
    }
    std::u16string_view body = text.substr(i + 1, semi - i - 1);
    // The body is not empty here, thanks to the test above, so body[0] can be read.
    std::int64_t code = body[0] == u'#' ? NumericReference(body) : LookupEntity(body);
    // Zero and codes past the last Unicode character are no reference.
    if (code <= 0 || code > 0x10FFFF) {
      // An unknown reference such as "&foo;" stays in the result as written.
      out += c;
      continue;
    }
    if (code >= 0x10000) {
      // Codes beyond 16 bits become a surrogate pair: 0x1F600 leaves 0xF600, which gives 0xD83D
      // and 0xDE00.
      code -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (code >> 10));
      out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    } else {
      out += static_cast<char16_t>(code);
    }
    // Continues behind the ';' without reading the decoded character again, so "&amp;lt;" yields
    // "&lt;" and not "<".
    i = semi;
  }
  return out;
}

std::size_t XmlEntityCount() { return sizeof(kEntities) / sizeof(kEntities[0]); }
