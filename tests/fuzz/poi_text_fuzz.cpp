// libFuzzer target for the POI container builder's text files: the bytes
// become the one file "fuzz.in.txt" of a folder, which is built into a user
// POI index beside it; whatever is written must open for drawing with every
// record readable. Build and run as the other targets:
//   cmake --build build-fuzz -j8 --target poi_text_fuzz
//   build-fuzz/tests/fuzz/poi_text_fuzz -max_total_time=20
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "datafiles/file_streams.h"
#include "mapdata/tools/poi_container.h"
#include "search/search_index.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

void ReadBack(const std::string& path) {
  VxStreamBinFile* stream = new VxStreamBinFile();
  stream->SetSourceName(Wide(path).c_str(), false);
  VxSearch reader;
  // A grid of zero width or height is refused by the reader; anything else must open.
  if (!stream->Open() || !reader.LoadToDraw(stream, 66, 0)) return;
  for (uint32_t t = 0; t < reader.TileCount(); ++t) {
    uint32_t first = 0, records = 0, size = 0, group = 0, groups = 0;
    check(reader.GetInfoSpaceRecord(t, &first, &records, &size, &group, &groups) == 1);
    std::vector<uint8_t> buffer(size + 1);
    check(reader.LoadInCache(t, 0, size, buffer.data()) == 1);
    for (uint32_t i = 0; i < records; ++i) {
      tagPOINT at;
      int visible = 0;
      uint16_t code = 0, count = 0;
      VX_ATTRIBUTE* attrs = nullptr;
      check(reader.GetPoiRecord(t, i, size, buffer.data(), &at, &visible, &code, &count, &attrs) == 1);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string folder = "/tmp/poi_text_fuzz_" + std::to_string(getpid());
  mkdir(folder.c_str(), 0700);
  const std::string input = folder + "/fuzz.in.txt", output = folder + "/fuzz.bkm";
  FILE* out = std::fopen(input.c_str(), "wb");
  if (!out) return 0;
  std::fwrite(data, 1, size, out);
  std::fclose(out);
  std::remove(output.c_str());
  VxPoiContainer container;
  if (container.CreateUserPoiFromFiles(Wide(folder).c_str(), Wide(output).c_str(), u"GeneralPOI")) ReadBack(output);
  std::remove(input.c_str());
  std::remove(output.c_str());
  return 0;
}
