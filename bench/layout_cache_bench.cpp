// The language pack's large layout document (our writer's "large.xml",
// UTF-16 with a byte-order mark, some 58,000 records): loaded through the
// document from its ".bxml" image (entry located in the archive, image read
// and checked), parsed by the document from its text, and parsed by pugixml
// from the same UTF-16 bytes into its DOM. Peer: pugixml at its best.
#include <benchmark/benchmark.h>

#include <pugixml.hpp>

#include <cstring>
#include <filesystem>
#include <string>

#include "gui/xml/lang_pack_archive.h"
#include "gui/xml/layout_document.h"
#include "platform/device_data.h"
#include "support/peer_ratio.h"
#include "unzip.h"

namespace {

const char* kPack = VX_BENCH_PACK;

std::string EntryBytes() {
  unzFile zip = unzOpen64(kPack);
  std::string bytes;
  if (zip && unzLocateFile(zip, "large.xml", 1) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
    char buf[65536];
    int n;
    while ((n = unzReadCurrentFile(zip, buf, sizeof buf)) > 0) bytes.append(buf, static_cast<size_t>(n));
    unzCloseCurrentFile(zip);
  }
  if (zip) unzClose(zip);
  return bytes;
}

const std::string& Bytes() {
  static const std::string bytes = EntryBytes();
  return bytes;
}

// The pack opened once and the documents folder under the build tree.
struct Pack {
  Pack() {
    zip = unzOpen64(kPack);
    VxSetLangPackZip(zip);
    folder = std::filesystem::path(kPack).parent_path() / "documents";
    std::filesystem::create_directories(folder);
    SetDeviceData(800, 480, "uniq:0123456789ABCDEF", folder.string().c_str(), "1.0");
    name.Assign((std::string(kPack) + "\\large.xml").c_str());
  }
  unzFile zip;
  std::filesystem::path folder;
  VXString name;
};

Pack& ThePack() {
  static Pack pack;
  return pack;
}

void BM_layout_cache_load(benchmark::State& state) {
  Pack& pack = ThePack();
  {
    VXXMLDocument first;  // makes the image
    if (first.Load(pack.name.c_str(), true) != 0) state.SkipWithError("load failed");
  }
  for (auto _ : state) {
    VXXMLDocument doc;
    if (doc.Load(pack.name.c_str(), true) != 0 || !doc.IsValid()) state.SkipWithError("cache load failed");
    benchmark::DoNotOptimize(doc.getRecordsNumber());
  }
}

void BM_layout_text_parse(benchmark::State& state) {
  const std::string& bytes = Bytes();
  std::u16string text(bytes.size() / 2, 0);
  std::memcpy(&text[0], bytes.data(), text.size() * 2);
  for (auto _ : state) {
    VXXMLDocument doc;
    if (doc.Load(reinterpret_cast<const vxchar*>(text.c_str()) + 1, false) != 0) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(doc.getRecordsNumber());
  }
}

void BM_pugixml_layout_utf16(benchmark::State& state) {
  const std::string& bytes = Bytes();
  for (auto _ : state) {
    pugi::xml_document x;
    if (!x.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_utf16_le))
      state.SkipWithError("pugixml failed");
    benchmark::DoNotOptimize(x.first_child());
  }
}

}  // namespace

BENCHMARK(BM_layout_cache_load)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_layout_text_parse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_pugixml_layout_utf16)->Unit(benchmark::kMillisecond);
VX_PEER_RATIO(BM_layout_cache_load, BM_pugixml_layout_utf16);
VX_PEER_RATIO(BM_layout_text_parse, BM_pugixml_layout_utf16);
VX_BENCHMARK_MAIN_WITH_RATIOS()
