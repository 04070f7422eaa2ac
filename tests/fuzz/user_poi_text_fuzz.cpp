// libFuzzer target for the text form of the user's POI lists: the bytes are
// a "Poi.bkm" read through the sample resource pack's dictionaries; whatever
// loads has every tile's records read with their attributes, is written as
// its binary cache and read back for drawing with the same records. Build
// and run as the other targets:
//   cmake --build build-fuzz -j8 --target user_poi_text_fuzz
//   build-fuzz/tests/fuzz/user_poi_text_fuzz -max_total_time=20
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "datafiles/file_streams.h"
#include "datafiles/memory_stream.h"
#include "foundation/containers/record_array.h"
#include "resources/resource_catalog.h"
#include "search/poi_records.h"
#include "search/search_index.h"

namespace {

void check(bool ok) {
  if (!ok) __builtin_trap();
}

std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

VxResources* Resources() {
  static VxResources* res = [] {
    const std::string folder = "/tmp/user_poi_text_fuzz_" + std::to_string(getpid());
    mkdir(folder.c_str(), 0700);
    VxResources* r = new VxResources();
    check(r->Initialize(Wide(VX_RESOURCE_PACK).c_str(), Wide(folder).c_str(), Wide(folder).c_str()) == 1);
    return r;
  }();
  return res;
}

// The records of every tile: point, code and attribute count each.
std::vector<int64_t> Records(VxSearch& index) {
  std::vector<int64_t> out;
  check(vxtest::ForEachPoiRecord(index, [&](uint32_t t, const tagPOINT& at, uint16_t code, uint16_t count,
                                            const VX_ATTRIBUTE* attrs) {
    for (uint16_t k = 0; k < count; ++k)
      if ((attrs[k].value.type == 4 || attrs[k].value.type == 6) && attrs[k].value.v.s) (void)attrs[k].value.v.s[0];
    out.insert(out.end(), {at.x, at.y, code, count, t});
  }));
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  cMemStruct memory(1, 4096);
  if (size && !memory.add(unsigned(size), nullptr, data)) return 0;
  VxStreamMemory text(&memory);
  VxSearch index;
  if (!index.LoadFromText(&text, 74, Resources())) return 0;
  const std::vector<int64_t> records = Records(index);
  const std::string path = "/tmp/user_poi_text_fuzz_" + std::to_string(getpid()) + "/Poi.bin";
  VxStreamBinFile out;
  out.SetSourceName(Wide(path).c_str(), false);
  check(index.StoreToBinaryFile(&out) == 1 && out.Close() == 1);
  VxStreamBinFile* in = new VxStreamBinFile();
  in->SetSourceName(Wide(path).c_str(), false);
  VxSearch drawn;
  check(in->Open() == 1 && drawn.LoadToDraw(in, 74, 0xFFFFFFFF) == 1);
  check(Records(drawn) == records);
  return 0;
}
