// Indexing and walking a skin-sized document: our reader against pugixml,
// both starting from the same UTF-8 bytes (a skin resource as stored) and
// doing the same work: every element visited, its name and every attribute
// a skin reader asks for read as a string. The document imitates a large
// skin: image lists, element groups with nested backgrounds, Chinese text,
// comments and references. BM_ReaderAgainstPugixml first checks that both
// readers read the same strings, then reports the medians of interleaved
// pairs ("x_pugixml").
#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <algorithm>
#include <string>
#include <vector>

#include "bench/pairwise.h"
#include "platform/base/text.h"
#include "services/xml_document.h"

namespace {

// Adds whole element groups until the text has at least the wanted size, then closes the root, so
// the result runs somewhat over size. Even a size of 0 gives a well-formed document with the image
// list alone.
std::string MakeSkin(std::size_t size) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<QVESkin>\r\n";
  xml += "  <Images>\r\n";
  for (int i = 0; i < 64; ++i) {
    xml += "    <Image img-from=\"1\" src=\"%APP%skin/image_" + std::to_string(i) + ".png\" srctype=\"png\"/>\r\n";
  }
  xml += "  </Images>\r\n";
  int id = 200;
  while (xml.size() < size) {
    xml += "  <!-- \xe7\x9a\xae\xe8\x82\xa4\xe5\x85\x83\xe7\xb4\xa0 group -->\r\n";
    xml += "  <ClientElements name=\"\xe5\xae\xa2\xe6\x88\xb7\xe5\x8c\xba &amp; \xe6\x8c\x89\xe9\x92\xae\" "
           "border-style=\"round\" backcolor=\"RGB(30,35,48)\">\r\n";
    // The id carries on from group to group, 200 to 207 in the first and 208 to 215 in the second,
    // so no two elements share one. Each group adds 49 elements: itself, and eight times an
    // Element, its Backgrounds and four Background entries.
    for (int e = 0; e < 8; ++e, ++id) {
      xml += "    <Element id=\"#" + std::to_string(id) + "\" affected-type=\"pushed\" affected-style=\"four-state\" "
             "bound=\"0,0,-1,-1\">\r\n      <Backgrounds affected-type=\"checked\">\r\n";
      for (const char* state : {"normal", "hover", "press", "disable"}) {
        xml += "        <Background affected-style=\"" + std::string(state) +
               "\" origin=\"-1,3\" style=\"rect\" bound=\"0,0,76,26\" corner=\"4,4\" transparentcolor=\"#FF00FF\"/>\r\n";
      }
      xml += "      </Backgrounds>\r\n    </Element>\r\n";
    }
    xml += "  </ClientElements>\r\n";
  }
  xml += "</QVESkin>\r\n";
  return xml;
}

// Built on the first call and kept, so the benchmarks share the same bytes. Callers fetch it
// before their loop, which keeps the building out of the timings.
const std::string& SkinUtf8() {
  static const std::string xml = MakeSkin(1 << 20);
  return xml;
}

// The same document converted once, for the benchmarks that leave the conversion out of their
// time.
const std::u16string& SkinUtf16() {
  static const std::u16string xml = Utf8ToUtf16(SkinUtf8());
  return xml;
}

// What the skin reader asks of an element, present or not.
constexpr const char* kAttributes[] = {"id",     "name",   "src",    "affected-type", "affected-style",
                                       "bound",  "origin", "style",  "corner",        "transparentcolor"};

const std::vector<std::u16string>& Attributes16() {
  static const std::vector<std::u16string> names = [] {
    std::vector<std::u16string> made;
    for (const char* name : kAttributes) made.push_back(Utf8ToUtf16(name));
    return made;
  }();
  return names;
}

// What a walk does with the strings it reads: timed walks only keep them
// from being optimised away; the transcript shows both readers read the same.
struct Discard {
  template <typename S>
  void operator()(const S& read) {
    benchmark::DoNotOptimize(read);
  }
};

struct Transcript {
  std::string text;
  void operator()(const std::u16string& read) { (*this)(Utf16ToUtf8(read)); }
  void operator()(const std::string& read) { text += read + '\n'; }
};

// Every element of the level and below: its name and attributes read.
template <typename Sink>
std::size_t Walk(XmlDocument& doc, Sink& sink) {
  std::size_t seen = 0;
  while (doc.FindNextElementNode()) {
    ++seen;
    sink(doc.GetTagName());
    for (const std::u16string& name : Attributes16()) sink(doc.GetAttribute(name));
    doc.EnterElement();
    seen += Walk(doc, sink);
    doc.LeaveElement();
  }
  return seen;
}

template <typename Sink>
std::size_t Walk(const pugi::xml_node& node, Sink& sink) {
  std::size_t seen = 0;
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    if (child.type() != pugi::node_element) continue;
    ++seen;
    sink(std::string(child.name()));
    for (const char* name : kAttributes) sink(std::string(child.attribute(name).value()));
    seen += Walk(child, sink);
  }
  return seen;
}

template <typename Document>
std::size_t Walk(Document& doc) {
  Discard discard;
  return Walk(doc, discard);
}

// Callers pass the UTF-8 size even where UTF-16 is parsed, so the throughput figures of both
// readers refer to the same number of bytes.
void SetBytes(benchmark::State& state, std::size_t bytes) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_XmlDocument_Index(benchmark::State& state) {
  const std::u16string& text = SkinUtf16();
  // One document object serves all passes, so each SetText replaces the text of the pass before.
  XmlDocument doc(kXmlIgnoreCase);
  for (auto _ : state) benchmark::DoNotOptimize(doc.SetText(text));
  SetBytes(state, SkinUtf8().size());
}
BENCHMARK(BM_XmlDocument_Index)->Unit(benchmark::kMillisecond);

void BM_XmlDocument_IndexAndWalk(benchmark::State& state) {
  const std::u16string& text = SkinUtf16();
  XmlDocument doc(kXmlIgnoreCase);
  std::size_t elements = 0;
  for (auto _ : state) {
    doc.SetText(text);
    elements = Walk(doc);
  }
  // Reported here and in the pugixml walk, so that differing totals show that the readers did not
  // do the same work.
  state.counters["elements"] = static_cast<double>(elements);
  SetBytes(state, SkinUtf8().size());
}
BENCHMARK(BM_XmlDocument_IndexAndWalk)->Unit(benchmark::kMillisecond);

// What a skin load pays from resource bytes: conversion, index, walk.
void BM_XmlDocument_Utf8BytesToWalk(benchmark::State& state) {
  const std::string& bytes = SkinUtf8();
  XmlDocument doc(kXmlIgnoreCase);
  for (auto _ : state) {
    // The conversion stands inside the loop on purpose: it is part of the cost measured here.
    doc.SetText(Utf8ToUtf16(bytes));
    benchmark::DoNotOptimize(Walk(doc));
  }
  SetBytes(state, bytes.size());
}
BENCHMARK(BM_XmlDocument_Utf8BytesToWalk)->Unit(benchmark::kMillisecond);

// The conversion alone, the part of a skin load that is not the reader's.
void BM_Utf8ToUtf16(benchmark::State& state) {
  const std::string& bytes = SkinUtf8();
  for (auto _ : state) benchmark::DoNotOptimize(Utf8ToUtf16(bytes));
  SetBytes(state, bytes.size());
}
BENCHMARK(BM_Utf8ToUtf16)->Unit(benchmark::kMillisecond);

void BM_Pugixml_Parse(benchmark::State& state) {
  const std::string& bytes = SkinUtf8();
  for (auto _ : state) {
    // A new document for each pass, so freeing the tree is timed too. load_buffer works on a copy
    // and leaves the shared bytes unchanged for the next pass.
    pugi::xml_document doc;
    benchmark::DoNotOptimize(doc.load_buffer(bytes.data(), bytes.size()));
  }
  SetBytes(state, bytes.size());
}
BENCHMARK(BM_Pugixml_Parse)->Unit(benchmark::kMillisecond);

void BM_Pugixml_ParseAndWalk(benchmark::State& state) {
  const std::string& bytes = SkinUtf8();
  std::size_t elements = 0;
  for (auto _ : state) {
    pugi::xml_document doc;
    doc.load_buffer(bytes.data(), bytes.size());
    elements = Walk(doc);
  }
  state.counters["elements"] = static_cast<double>(elements);
  SetBytes(state, bytes.size());
}
BENCHMARK(BM_Pugixml_ParseAndWalk)->Unit(benchmark::kMillisecond);

void OursFromUtf8() {
  XmlDocument doc(kXmlIgnoreCase);
  doc.SetText(Utf8ToUtf16(SkinUtf8()));
  benchmark::DoNotOptimize(Walk(doc));
}

void OursFromUtf16() {
  XmlDocument doc(kXmlIgnoreCase);
  doc.SetText(SkinUtf16());
  benchmark::DoNotOptimize(Walk(doc));
}

void Pugixml() {
  pugi::xml_document doc;
  doc.load_buffer(SkinUtf8().data(), SkinUtf8().size());
  benchmark::DoNotOptimize(Walk(doc));
}

// Interleaved pairs, each reader on a fresh document: from the resource's
// UTF-8 bytes, and from text already in UTF-16 (the reader's own cost).
void BM_ReaderAgainstPugixml(benchmark::State& state) {
  XmlDocument ours(kXmlIgnoreCase);
  ours.SetText(SkinUtf16());
  pugi::xml_document theirs;
  theirs.load_buffer(SkinUtf8().data(), SkinUtf8().size());
  Transcript oursRead, theirsRead;
  Walk(ours, oursRead);
  Walk(theirs, theirsRead);
  if (oursRead.text != theirsRead.text) {
    state.SkipWithError("the readers read different strings");
    return;
  }
  std::vector<double> fromUtf8, fromUtf16, msOurs, msPugixml;
  for (auto _ : state) {
    for (int i = 0; i < 15; ++i) {
      const double a = Seconds(OursFromUtf8), b = Seconds(Pugixml), c = Seconds(OursFromUtf16);
      fromUtf8.push_back(a / b);
      fromUtf16.push_back(c / b);
      msOurs.push_back(a * 1e3);
      msPugixml.push_back(b * 1e3);
    }
  }
  auto median = [](std::vector<double>& values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
  };
  state.counters["x_pugixml_from_utf8"] = median(fromUtf8);
  state.counters["x_pugixml_from_utf16"] = median(fromUtf16);
  // The times behind the ratios, from the resource's bytes.
  state.counters["ms_ours"] = median(msOurs);
  state.counters["ms_pugixml"] = median(msPugixml);
}
BENCHMARK(BM_ReaderAgainstPugixml)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
