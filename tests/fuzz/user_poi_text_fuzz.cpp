// libFuzzer target for the text form of the user's POI lists: the bytes are
// a "Poi.bkm" read through the sample resource pack's dictionaries; whatever
// loads has every tile's records read with their attributes, is written as
// its binary cache and read back for drawing with the same records, and is
// written as text and read again with the same records (reals within the
// six decimals the text keeps; a text without reals written again byte for
// byte). Build and run as the other targets:
//   cmake --build build-fuzz -j8 --target user_poi_text_fuzz
//   build-fuzz/tests/fuzz/user_poi_text_fuzz -max_total_time=20
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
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

// Every record's point, code and attributes; the reals apart.
struct Canon {
  std::vector<std::u16string> keys;
  std::vector<double> reals;
};

Canon CanonOf(VxSearch& index) {
  Canon c;
  check(vxtest::ForEachPoiRecord(index, [&](uint32_t, const tagPOINT& at, uint16_t code, uint16_t count,
                                            const VX_ATTRIBUTE* attrs) {
    std::u16string key = Wide(std::to_string(at.x) + " " + std::to_string(at.y) + " " + std::to_string(code));
    for (uint16_t k = 0; k < count; ++k) {
      const VX_VARIANT& v = attrs[k].value;
      // An empty name is none, whatever code it came with.
      if (k == 0 && v.type == 4 && v.v.s && !v.v.s[0]) {
        key += u" no name";
        continue;
      }
      key += Wide(" " + std::to_string(attrs[k].code) + ":" + std::to_string(v.type) + "=");
      if (v.type == 4 && v.v.s) key += v.v.s;
      if (v.type == 6 && v.v.s) key.append(v.v.s, size_t(v.v.s[0]) + 1);
      if (v.type == 1) key += Wide(std::to_string(uint32_t(v.v.l)));
      if (v.type == 2) {
        const uint32_t bits = uint32_t(v.v.l);
        float f;
        std::memcpy(&f, &bits, 4);
        c.reals.push_back(f);
      }
      if (v.type == 3) c.reals.push_back(v.v.d);
    }
    c.keys.push_back(key);
  }));
  return c;
}

bool Near(double a, double b) { return std::fabs(a - b) <= 2e-6 + 1e-6 * std::fabs(a); }

std::string TextOf(VxSearch& index, const std::string& path) {
  VxStreamBinFile out;
  out.SetSourceName(Wide(path).c_str(), false);
  check(index.StoreToTextFile(&out, Resources()) == 1);
  std::string bytes;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
    std::fclose(f);
  }
  return bytes;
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
  const std::string written = "/tmp/user_poi_text_fuzz_" + std::to_string(getpid()) + "/Poi.bkm";
  const std::string first = TextOf(index, written);
  VxStreamBinFile* back = new VxStreamBinFile();
  back->SetSourceName(Wide(written).c_str(), false);
  VxSearch again;
  check(back->Open() == 1 && again.LoadFromText(back, 74, Resources()) == 1);
  delete back;
  const Canon a = CanonOf(index), b = CanonOf(again);
  check(a.keys == b.keys && a.reals.size() == b.reals.size());
  for (size_t i = 0; i < a.reals.size(); ++i) check(Near(a.reals[i], b.reals[i]));
  if (a.reals.empty()) check(TextOf(again, written) == first);
  return 0;
}
