// Parsing a 5 MB resource-style document with cXml, expat and libxml2, and
// loading its image back in one block. Throughput counts the document's
// characters (one byte each in the UTF-8 form the peers read).
#include <benchmark/benchmark.h>
#include <expat.h>
#include <libxml/parser.h>

#include <cstdio>
#include <filesystem>
#include <string>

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

void onStart(void* data, const XML_Char*, const XML_Char**) { ++*static_cast<long*>(data); }

void BM_expat_parse(benchmark::State& state) {
  for (auto _ : state) {
    XML_Parser p = XML_ParserCreate(nullptr);
    long elements = 0;
    XML_SetUserData(p, &elements);
    XML_SetStartElementHandler(p, onStart);
    if (XML_Parse(p, document().data(), static_cast<int>(document().size()), 1) != XML_STATUS_OK)
      state.SkipWithError("expat failed");
    XML_ParserFree(p);
    benchmark::DoNotOptimize(elements);
  }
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
BENCHMARK(BM_libxml2_parse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_cXml_restoreAsOneBlock)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_cXml_sort)->Unit(benchmark::kMillisecond);

VX_PEER_RATIO(BM_cXml_parse, BM_expat_parse);
VX_PEER_RATIO(BM_cXml_parse, BM_libxml2_parse);
VX_PEER_RATIO(BM_cXml_sort, BM_cXml_parse);
VX_BENCHMARK_MAIN_WITH_RATIOS()
