// Parsing a 5 MB resource-style document with cXml, expat, libxml2 and
// pugixml, and loading its image back in one block; and real OpenStreetMap
// XML (the test extracts, each alone and all three joined under one root)
// with cXml, expat and pugixml, and a 5 MB document made from them (past
// 65,535 records). Throughput counts the document's characters
// (one byte each in the UTF-8 form). cXml reads UTF-16; each peer runs on
// UTF-8, its best, and on the very UTF-16 text cXml reads. Every peer builds
// what cXml builds: pugixml its DOM, expat (a callback parser) a tree of the
// elements with copies of their names, attribute names and values and their
// non-blank text, as a tree builder over it keeps them; libxml2 its DOM.
#include <benchmark/benchmark.h>
#include <bzlib.h>
#include <expat.h>
#include <libxml/parser.h>

#include <pugixml.hpp>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/xml/xml_document.h"
#include "support/peer_ratio.h"

namespace {

const std::string& document() {
  static const std::string text = [] {
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<resources>\n";
    char line[512];
    for (int i = 0; i < 16000; ++i) {
      std::snprintf(
          line, sizeof line,
          "  <res id=\"res_%05d\" kind=\"icon\" file=\"images/icons/%05d/resource_with_a_long_name_%05d.png\" "
          "text=\"Description of resource %05d, with enough words to be like a real caption &amp; more\">"
          "caption %05d, a longer piece of element text as menus and dictionaries carry it, "
          "spread over a line that is long enough</res>\n",
          i, i % 97, i, i, i);
      s += line;
    }
    s += "</resources>\n";
    return s;
  }();
  return text;
}

const std::u16string& wideDocument() {
  static const std::u16string text(document().begin(), document().end());
  return text;
}

void setBytes(benchmark::State& state) {
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(document().size()));
}

void BM_cXml_parse(benchmark::State& state) {
  for (auto _ : state) {
    cXml doc;
    int line = 0;
    if (!doc.addFromText(wideDocument().c_str(), u"res", &line)) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(doc.getRecordsNumber());
  }
  setBytes(state);
}

// The sort index of the parsed document, compared with the parse itself.
void BM_cXml_sort(benchmark::State& state) {
  cXml doc;
  int line = 0;
  if (!doc.addFromText(wideDocument().c_str(), u"res", &line)) state.SkipWithError("parse failed");
  for (auto _ : state)
    if (!doc.sort()) state.SkipWithError("sort failed");
  setBytes(state);
}

// What a tree builder over expat keeps: each element with its parent, its
// name, its attributes' names and values, and its text pieces, copied out of
// the parser's buffers (which expat reuses) into one pool. Runs of blanks
// between elements are dropped, as cXml and pugixml drop them.
struct ExpatTree {
  struct Node {
    uint32_t name, firstAttr, attrs, parent;
  };
  struct Text {
    uint32_t node, at, length;
  };
  std::vector<Node> nodes;
  std::vector<uint32_t> attrs;  // pool positions of name and value, in pairs
  std::vector<Text> texts;
  std::vector<uint32_t> open;
  std::string pool;

  uint32_t put(const char* s, size_t n) {
    const uint32_t at = static_cast<uint32_t>(pool.size());
    pool.append(s, n);
    pool.push_back(0);
    return at;
  }
  uint32_t put(const char* s) { return put(s, std::strlen(s)); }
};

void onTreeStart(void* data, const XML_Char* name, const XML_Char** atts) {
  ExpatTree& t = *static_cast<ExpatTree*>(data);
  ExpatTree::Node n = {t.put(name), static_cast<uint32_t>(t.attrs.size()), 0,
                       t.open.empty() ? UINT32_MAX : t.open.back()};
  for (; atts[0]; atts += 2, ++n.attrs) {
    t.attrs.push_back(t.put(atts[0]));
    t.attrs.push_back(t.put(atts[1]));
  }
  t.open.push_back(static_cast<uint32_t>(t.nodes.size()));
  t.nodes.push_back(n);
}

void onTreeEnd(void* data, const XML_Char*) { static_cast<ExpatTree*>(data)->open.pop_back(); }

void onTreeText(void* data, const XML_Char* s, int len) {
  ExpatTree& t = *static_cast<ExpatTree*>(data);
  int k = 0;
  while (k < len && (s[k] == ' ' || s[k] == '\n' || s[k] == '\t' || s[k] == '\r')) ++k;
  if (k == len || t.open.empty()) return;
  t.texts.push_back({t.open.back(), t.put(s, static_cast<size_t>(len)), static_cast<uint32_t>(len)});
}

// One expat parse of bytes in the given encoding ("UTF-8" or "UTF-16LE").
bool expatTree(const char* bytes, size_t size, const char* encoding) {
  XML_Parser p = XML_ParserCreate(encoding);
  ExpatTree tree;
  XML_SetUserData(p, &tree);
  XML_SetElementHandler(p, onTreeStart, onTreeEnd);
  XML_SetCharacterDataHandler(p, onTreeText);
  const bool ok = XML_Parse(p, bytes, static_cast<int>(size), 1) == XML_STATUS_OK;
  XML_ParserFree(p);
  benchmark::DoNotOptimize(tree.nodes.data());
  return ok;
}

bool pugixmlTree(const void* bytes, size_t size, pugi::xml_encoding encoding) {
  pugi::xml_document x;
  const bool ok = x.load_buffer(bytes, size, pugi::parse_default, encoding);
  benchmark::DoNotOptimize(x.first_child());
  return ok;
}

void BM_expat_parse(benchmark::State& state) {
  for (auto _ : state)
    if (!expatTree(document().data(), document().size(), "UTF-8")) state.SkipWithError("expat failed");
  setBytes(state);
}

void BM_expat_parse_utf16(benchmark::State& state) {
  const std::u16string& wide = wideDocument();
  for (auto _ : state)
    if (!expatTree(reinterpret_cast<const char*>(wide.data()), 2 * wide.size(), "UTF-16LE"))
      state.SkipWithError("expat failed");
  setBytes(state);
}

void BM_pugixml_parse(benchmark::State& state) {
  for (auto _ : state)
    if (!pugixmlTree(document().data(), document().size(), pugi::encoding_utf8)) state.SkipWithError("pugixml failed");
  setBytes(state);
}

void BM_pugixml_parse_utf16(benchmark::State& state) {
  const std::u16string& wide = wideDocument();
  for (auto _ : state)
    if (!pugixmlTree(wide.data(), 2 * wide.size(), pugi::encoding_utf16_le)) state.SkipWithError("pugixml failed");
  setBytes(state);
}

void BM_libxml2_parse(benchmark::State& state) {
  for (auto _ : state) {
    xmlDocPtr doc = xmlReadMemory(document().data(), static_cast<int>(document().size()), "res.xml", nullptr, 0);
    if (!doc) state.SkipWithError("libxml2 failed");
    xmlFreeDoc(doc);
  }
  setBytes(state);
}

// The extracts decompressed; index 3 is all three joined under one <osm>.
const std::vector<std::string>& osmDocuments() {
  static const std::vector<std::string> docs = [] {
    const char* names[] = {"planet_10.068_48.135.osm.bz2", "west_oakland.osm.bz2", "karlsruhe.osm.bz2"};
    std::vector<std::string> out;
    std::string joined = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<osm version=\"0.6\">\n";
    for (const char* name : names) {
      const std::string path = std::string(VX_OSM_DATA) + "/" + name;
      std::string text;
      if (FILE* f = std::fopen(path.c_str(), "rb")) {
        int err = 0;
        BZFILE* bz = BZ2_bzReadOpen(&err, f, 0, 0, nullptr, 0);
        char buf[65536];
        while (err == BZ_OK) {
          const int n = BZ2_bzRead(&err, bz, buf, sizeof buf);
          if (n > 0) text.append(buf, static_cast<size_t>(n));
        }
        BZ2_bzReadClose(&err, bz);
        std::fclose(f);
      }
      out.push_back(text);
      // The body between the root's start tag and its end tag.
      const size_t open = text.find("<osm");
      const size_t body = open == std::string::npos ? std::string::npos : text.find('>', open);
      const size_t close = text.rfind("</osm>");
      if (body != std::string::npos && close != std::string::npos && close > body)
        joined += text.substr(body + 1, close - body - 1);
    }
    out.push_back(joined + "</osm>\n");
    return out;
  }();
  return docs;
}

// A 5 MB OpenStreetMap document: the three extracts' bodies repeated under
// one <osm> until the text passes 5 MB (repeated ids are no matter to a
// parse or a sort). Made at start, never stored.
const std::string& osmFiveMegabytes() {
  static const std::string doc = [] {
    const std::string& joined = osmDocuments()[3];
    const size_t open = joined.find("<osm"), body = joined.find('>', open) + 1, close = joined.rfind("</osm>");
    std::string out = joined.substr(0, body);
    if (open == std::string::npos || close == std::string::npos || close <= body) return out + "</osm>\n";
    while (out.size() < 5u * 1024 * 1024) out.append(joined, body, close - body);
    return out + "</osm>\n";
  }();
  return doc;
}

// UTF-8 to UTF-16 (the extracts are valid UTF-8).
std::u16string widen(const std::string& s) {
  std::u16string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    uint32_t cp = len == 1 ? c : len == 2 ? c & 0x1F : len == 3 ? c & 0x0F : c & 0x07;
    for (int k = 1; k < len && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    i += static_cast<size_t>(len);
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

void setOsmBytes(benchmark::State& state, const std::string& doc) {
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(doc.size()));
}

void BM_cXml_osm(benchmark::State& state) {
  const std::string& doc = osmDocuments()[static_cast<size_t>(state.range(0))];
  const std::u16string wide = widen(doc);
  for (auto _ : state) {
    cXml x;
    int line = 0;
    if (!x.addFromText(wide.c_str(), u"osm", &line)) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(x.getRecordsNumber());
  }
  setOsmBytes(state, doc);
}

// The sort index of a parsed extract, compared with its parse: real names
// and values (many equal keys, numbers as text, short mixed-case values).
void BM_cXml_sort_osm(benchmark::State& state) {
  const std::string& doc = osmDocuments()[static_cast<size_t>(state.range(0))];
  const std::u16string wide = widen(doc);
  cXml x;
  int line = 0;
  if (!x.addFromText(wide.c_str(), u"osm", &line)) state.SkipWithError("parse failed");
  for (auto _ : state)
    if (!x.sort()) state.SkipWithError("sort failed");
  setOsmBytes(state, doc);
}

void BM_expat_osm(benchmark::State& state) {
  const std::string& doc = osmDocuments()[static_cast<size_t>(state.range(0))];
  for (auto _ : state)
    if (!expatTree(doc.data(), doc.size(), "UTF-8")) state.SkipWithError("expat failed");
  setOsmBytes(state, doc);
}

void BM_pugixml_osm(benchmark::State& state) {
  const std::string& doc = osmDocuments()[static_cast<size_t>(state.range(0))];
  for (auto _ : state)
    if (!pugixmlTree(doc.data(), doc.size(), pugi::encoding_utf8)) state.SkipWithError("pugixml failed");
  setOsmBytes(state, doc);
}

// The peers on the very UTF-16 text cXml reads.
void BM_expat_osm_utf16(benchmark::State& state) {
  const std::string& doc = osmDocuments()[static_cast<size_t>(state.range(0))];
  const std::u16string wide = widen(doc);
  for (auto _ : state)
    if (!expatTree(reinterpret_cast<const char*>(wide.data()), 2 * wide.size(), "UTF-16LE"))
      state.SkipWithError("expat failed");
  setOsmBytes(state, doc);
}

void BM_pugixml_osm_utf16(benchmark::State& state) {
  const std::string& doc = osmDocuments()[static_cast<size_t>(state.range(0))];
  const std::u16string wide = widen(doc);
  for (auto _ : state)
    if (!pugixmlTree(wide.data(), 2 * wide.size(), pugi::encoding_utf16_le)) state.SkipWithError("pugixml failed");
  setOsmBytes(state, doc);
}

// The 5 MB document: parse, and parse with the sort index, against the
// peers' parse of the same bytes.
const std::u16string& osmFiveMegabytesWide() {
  static const std::u16string wide = widen(osmFiveMegabytes());
  return wide;
}

void BM_cXml_osm5mb(benchmark::State& state) {
  const std::u16string& wide = osmFiveMegabytesWide();
  for (auto _ : state) {
    cXml x;
    int line = 0;
    if (!x.addFromText(wide.c_str(), u"osm", &line)) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(x.getRecordsNumber());
  }
  setOsmBytes(state, osmFiveMegabytes());
}

void BM_cXml_osm5mb_sorted(benchmark::State& state) {
  const std::u16string& wide = osmFiveMegabytesWide();
  for (auto _ : state) {
    cXml x;
    int line = 0;
    if (!x.addFromText(wide.c_str(), u"osm", &line) || !x.sort()) state.SkipWithError("parse or sort failed");
    benchmark::DoNotOptimize(x.getRecordsNumber());
  }
  setOsmBytes(state, osmFiveMegabytes());
}

void BM_cXml_sort_osm5mb(benchmark::State& state) {
  cXml x;
  int line = 0;
  if (!x.addFromText(osmFiveMegabytesWide().c_str(), u"osm", &line)) state.SkipWithError("parse failed");
  for (auto _ : state)
    if (!x.sort()) state.SkipWithError("sort failed");
  setOsmBytes(state, osmFiveMegabytes());
}

void BM_expat_osm5mb(benchmark::State& state) {
  const std::string& doc = osmFiveMegabytes();
  for (auto _ : state)
    if (!expatTree(doc.data(), doc.size(), "UTF-8")) state.SkipWithError("expat failed");
  setOsmBytes(state, doc);
}

void BM_pugixml_osm5mb(benchmark::State& state) {
  const std::string& doc = osmFiveMegabytes();
  for (auto _ : state)
    if (!pugixmlTree(doc.data(), doc.size(), pugi::encoding_utf8)) state.SkipWithError("pugixml failed");
  setOsmBytes(state, doc);
}

void BM_expat_osm5mb_utf16(benchmark::State& state) {
  const std::u16string& wide = osmFiveMegabytesWide();
  for (auto _ : state)
    if (!expatTree(reinterpret_cast<const char*>(wide.data()), 2 * wide.size(), "UTF-16LE"))
      state.SkipWithError("expat failed");
  setOsmBytes(state, osmFiveMegabytes());
}

void BM_pugixml_osm5mb_utf16(benchmark::State& state) {
  const std::u16string& wide = osmFiveMegabytesWide();
  for (auto _ : state)
    if (!pugixmlTree(wide.data(), 2 * wide.size(), pugi::encoding_utf16_le)) state.SkipWithError("pugixml failed");
  setOsmBytes(state, osmFiveMegabytes());
}

std::u16string imagePath() {
  static const std::string path = [] {
    std::string p = (std::filesystem::temp_directory_path() / "vx_xml_bench.bin").string();
    cXml doc;
    int line = 0;
    doc.addFromText(wideDocument().c_str(), u"res", &line);
    doc.sort();
    doc.store(std::u16string(p.begin(), p.end()).c_str());
    return p;
  }();
  return std::u16string(path.begin(), path.end());
}

void BM_cXml_restoreAsOneBlock(benchmark::State& state) {
  const std::u16string path = imagePath();
  for (auto _ : state) {
    cXml doc;
    if (!doc.restoreAsOneBlock(path.c_str())) state.SkipWithError("restore failed");
    benchmark::DoNotOptimize(doc.getRecordsNumber());
  }
  setBytes(state);
}

}  // namespace

BENCHMARK(BM_cXml_parse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_expat_parse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_expat_parse_utf16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_pugixml_parse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_pugixml_parse_utf16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_libxml2_parse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_cXml_restoreAsOneBlock)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_cXml_sort)->Unit(benchmark::kMillisecond);

// 0-2: the extracts alone (40 KB, 107 KB, 120 KB); 3: all three joined.
BENCHMARK(BM_cXml_osm)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_cXml_sort_osm)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_expat_osm)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_pugixml_osm)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_expat_osm_utf16)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_pugixml_osm_utf16)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// The 5 MB document (beyond 65,535 records).
BENCHMARK(BM_cXml_osm5mb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_cXml_osm5mb_sorted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_cXml_sort_osm5mb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_expat_osm5mb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_pugixml_osm5mb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_expat_osm5mb_utf16)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_pugixml_osm5mb_utf16)->Unit(benchmark::kMillisecond);

VX_PEER_RATIO(BM_cXml_parse, BM_expat_parse);
VX_PEER_RATIO(BM_cXml_parse, BM_expat_parse_utf16);
VX_PEER_RATIO(BM_cXml_parse, BM_pugixml_parse);
VX_PEER_RATIO(BM_cXml_parse, BM_pugixml_parse_utf16);
VX_PEER_RATIO(BM_cXml_osm, BM_expat_osm);
VX_PEER_RATIO(BM_cXml_osm, BM_pugixml_osm);
VX_PEER_RATIO(BM_cXml_osm, BM_expat_osm_utf16);
VX_PEER_RATIO(BM_cXml_osm, BM_pugixml_osm_utf16);
VX_PEER_RATIO(BM_cXml_parse, BM_libxml2_parse);
VX_PEER_RATIO(BM_cXml_sort, BM_cXml_parse);
VX_PEER_RATIO(BM_cXml_sort_osm, BM_cXml_osm);
VX_PEER_RATIO(BM_cXml_osm5mb, BM_expat_osm5mb);
VX_PEER_RATIO(BM_cXml_osm5mb, BM_pugixml_osm5mb);
VX_PEER_RATIO(BM_cXml_osm5mb, BM_expat_osm5mb_utf16);
VX_PEER_RATIO(BM_cXml_osm5mb, BM_pugixml_osm5mb_utf16);
VX_PEER_RATIO(BM_cXml_osm5mb_sorted, BM_expat_osm5mb);
VX_PEER_RATIO(BM_cXml_osm5mb_sorted, BM_pugixml_osm5mb);
VX_PEER_RATIO(BM_cXml_sort_osm5mb, BM_cXml_osm5mb);
VX_BENCHMARK_MAIN_WITH_RATIOS()
