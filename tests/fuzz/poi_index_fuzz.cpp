// libFuzzer target for the POI index opened for drawing: the bytes are an
// index file; whatever opens has every tile loaded into a buffer of its size
// and every record read with its attributes, every code group positioned,
// the stored words read, written and masked, and the tiles of a few frames
// listed; then the same bytes opened for name search, held in memory and
// read lazily, every item's and every cookie's record and the item walk
// read, and POI searches of a few texts by category, around a centre and
// ordered by an attribute, with every result's attributes read, and along a
// track over the index's frame, each result's route distance read. Build and
// run as the other targets:
//   cmake --build build-fuzz -j8 --target poi_index_fuzz
//   build-fuzz/tests/fuzz/poi_index_fuzz -max_total_time=20
#include <cstddef>
#include <cstdint>
#include <vector>

#include "datafiles/memory_stream.h"
#include "foundation/containers/record_array.h"
#include "resources/object_attribute.h"
#include "resources/object_dictionary.h"
#include "search/search_along_track.h"
#include "search/search_index.h"

namespace {
void readTile(VxSearch& index, uint32_t tile) {
  uint32_t first = 0, records = 0, size = 0, group = 0, groups = 0;
  if (!index.GetInfoSpaceRecord(tile, &first, &records, &size, &group, &groups) || size > (1u << 20)) return;
  std::vector<uint8_t> buffer(size + 1);
  if (!index.LoadInCache(tile, 0, size, buffer.data())) return;
  for (uint32_t i = 0; i < records && i < 512; ++i) {
    tagPOINT at;
    int visible = 0;
    uint16_t code = 0, count = 0, w1 = 0, w2 = 0;
    VX_ATTRIBUTE* attrs = nullptr;
    if (!index.GetPoiRecord(tile, i, size, buffer.data(), &at, &visible, &code, &count, &attrs)) break;
    for (uint16_t k = 0; k < count; ++k) {
      const VX_VARIANT& v = attrs[k].value;
      if ((v.type == 4 || v.type == 6) && v.v.s) (void)v.v.s[0];
      if (v.type == 5 && v.v.a) (void)v.v.a[0];
    }
    index.GetStoredInfo(tile, size, buffer.data(), i, &w1, &w2);
    index.SetStoredInfo(tile, size, buffer.data(), i, uint16_t(w1 ^ 0x8000), w2);
  }
  for (uint32_t g = group; g < group + groups && g - group < 64; ++g) {
    uint16_t code = 0;
    uint32_t from = 0, count = 0;
    index.SetPoiCodesRecord(tile, g, size, buffer.data(), &code, &from, &count);
  }
  index.MaskAllStoredInfo(buffer.data(), size, 0x7FFF, 0, 0xFFFF, 0);
}

// Code 100 marked for search, 200 not.
VxDictionary* dictionary() {
  static VxDictionary* d = [] {
    VxDictionary* made = new VxDictionary();
    made->LoadFromXml(u"<dictionary><header attrLabel=\"1\"/><objects><category acron=\"P\" flags=\"0\">"
                      u"<obj code=\"100\" acron=\"A\" flags=\"1000000\"/><obj code=\"200\" acron=\"B\" flags=\"0\"/>"
                      u"</category></objects></dictionary>");
    return made;
  }();
  return d;
}

void searchPoi(VxSearch& index) {
  index.SetDictionary(dictionary());
  const VX_ATTRIBUTE by{7, {1, {0}}};
  for (int pass = 0; pass < 3; ++pass) {
    if (pass == 1) index.SetPoiSpaceSearch(43.73, 7.42, 0.5);
    if (pass == 2) index.SetResorting(&by, 0);
    for (const vxchar* text : {u"", u"A", u"MO", u"\u00C8\u2116ZE"}) {
      int more = 0;
      const vxchar* letters = nullptr;
      if (index.InitItemEnumPoi(text, 64, &more, &letters) <= 0) continue;
      const vxchar* name = nullptr;
      uint32_t pos = 0, region = 0, item = 0, tag = 0;
      double lat = 0, lon = 0, km = 0;
      while (index.GetNextItem(&name, &pos, &lat, &lon, &region, &item, &tag)) {
        uint16_t code = 0, count = 0;
        VX_ATTRIBUTE* attrs = nullptr;
        index.GetPoiInfoByIndex(item, &code, &count, &attrs);
        index.GetDistance(item, &km);
      }
    }
  }
  const VX_ATTRIBUTE off{0, {0, {0}}};
  index.SetResorting(&off, 1);
  index.ResetPoiSpaceSearch();
  uint32_t at = 0;
  tagPOINT point;
  uint16_t code = 0, count = 0;
  VX_ATTRIBUTE* attrs = nullptr;
  for (int n = 0; n < 4096 && index.GetNextPoi(&at, &point, &code, &count, &attrs); ++n) {
  }
}

// A corridor along a track across the index's frame and back.
void searchAlongTrack(VxSearch& index) {
  const VX_SEARCH_FILE_HEADER& h = index.Header();
  const GEO_POINT points[] = {{h.minLat, h.minLon}, {(h.minLat + h.maxLat) / 2, h.maxLon}, {h.maxLat, h.minLon},
                              {h.minLat, h.minLon}};
  cGeoTrackInterpolator track;
  for (const GEO_POINT& p : points) track.AddGeoPoint(&p);
  VxSearch::VxAlongTrack* corridor = index.AlongTrack();
  if (!corridor || !corridor->InitSearch(0, &track)) return;
  int more = 0;
  const vxchar* letters = nullptr;
  if (index.InitItemEnumPoi(u"", 64, &more, &letters) > 0) {
    const vxchar* name = nullptr;
    uint32_t pos = 0, region = 0, item = 0, tag = 0;
    double lat = 0, lon = 0, km = 0;
    while (index.GetNextItem(&name, &pos, &lat, &lon, &region, &item, &tag)) index.GetDistance(item, &km);
  }
  corridor->Clear();
}

void readForSearch(cMemStruct* memory, int held) {
  VxSearch index;
  if (!index.LoadToSearch(nullptr, new VxStreamMemory(memory), 0, 66, 0, held)) return;
  index.GetTopicName();
  const uint32_t items = index.Header().items.count < 4096 ? index.Header().items.count : 4096;
  for (uint32_t i = 0; i < items; ++i) {
    index.ReadNameRecordU(i);
    index.ReadNameRecordU(index.MakeOffsetCookie(i));
  }
  for (const vxchar* text : {u"", u"A", u"MO", u"\u00C8ZE"}) {
    if (!index.InitItemEnumFull(text, nullptr)) continue;
    const vxchar* name = nullptr;
    uint32_t pos = 0, region = 0, item = 0;
    double lat = 0, lon = 0;
    for (int n = 0; n < 4096 && index.GetNextItem(&name, &pos, &lat, &lon, &region, &item, nullptr); ++n)
      (void)name[0];
  }
  searchPoi(index);
  searchAlongTrack(index);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  cMemStruct memory(1, 4096);
  if (size && !memory.add(unsigned(size), nullptr, data)) return 0;
  readForSearch(&memory, 1);
  readForSearch(&memory, 0);
  VxSearch index;
  if (!index.LoadToDraw(new VxStreamMemory(&memory), 66, 0)) return 0;
  index.GetTopicName();
  uint16_t* codes = nullptr;
  index.GetUsedObjects(&codes);
  const uint32_t tiles = index.TileCount() < 256 ? index.TileCount() : 256;
  for (uint32_t t = 0; t < tiles; ++t) readTile(index, t);
  const int64_t spans[][4] = {{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
                              {0, 0, 1 << 20, 1 << 20},
                              {int64_t(1) << 31, -(1 << 20), (int64_t(1) << 32) + 1000, 1 << 20}};
  for (const auto& s : spans) {
    cFrame64 f;
    f.x1 = s[0], f.y1 = s[1], f.x2 = s[2], f.y2 = s[3];
    cMemStruct set(12, 16);
    index.AddSpaceIndsList(66, 0, &f, &set);
    cFrame tf;
    for (uint32_t i = 0; i < set.getCount() && i < 64; ++i)
      index.GetTileGeoFrame(reinterpret_cast<const uint32_t*>(set.getByIndex(i, nullptr))[1], &tf);
  }
  return 0;
}
