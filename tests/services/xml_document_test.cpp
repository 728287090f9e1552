/*
 * Checks an XML document class that indexes its text in SetText, then finds, reads and edits
 * through a cursor. SetText returns a verdict and leaves records of what it found wrong,
 * themselves written as XML, in GetResult. Searches run forward among the nodes of one level: find
 * an element, enter it to search its children, leave it to come back. Edits change the text and
 * the index together, so several tests go on navigating after an edit or parse the edited text
 * again. Malformed input is still indexed, and much of the file pins what can be found in it.
 */
#include "services/xml_document.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One text with the records and the verdict expected for it.
struct ResultCase {
  std::u16string text;
  std::u16string result;
  bool wellFormed;
};

// The records and the verdict are separate: a lone end tag or a syntax error is recorded and the
// text still passes, while a missing root, a second root or an unended element fails it. Offsets
// count characters from the start of the text. In <a><b></a> the open b is at 3, and offset2 is 7,
// one past the '<' of the end tag at 6; when the text simply runs out, offset2 is its length.
TEST(XmlDocument, ResultRecordsAndVerdict) {
  const ResultCase cases[] = {
      {u"", u"", false},
      {u"   ", u"<no_root_element/>", false},
      {u"<a/>", u"", true},
      {u"<a><b></a>", u"<unended_start_tag tagname=\"b\" offset=\"3\" offset2=\"7\"/>", false},
      {u"<a></b></a>", u"<lone_end_tag tagname=\"b\" offset=\"3\"/>", true},
      {u"<a/><b/>", u"<root_has_sibling/>", false},
      {u"<a>", u"<unended_start_tag tagname=\"a\" offset=\"0\" offset2=\"3\"/>", false},
      {u"<a><!-x></a>", u"<comment_tag_syntax offset=\"3\"/>", true},
      {u"<a><![x]></a>", u"<cdata_section_syntax offset=\"3\"/>", true},
      {u"<a><!x></a>", u"<exclamation_tag_syntax offset=\"3\"/>", true},
      {u"<a>< x></a>", u"<first_tag_syntax offset=\"3\"/>", true},
      {u"<a><!DOCTYPE x [ <foo> ]></a>", u"<doctype_tag_syntax offset=\"3\"/>", true},
      {u"<a/><!-- open", u"<unterminated_tag_syntax type=\"comment\" offset=\"4\"/>", true},
      {u"<a/><b x=\"1", u"<unterminated_tag_syntax type=\"start_tag\" offset=\"4\"/>", true},
      {u"<a/></a", u"<unterminated_tag_syntax type=\"end_tag\" offset=\"4\"/>", true},
      {u"<a/><![CDATA[x", u"<unterminated_tag_syntax type=\"cdata_section\" offset=\"4\"/>", true},
      {u"<a/><?pi", u"<unterminated_tag_syntax type=\"processing_instruction\" offset=\"4\"/>", true},
      {u"<a/><!DOCTYPE a", u"<unterminated_tag_syntax type=\"document_type\" offset=\"4\"/>", true},
      {u"<a/><", u"<unterminated_tag_syntax type=\"tag\" offset=\"4\"/>", true},
      // A lone end tag's name is escaped in its record.
      {u"<a></&></a>", u"<lone_end_tag tagname=\"&amp;\" offset=\"3\"/>", true},
      // Everything around the root that is not an element is fine.
      {u"<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY e \"<>\"><!-- c --><?p?>]>"
       u"<!-- c --><r><![CDATA[<x>]]></r>\r\n",
       u"", true},
  };
  for (const ResultCase& c : cases) {
    XmlDocument doc(0);
    EXPECT_EQ(doc.SetText(c.text), c.wellFormed) << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(doc.GetResult(), c.result) << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(doc.IsWellFormed(), c.wellFormed);
  }
}

// Null text behaves like empty text: the verdict is false, no record is made, and the cursor has
// nowhere to go.
TEST(XmlDocument, NullAndEmptyTextFindNothing) {
  XmlDocument doc(8);
  EXPECT_FALSE(doc.SetText(static_cast<const char16_t*>(nullptr)));
  EXPECT_EQ(doc.GetResult(), u"");
  EXPECT_FALSE(doc.FindElement(u""));
  EXPECT_FALSE(doc.FindNextElementNode());
  EXPECT_FALSE(doc.EnterElement());
  EXPECT_FALSE(doc.LeaveElement());
}

// The end tag of a closes b as well, which never had one. b is then kept as an empty element, and
// c and d move up to become its siblings.
TEST(XmlDocument, UnendedElementsGiveUpTheirChildren) {
  XmlDocument doc(0);
  EXPECT_FALSE(doc.SetText(u"<a><b><c/><d/></a>"));
  ASSERT_TRUE(doc.FindElement(u"a"));
  ASSERT_TRUE(doc.EnterElement());
  std::vector<std::u16string> names;
  while (doc.FindNextElementNode()) names.push_back(doc.GetTagName());
  EXPECT_EQ(names, (std::vector<std::u16string>{u"b", u"c", u"d"}));
  doc.ResetPosition();
  ASSERT_TRUE(doc.FindElement(u"b"));
  // Entering succeeds although b has lost its children; it is the search inside that finds
  // nothing.
  ASSERT_TRUE(doc.EnterElement());
  EXPECT_FALSE(doc.FindNextElementNode());
}

// The same rule one level up: r has no end tag, so a moves out to the document level. It counts as
// a second root there and is found after r without entering it.
TEST(XmlDocument, UnendedRootAtEndOfTextGivesDocumentLevelSiblings) {
  XmlDocument doc(0);
  EXPECT_FALSE(doc.SetText(u"<r><a></a>"));
  EXPECT_EQ(doc.GetResult(),
            u"<unended_start_tag tagname=\"r\" offset=\"0\" offset2=\"10\"/><root_has_sibling/>");
  ASSERT_TRUE(doc.FindElement(u"r"));
  EXPECT_TRUE(doc.FindElement(u"a"));
}

TEST(XmlDocument, QuotedGreaterThanStaysInsideTheStartTag) {
  XmlDocument doc(0);
  // The space before the slash ends the unquoted value of z, so the slash still closes the
  // element.
  EXPECT_TRUE(doc.SetText(u"<a w x=\"1>2\" y='3' z=4 />"));
  ASSERT_TRUE(doc.FindElement(u"a"));
  EXPECT_EQ(doc.GetAttribute(u"x"), u"1>2");
  EXPECT_EQ(doc.GetAttribute(u"y"), u"3");
  EXPECT_EQ(doc.GetAttribute(u"z"), u"4");
  // An attribute without a value reads the same as a missing one, so GetAttribute can't tell the
  // two apart.
  EXPECT_EQ(doc.GetAttribute(u"w"), u"");
  EXPECT_EQ(doc.GetAttribute(u"missing"), u"");
  EXPECT_EQ(doc.GetAttribute(static_cast<const char16_t*>(nullptr)), u"");
  EXPECT_TRUE(doc.EnterElement());
  EXPECT_FALSE(doc.FindNextElementNode()) << "empty element has no children";
}

// An unquoted value runs up to white space or the '>', so in <a x=1/> it takes the slash. The tag
// is then an ordinary start tag with no end, and the text fails. A closing quote or a space ends
// the value sooner.
TEST(XmlDocument, SlashOfAnUnquotedValueDoesNotCloseTheElement) {
  XmlDocument doc(0);
  EXPECT_FALSE(doc.SetText(u"<a x=1/>"));
  ASSERT_TRUE(doc.FindElement(u"a"));
  EXPECT_EQ(doc.GetAttribute(u"x"), u"1/");
  EXPECT_TRUE(doc.SetText(u"<a x='1'/>"));
  EXPECT_TRUE(doc.SetText(u"<a />"));
}

TEST(XmlDocument, NameComparison) {
  XmlDocument sensitive(0);
  sensitive.SetText(u"<Skin><Images/></Skin>");
  ASSERT_TRUE(sensitive.FindElement(u"Skin"));
  ASSERT_TRUE(sensitive.EnterElement());
  // The misses differ in case, or are one letter short or long. None of them moves the cursor, so
  // the exact name is still found afterwards.
  EXPECT_FALSE(sensitive.FindElement(u"images"));
  EXPECT_FALSE(sensitive.FindElement(u"Image"));
  EXPECT_FALSE(sensitive.FindElement(u"Imagess"));
  EXPECT_TRUE(sensitive.FindElement(u"Images"));

  XmlDocument folded(kXmlIgnoreCase);
  // The end tag differs in case from the start tag and still closes it under this flag; attribute
  // names fold too.
  EXPECT_TRUE(folded.SetText(u"<SKIN><Images ID='7'/></skin>"));
  ASSERT_TRUE(folded.FindElement(u"skin"));
  ASSERT_TRUE(folded.EnterElement());
  ASSERT_TRUE(folded.FindElement(u"images"));
  EXPECT_EQ(folded.GetAttribute(u"id"), u"7");

  // Once an identical non-ASCII character has passed, case no longer folds.
  XmlDocument wide(kXmlIgnoreCase);
  wide.SetText(u"<r><\u00e9A/><\u00e9b/></r>");
  ASSERT_TRUE(wide.FindElement(u"r"));
  ASSERT_TRUE(wide.EnterElement());
  EXPECT_FALSE(wide.FindElement(u"\u00e9a"));
  EXPECT_TRUE(wide.FindElement(u"\u00e9b"));
  EXPECT_EQ(wide.GetTagName(), u"\u00e9b");
  // The same past a run of identical characters long enough to be compared
  // several at a time.
  ASSERT_TRUE(wide.SetText(u"<r><abc\u00e9defG/><abcdefgH/></r>"));
  ASSERT_TRUE(wide.FindElement(u"r"));
  ASSERT_TRUE(wide.EnterElement());
  EXPECT_FALSE(wide.FindElement(u"abc\u00e9defg"));
  // This name is ASCII throughout, so it folds along its full length.
  EXPECT_TRUE(wide.FindElement(u"ABCDEFGh"));
}

TEST(XmlDocument, RequestedNamesThatCanMatchNothing) {
  XmlDocument doc(0);
  doc.SetText(u"<r><a/></r>");
  ASSERT_TRUE(doc.FindElement(u"r"));
  ASSERT_TRUE(doc.EnterElement());
  for (const char16_t* name : {u"/a", u"a b", u"a=", u"a]"}) {
    // The shortest names here have two characters and a terminator, so name + 3 stays inside the
    // literal, and c_str() drops the zero that was copied along.
    EXPECT_FALSE(doc.FindElement(name)) << std::string(name, name + 3).c_str();
  }
  // A requested name ends at '[', so this asks for "a". The "a]" above gets no such treatment and
  // matches nothing.
  EXPECT_TRUE(doc.FindElement(u"a[x"));
}

// Where case counts, </a> does not close <A>: it is recorded as a lone end tag, and A stays open
// until the text ends at 7.
TEST(XmlDocument, EndTagsMatchUnderTheDocumentsCaseRule) {
  XmlDocument folded(kXmlIgnoreCase);
  EXPECT_TRUE(folded.SetText(u"<A></a>"));
  XmlDocument sensitive(0);
  EXPECT_FALSE(sensitive.SetText(u"<A></a>"));
  EXPECT_EQ(sensitive.GetResult(),
            u"<lone_end_tag tagname=\"a\" offset=\"3\"/>"
            u"<unended_start_tag tagname=\"A\" offset=\"0\" offset2=\"7\"/>");
}

TEST(XmlDocument, CursorEnterLeaveRemembersTheChild) {
  XmlDocument doc(kXmlIgnoreCase);
  ASSERT_TRUE(doc.SetText(u"<r><s><a/><b/><c/></s><t/></r>"));
  ASSERT_TRUE(doc.FindElement(u"r"));
  ASSERT_TRUE(doc.EnterElement());
  ASSERT_TRUE(doc.FindElement(u"s"));
  ASSERT_TRUE(doc.EnterElement());
  ASSERT_TRUE(doc.FindElement(u"b"));
  ASSERT_TRUE(doc.LeaveElement());
  EXPECT_EQ(doc.GetTagName(), u"s");
  // Entering s again lands on b, the child the cursor was on when it left, and not before the
  // first child.
  ASSERT_TRUE(doc.EnterElement());
  EXPECT_EQ(doc.GetTagName(), u"b");
  EXPECT_TRUE(doc.FindElement(u"c"));
  // a comes before b, so a forward search can't reach it until the position is reset.
  EXPECT_FALSE(doc.FindElement(u"a")) << "search runs forward from the current element";
  doc.ResetPosition();
  EXPECT_TRUE(doc.FindElement(u"a")) << "reset starts the level again";
  ASSERT_TRUE(doc.LeaveElement());
  ASSERT_TRUE(doc.LeaveElement());
  EXPECT_EQ(doc.GetTagName(), u"r");
  // The cursor is at the document level here, which has no parent to go back to.
  EXPECT_FALSE(doc.LeaveElement());
  EXPECT_EQ(doc.GetTagName(), u"r") << "failed move leaves the cursor";
}

TEST(XmlDocument, NodeWalkSeesEveryKindInOrder) {
  XmlDocument doc(0);
  // The '>' inside the square brackets belongs to the declaration there and must not end the
  // DOCTYPE. "< bad>" has a space after the '<', so it becomes a malformed node with no name.
  ASSERT_TRUE(doc.SetText(
      u"<?xml version=\"1.0\" encoding='utf-8'?><!DOCTYPE skin [<!ELEMENT skin ANY>]>"
      u"<skin> text <!-- c --><![CDATA[x]]><a/></zz>\n<?pi?>< bad></skin>"));
  struct Seen {
    int kind;
    std::u16string name;
  };
  std::vector<Seen> top;
  // The search that ends this loop fails and leaves the cursor on the last node, the skin element.
  // The EnterElement after the loop relies on that.
  while (doc.FindNextNode()) {
    top.push_back({doc.GetNodeKind(), doc.GetNodeName()});
    if (doc.GetNodeKind() == kXmlNodeProcessingInstruction) {
      EXPECT_EQ(doc.GetAttribute(u"version"), u"1.0");
      EXPECT_EQ(doc.GetAttribute(u"encoding"), u"utf-8");
      // The target of a processing instruction is its node name; a tag name belongs to elements.
      EXPECT_EQ(doc.GetTagName(), u"");
    }
  }
  // Asserted, because the lines below index the vector.
  ASSERT_EQ(top.size(), 3u);
  EXPECT_EQ(top[0].name, u"xml");
  EXPECT_EQ(top[1].kind, kXmlNodeDocumentType);
  EXPECT_EQ(top[1].name, u"skin");
  EXPECT_EQ(top[2].kind, kXmlNodeElement);

  ASSERT_TRUE(doc.EnterElement());
  std::vector<int> kinds;
  std::vector<std::u16string> names;
  while (doc.FindNextNode()) {
    kinds.push_back(doc.GetNodeKind());
    names.push_back(doc.GetNodeName());
  }
  EXPECT_EQ(kinds, (std::vector<int>{kXmlNodeText, kXmlNodeComment, kXmlNodeCData, kXmlNodeElement,
                                     kXmlNodeLoneEndTag, kXmlNodeWhitespace, kXmlNodeProcessingInstruction,
                                     kXmlNodeMalformed}));
  // Text and white space share the name #text, so callers have to look at the kind to tell them
  // apart.
  EXPECT_EQ(names, (std::vector<std::u16string>{u"#text", u"#comment", u"#cdata-section", u"a", u"zz", u"#text",
                                                u"pi", u""}));
  // The element walk skips the other nodes.
  doc.ResetPosition();
  ASSERT_TRUE(doc.FindNextElementNode());
  EXPECT_EQ(doc.GetTagName(), u"a");
  // Nodes follow a, but none is an element, so the search fails and the cursor stays on a.
  EXPECT_FALSE(doc.FindNextElementNode());
  EXPECT_EQ(doc.GetTagName(), u"a");
}

// Decoding runs once over the text: &amp;lt; gives &lt; and is not decoded again. Entity names are
// matched with their case, so &Agrave; decodes and &AGRAVE; does not. Unknown names, zero, numbers
// above 10FFFF and references without a semicolon stay as written. &#x1F3AE; lies above FFFF and
// becomes two UTF-16 units, d83c and dfae.
TEST(XmlDocument, ReferencesDecode) {
  struct Case {
    std::u16string in;
    std::u16string out;
  } cases[] = {
      {u"&#65;&#x41;&#X41;", u"AAA"},
      {u"&amp;lt;", u"&lt;"},
      {u"&nosuch;", u"&nosuch;"},
      {u"& x", u"& x"},
      {u"&Agrave;&agrave;&apos;&quot;&diams;&thetasym;", u"\u00c0\u00e0'\"\u2666\u03d1"},
      {u"&AGRAVE;", u"&AGRAVE;"},
      {u"&#0;&#;&#x;&;", u"&#0;&#;&#x;&;"},
      {u"&#x1F3AE;", u"\U0001F3AE"},
      {u"&#x110000;", u"&#x110000;"},
      {u"&#1234567890;", u"&#1234567890;"},  // ten characters: no reference
      {u"&#x10FFFF;", u"\U0010FFFF"},
      {u"&\u00e9;", u"&\u00e9;"},
      {u"a&lt", u"a&lt"},
  };
  for (const Case& c : cases) EXPECT_EQ(XmlUnescape(c.in), c.out) << std::string(c.in.begin(), c.in.end());
  // Pins the size of the entity table, so a name dropped or added by accident shows up here.
  EXPECT_EQ(XmlEntityCount(), 253u);

  XmlDocument doc(0);
  doc.SetText(u"<a t=\"x &lt;y&gt; &#x4E2D;\"/>");
  ASSERT_TRUE(doc.FindElement(u"a"));
  EXPECT_EQ(doc.GetAttribute(u"t"), u"x <y> \u4e2d");
}

TEST(XmlDocument, ReferencesEncode) {
  // Text keeps its quotes; attribute values have both kinds escaped, so the result fits between
  // either.
  EXPECT_EQ(XmlEscape(u"a&b<c>\"'", kXmlEscapeText), u"a&amp;b&lt;c&gt;\"'");
  EXPECT_EQ(XmlEscape(u"a&b<c>\"'", kXmlEscapeAttribute), u"a&amp;b&lt;c&gt;&quot;&apos;");
  // With this flag, anything shaped like a reference stays, even the unknown &x-1.y;. A lone
  // ampersand, a name starting with a digit and one without a semicolon are still escaped.
  EXPECT_EQ(XmlEscape(u"&amp; &#65; &x-1.y; & &1; &a", kXmlEscapeText | kXmlEscapeKeepReferences),
            u"&amp; &#65; &x-1.y; &amp; &amp;1; &amp;a");
  EXPECT_EQ(XmlUnescape(XmlEscape(u"<&\"'>", kXmlEscapeAttribute)), u"<&\"'>");
}

// Each stray end tag adds a record of 38 to 40 characters, depending on the digits of its offset.
// The first 25 come to 2 x 38 + 23 x 39 = 973, still within 999, so a 26th of 40 is added and
// brings the total to 1013. Nothing is added after that, though 74 more end tags follow.
TEST(XmlDocument, ResultStopsGrowingPastTheLimit) {
  std::u16string text = u"<r>";
  for (int i = 0; i < 100; ++i) text += u"</x>";
  text += u"</r>";
  XmlDocument doc(0);
  EXPECT_TRUE(doc.SetText(text));
  const std::u16string record = u"<lone_end_tag tagname=\"x\" offset=\"3\"/>";
  const std::u16string& result = doc.GetResult();
  EXPECT_GT(result.size(), 999u);
  // The sample record has a one-digit offset and later ones have up to three, hence the 2.
  EXPECT_LT(result.size(), 999u + record.size() + 2);
  // The record that crossed the limit was the last one added.
  XmlDocument check(0);
  // The result is a row of elements, so the document class itself can count them, whatever its
  // verdict on so many roots.
  check.SetText(result);
  int count = 0;
  while (check.FindNextElementNode()) ++count;
  // Without its last record the result must be back within the limit.
  std::u16string shorter = result.substr(0, result.rfind(u"<lone_end_tag"));
  EXPECT_LE(shorter.size(), 999u);
  EXPECT_EQ(count, 26);
}

TEST(XmlDocument, AddElementAndSetAttributeComposeText) {
  XmlDocument doc(0);
  EXPECT_TRUE(doc.AddElement(u"a", u"", 0));
  EXPECT_EQ(doc.GetText(), u"<a/>\r\n");
  EXPECT_TRUE(doc.AddElement(u"b", u"x<y", kXmlAddNoLineBreaks));
  // The new element goes directly after the current one, so it lands before the line break that a
  // left behind, and it becomes the current element itself.
  EXPECT_EQ(doc.GetText(), u"<a/><b>x&lt;y</b>\r\n");
  EXPECT_TRUE(doc.SetAttribute(u"k", u"\"v\""));
  EXPECT_TRUE(doc.SetAttribute(u"n", u"1"));
  // Setting an existing name replaces the value in place, so k stays ahead of n.
  EXPECT_TRUE(doc.SetAttribute(u"k", u"w"));
  EXPECT_EQ(doc.GetText(), u"<a/><b k=\"w\" n=\"1\">x&lt;y</b>\r\n");
  EXPECT_EQ(doc.GetAttribute(u"k"), u"w");
  EXPECT_FALSE(doc.AddElement(u"", u"", 0));

  // Children go into an empty parent, which gains an end tag.
  ASSERT_TRUE(doc.SetText(u"<r><p/><q x='1'/></r>"));
  ASSERT_TRUE(doc.FindElement(u"r"));
  ASSERT_TRUE(doc.EnterElement());
  ASSERT_TRUE(doc.FindElement(u"p"));
  ASSERT_TRUE(doc.EnterElement());
  // A CDATA section can't contain "]]>", so the value is split: the first section ends after "a]]"
  // and the second starts with ">b". Read one after the other they give the value back.
  EXPECT_TRUE(doc.AddElement(u"c", u"a]]>b", kXmlAddCData | kXmlAddNoLineBreaks));
  EXPECT_TRUE(doc.AddElement(u"d", u"", kXmlAddSpace | kXmlAddNoLineBreaks));
  EXPECT_EQ(doc.GetText(), u"<r><p><c><![CDATA[a]]]]><![CDATA[>b]]></c><d /></p><q x='1'/></r>");
  // The index still holds: later elements moved with the edit.
  ASSERT_TRUE(doc.LeaveElement());
  // q moved by the characters added to p, so finding it and reading its attribute depends on the
  // shifted offsets.
  ASSERT_TRUE(doc.FindElement(u"q"));
  EXPECT_EQ(doc.GetAttribute(u"x"), u"1");
  // The value is rewritten in double quotes whatever quotes it had, and its ampersand is escaped.
  EXPECT_TRUE(doc.SetAttribute(u"x", u"&"));
  EXPECT_EQ(doc.GetText(), u"<r><p><c><![CDATA[a]]]]><![CDATA[>b]]></c><d /></p><q x=\"&amp;\"/></r>");
  doc.ResetPosition();
  // Goes back into the edited parent from the start of the level, to show that the added children
  // are in the index and not merely in the text.
  ASSERT_TRUE(doc.FindElement(u"p"));
  ASSERT_TRUE(doc.EnterElement());
  EXPECT_TRUE(doc.FindElement(u"d"));
  XmlDocument reread(0);
  EXPECT_TRUE(reread.SetText(doc.GetText()));
  EXPECT_EQ(reread.GetResult(), u"");
}

// Each read follows a move, an edit or new text, where an answer remembered from an earlier read
// would be wrong.
TEST(XmlDocument, AttributesReadAgainAfterEveryChange) {
  XmlDocument doc(kXmlIgnoreCase);
  ASSERT_TRUE(doc.SetText(u"<r><e a='1' b='2' a='3'/><e a='4'/></r>"));
  ASSERT_TRUE(doc.FindElement(u"r"));
  ASSERT_TRUE(doc.EnterElement());
  ASSERT_TRUE(doc.FindElement(u"e"));
  EXPECT_EQ(doc.GetAttribute(u"A"), u"1") << "the first of a repeated name";
  EXPECT_EQ(doc.GetAttribute(u"b"), u"2");
  EXPECT_EQ(doc.GetAttribute(u"c"), u"");
  EXPECT_TRUE(doc.SetAttribute(u"b", u"x&y"));
  EXPECT_EQ(doc.GetAttribute(u"b"), u"x&y") << "after an edit of the same element";
  ASSERT_TRUE(doc.FindElement(u"e"));
  EXPECT_EQ(doc.GetAttribute(u"a"), u"4") << "the next element's own";
  // New text with the same element at the same record.
  ASSERT_TRUE(doc.SetText(u"<r><e a='5'/></r>"));
  ASSERT_TRUE(doc.FindElement(u"r"));
  ASSERT_TRUE(doc.EnterElement());
  ASSERT_TRUE(doc.FindElement(u"e"));
  // A 1 or a 4 here would be a value kept from the text that SetText replaced.
  EXPECT_EQ(doc.GetAttribute(u"a"), u"5");
}

// Attributes are taken from the start tag while indexing: a lookup sees
// those before the tag's first '/' or '?' and none of a tag that turned out
// malformed, whatever follows it.
TEST(XmlDocument, AttributeLookupSeesOnlyItsOwnTag) {
  struct Case {
    const char16_t* text;
    const char16_t* element;
    const char16_t* name;
    const char16_t* value;
  };
  // The slash in x=1/ is part of an unquoted value and not the tag's first '/', so the y after it
  // is still seen. The rows with a second tag check that a value of that tag is not reported for
  // a, and that b gets its own value and not that of the malformed tag before it.
  const Case cases[] = {
      {u"<a x='1' / y='2'/>", u"a", u"x", u"1"},
      {u"<a x='1' / y='2'/>", u"a", u"y", u""},
      {u"<a x='1'?y='2'/>", u"a", u"y", u""},
      {u"<a x=1/ y=2>", u"a", u"y", u"2"},
      {u"<a/><b y='2' x='1", u"a", u"y", u""},
      {u"<r><a/><b y='2' x='1></r>", u"a", u"y", u""},
      {u"<r><a z='3'/><!-x y='2'><b y='4'/></r>", u"b", u"y", u"4"},
      // A quoted empty name matches an empty request.
      {u"<a x='1' ''='2'/>", u"a", u"", u"2"},
      {u"<a ''='2' x='1'/>", u"a", u"x", u"1"},
  };
  for (const Case& c : cases) {
    XmlDocument doc(0);
    doc.SetText(std::u16string(c.text));
    bool found = doc.FindElement(c.element);
    // Some texts have the element at the document level and others inside r. The first search
    // leaves the cursor in place when it fails, so r can still be found.
    if (!found && doc.FindElement(u"r") && doc.EnterElement()) found = doc.FindElement(c.element);
    ASSERT_TRUE(found) << std::string(c.text, c.text + 8);
    EXPECT_EQ(doc.GetAttribute(c.name), c.value) << std::string(c.text, c.text + 8);
  }
}

// The scans look for markup characters several at a time: a character that
// merely shares a byte with '<', '>', a quote or '-' stops none of them,
// wherever it falls in a run.
TEST(XmlDocument, WideCharactersSharingAByteWithMarkupAreText) {
  // Padding of zero to four characters moves the same wide characters through the positions of a
  // group compared together.
  for (std::size_t pad = 0; pad < 5; ++pad) {
    const std::u16string fill(pad, u'\u4e2d');
    const std::u16string value = fill + u"\u2722\u3c22\u223e\u3e00x";
    XmlDocument doc(0);
    // The comment also has a real "->" with a single dash before the '>', which must not end it.
    ASSERT_TRUE(doc.SetText(u"<r a=\"" + value + u"\"><b c='" + fill + u"\u2727'/>" + fill +
                            u"\u3c3c\u3e3e<!--" + fill + u"\u2d2d\u3e2d-\u003e--></r>"))
        << pad;
    EXPECT_EQ(doc.GetResult(), u"");
    ASSERT_TRUE(doc.FindElement(u"r"));
    EXPECT_EQ(doc.GetAttribute(u"a"), value);
    ASSERT_TRUE(doc.EnterElement());
    std::vector<int> kinds;
    while (doc.FindNextNode()) kinds.push_back(doc.GetNodeKind());
    EXPECT_EQ(kinds, (std::vector<int>{kXmlNodeElement, kXmlNodeText, kXmlNodeComment})) << pad;
    doc.ResetPosition();
    ASSERT_TRUE(doc.FindElement(u"b"));
    EXPECT_EQ(doc.GetAttribute(u"c"), fill + u"\u2727");
  }
}

// Runs between tags: blank ones, however long, are whitespace, and one
// character of anything else makes the whole run text.
TEST(XmlDocument, RunsBetweenTagsAreWhitespaceOrText) {
  struct Case {
    std::u16string inner;
    std::vector<int> kinds;
  };
  const Case cases[] = {
      {u"\r\n        <a/>   ", {kXmlNodeWhitespace, kXmlNodeElement, kXmlNodeWhitespace}},
      {u"         x<a/>", {kXmlNodeText, kXmlNodeElement}},
      {u"    \u00a0<a/>", {kXmlNodeText, kXmlNodeElement}},
      {u"\u2020\u2020\u2020\u2020", {kXmlNodeText}},
      {u"    \t       ", {kXmlNodeWhitespace}},
  };
  for (const Case& c : cases) {
    XmlDocument doc(0);
    ASSERT_TRUE(doc.SetText(u"<r>" + c.inner + u"</r>"));
    ASSERT_TRUE(doc.FindElement(u"r"));
    ASSERT_TRUE(doc.EnterElement());
    std::vector<int> kinds;
    while (doc.FindNextNode()) kinds.push_back(doc.GetNodeKind());
    EXPECT_EQ(kinds, c.kinds) << c.inner.size();
  }
}

// The record holds at most 1,023 characters of an end tag's length; longer
// ones (white space before the '>') still bound the element's content.
TEST(XmlDocument, LongEndTagsBoundTheContent) {
  // The end tag is the spaces plus four characters, so these give lengths of 1022, 1023, 1024 and
  // 3004: just under the limit, on it, just past it and far past it.
  for (size_t spaces : {1018u, 1019u, 1020u, 3000u}) {
    const std::u16string endTag = u"</a" + std::u16string(spaces, u' ') + u">";
    XmlDocument doc(0);
    ASSERT_TRUE(doc.SetText(u"<a>" + endTag)) << spaces;
    ASSERT_TRUE(doc.FindElement(u"a"));
    ASSERT_TRUE(doc.EnterElement());
    // If the end of the content were worked out from a length cut off at the limit, the leftover
    // spaces would show up here as a node.
    EXPECT_FALSE(doc.FindNextNode()) << spaces;
    // The child must go before the whole end tag, spaces included, and not somewhere inside it.
    EXPECT_TRUE(doc.AddElement(u"added", u"v", kXmlAddNoLineBreaks));
    EXPECT_EQ(doc.GetText(), u"<a><added>v</added>" + endTag) << spaces;
    // What follows the child is nothing but the end tag again.
    EXPECT_TRUE(doc.AddElement(u"next", u"", kXmlAddNoLineBreaks));
    EXPECT_EQ(doc.GetText(), u"<a><added>v</added><next/>" + endTag) << spaces;
    XmlDocument reread(0);
    EXPECT_TRUE(reread.SetText(doc.GetText())) << spaces;
  }
}

// 70,000 elements are more than a 16-bit number can count (65,536), so an index that wrapped
// around or a step lost between segments would change the total.
TEST(XmlDocument, ManyElementsSpanTableSegments) {
  std::u16string text = u"<r>";
  for (int i = 0; i < 70000; ++i) text += u"<e/>";
  text += u"</r>";
  XmlDocument doc(0);
  ASSERT_TRUE(doc.SetText(text));
  ASSERT_TRUE(doc.FindElement(u"r"));
  ASSERT_TRUE(doc.EnterElement());
  int count = 0;
  while (doc.FindNextElementNode()) ++count;
  EXPECT_EQ(count, 70000);
}

}  // namespace
