// libFuzzer target for the one-time import of the older bookmark list: the
// bytes are a "bookmarks.dat" imported into the user's POI index through
// the sample resource pack's dictionaries; whatever is imported has every
// record readable, is written as the user's text and reads back as the same
// number of POI. Build and run as the other targets:
//   cmake --build build-fuzz -j8 --target bookmark_import_fuzz
//   build-fuzz/tests/fuzz/bookmark_import_fuzz -max_total_time=20
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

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

std::string Folder() { return "/tmp/bookmark_import_fuzz_" + std::to_string(getpid()); }

VxResources* Resources() {
  static VxResources* res = [] {
    mkdir(Folder().c_str(), 0700);
    VxResources* r = new VxResources();
    check(r->Initialize(Wide(VX_RESOURCE_PACK).c_str(), Wide(Folder()).c_str(), Wide(Folder()).c_str()) == 1);
    return r;
  }();
  return res;
}

size_t Count(VxSearch& index) {
  size_t n = 0;
  check(vxtest::ForEachPoiRecord(index, [&](uint32_t, const tagPOINT&, uint16_t code, uint16_t count,
                                            const VX_ATTRIBUTE* attrs) {
    check(code == 18000 && count >= 1 && attrs);
    ++n;
  }));
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  cMemStruct memory(1, 4096);
  if (size && !memory.add(unsigned(size), nullptr, data)) return 0;
  VxStreamMemory old(&memory);
  VxSearch index;
  check(index.Create(74, 1, 1) == 1);
  if (!index.LoadBookmarks(&old, Resources())) return 0;
  const size_t imported = Count(index);
  const std::string path = Folder() + "/Poi.bkm";
  VxStreamBinFile out;
  out.SetSourceName(Wide(path).c_str(), false);
  check(index.StoreToTextFile(&out, Resources()) == 1);
  VxStreamBinFile* in = new VxStreamBinFile();
  in->SetSourceName(Wide(path).c_str(), false);
  VxSearch text;
  check(in->Open() == 1 && text.LoadFromText(in, 74, Resources()) == 1);
  delete in;
  check(Count(text) == imported);
  return 0;
}
