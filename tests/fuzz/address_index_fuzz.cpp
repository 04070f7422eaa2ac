// libFuzzer target for town and street indexes opened for search: whatever
// opens has its regions named, sorted, linked and renamed, its cookies
// made, its items walked from an empty text and from a few typed ones, and
// every street's buildings and crossroads read, prefixes taken from its
// own names typed with their letters (stepped and ranked), the spatial
// box walked, and the seen-names bitmap of a small index carried into
// this one; opened for
// street naming, every item, road object and name record read. Build and
// run as the other targets:
//   cmake --build build-fuzz -j8 --target address_index_fuzz
//   build-fuzz/tests/fuzz/address_index_fuzz -max_total_time=20
#include <cstddef>
#include <cstdint>

#include "datafiles/memory_stream.h"
#include "foundation/containers/record_array.h"
#include "search/search_index.h"

namespace {
// Opened for street naming: every item and road object named, every name
// record read by item and by cookie.
void nameStreets(cMemStruct* memory) {
  VxSearch index;
  if (!index.LoadToFindStreet(new VxStreamMemory(memory), 0)) return;
  const vxchar* second = nullptr;
  int marker = 0;
  uint8_t item[12];
  for (uint32_t i = 0; i < 64; ++i) {
    if (const vxchar* name = index.GetStreetNameBySearchIndex(i, &second, &marker)) (void)name[0];
    index.GetStreetNameByExternalIndex(i, &second, &marker);
    if (index.ReadNameRecordU(i)) (void)index.ReadNameRecordU(i)[11];
    if (index.InitIndexesCache(i, 2, 8, item)) index.ReadNameRecordU(0x80000000u | (item[0] | item[1] << 8));
  }
}

// A street's block: its frame, crossroads (their cookies named) and
// buildings.
void walkStreet(VxSearch& index, uint32_t item) {
  double a = 0, b = 0, c = 0, d = 0;
  uint32_t n = 0, m = 0, cookie = 0;
  index.GetStreetInfo(item, &a, &b, &c, &d, &n, &m);
  index.GetTownStreetsNumber(item, &n);
  if (index.InitStreetCrossesEnum(item))
    for (int k = 0; k < 256 && index.GetNextStreetCross(&a, &b, &cookie); ++k) {
      const vxchar* name = nullptr;
      if (index.GetItemByCookie(cookie, &name, &a, &b) && name) (void)name[0];
    }
  if (!index.InitBuildingsEnum(item)) return;
  const vxchar* number = nullptr;
  for (int k = 0; k < 256 && index.GetNextBuilding(&a, &b, &number); ++k) (void)number[0];
}

// The item's name typed from one letter on, with the letters it offers.
void typeName(VxSearch& index, const vxchar* name) {
  vxchar typed[8] = {0};
  for (int len = 1; len < 8 && name[len - 1]; ++len) {
    typed[len - 1] = name[len - 1];
    // Stepped, then ranked and collected.
    for (int ranked = 0; ranked < 2; ++ranked) {
      const vxchar* letters = nullptr;
      int more = 0;
      if (!(ranked ? index.InitItemEnum(typed, &more, &letters) : index.InitItemEnumFull(typed, &letters))) continue;
      if (letters) (void)letters[0];
      const vxchar* found = nullptr;
      uint32_t pos = 0, region = 0, item = 0;
      double lat = 0, lon = 0;
      for (int n = 0; n < 64 && index.GetNextItem(&found, &pos, &lat, &lon, &region, &item, nullptr); ++n)
        (void)found[0];
    }
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  cMemStruct memory(1, 4096);
  if (size && !memory.add(unsigned(size), nullptr, data)) return 0;
  nameStreets(&memory);
  VxSearch index;
  // The first bytes as an index of their own, the seen names kept.
  cMemStruct head(1, 4096);
  if (size > 16 && head.add(unsigned(size / 2), nullptr, data) &&
      index.LoadToSearch(nullptr, new VxStreamMemory(&head), 1251, 56, 0, 1))
    index.InitItemEnumTool(u"A", nullptr);
  if (!index.LoadToSearch(nullptr, new VxStreamMemory(&memory), 1251, 56, 0, 0)) return 0;
  for (uint32_t r = 0; r < index.GetRegionsNumber() && r < 64; ++r) {
    const vxchar* name = index.GetRegionName(r);
    index.GetAreaName(r);
    index.GetLinkedRegion(r);
    index.AddRegionInSearchByInd(r, int(r & 1));
    if (name) index.GetRegionInd(name);
    uint32_t sorted = 0;
    index.GetRegionNameSorted(r, &sorted);
  }
  index.SetMainRegion(u"Fuzz");
  index.AddRegionInSearchByName(u"Fuzz", 1);
  index.AddAllRegionsInSearch(1);
  for (uint32_t i = 0; i < 64; ++i) index.MakeOffsetCookie(i);
  for (const vxchar* text : {u"", u"A", u"AB", u"ABC"}) {
    if (!index.InitItemEnumFull(text, nullptr)) continue;
    const vxchar* name = nullptr;
    uint32_t pos = 0, region = 0, item = 0;
    double lat = 0, lon = 0;
    for (int n = 0; n < 256 && index.GetNextItem(&name, &pos, &lat, &lon, &region, &item, nullptr); ++n) {
      if (name) (void)name[0];
      walkStreet(index, item);
    }
  }
  index.InitBuildingsEnum(0x80000000u);
  const vxchar* name = nullptr;
  for (uint32_t i = 0; i < 16; ++i)
    if (index.GetItemByCookie(i, &name, nullptr, nullptr) && name) {
      const VXString copy(name);
      typeName(index, copy.c_str());
    }
  const vxchar* letters = nullptr;
  index.FillFirstLetters(1, &letters);
  index.FillSecondLetters(u"R", &letters);
  if (index.SetPoiSpaceSearch(43.73, 7.42, 2))
    for (int t = index.GetFirstSpiralSpaceInd(), n = 0; t >= 0 && n < 4096; t = index.GetNextSpiralSpaceInd(), ++n) {
    }
  return 0;
}
