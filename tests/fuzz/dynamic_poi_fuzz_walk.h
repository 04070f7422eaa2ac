// What the dynamic POI fuzz targets do with a layer after an import: every
// search, enumeration and point list the warnings, the point information
// and the labels run, so that whatever was taken is read back whole.
#pragma once

#include <cstddef>
#include <cstdint>

#include "mapview/layers/dynamic/dynamic_poi_layer.h"

// The first six bytes of a type-block input: the type, the record count (a
// byte, or with the type's top bit a 32-bit word, so that counts whose byte
// size wraps are reached) and the replace flag.
struct VxFuzzTypeHead {
  static constexpr size_t kBytes = 6;
  unsigned type;
  uint32_t count;
  bool replace;
  explicit VxFuzzTypeHead(const uint8_t *data)
      : type(data[0] & 0x3F),
        count(data[0] & 0x80 ? uint32_t(data[1]) | uint32_t(data[2]) << 8 | uint32_t(data[3]) << 16 |
                                   uint32_t(data[4]) << 24
                             : data[1]),
        replace(data[5] & 1) {}
};

// The frame a walk searches: the layer's data, or the whole globe.
inline cGeoFrame VxFuzzSearchFrame(const cGeoFrame &data) {
  return data.is_valid() ? data : cGeoFrame(90, -180, -90, 180);
}

inline void VxWalkDynamicPoiLayer(VxDrawDinPoi &layer) {
  cGeoFrame frame = VxFuzzSearchFrame(layer.DataFrame());
  double lat = 0, lon = 0, time = 0;
  unsigned index = 0, type = 0;
  layer.ResetSearch();
  layer.SearchItems(frame, 0xFFFFFFFF);
  for (layer.StartEnumItems();
       layer.GetNextItem(&lat, &lon, &time, nullptr, &index, &type);) {
  }
  layer.SelectPoiByIdx(0);
  layer.SearchItems((frame.top + frame.bottom) / 2,
                    (frame.left + frame.right) / 2, 5.0);
  layer.GetItemByInd(0, &lat, &lon, &time, &type);
  vx_vector<VxDrawDinPoi::TOwner> owners;
  layer.GetOwners(owners);
  const unsigned types[] = {0, 1, 2, 3, 63, 255};
  vx_map<unsigned, vx_vector<cDinPoi>> pois;
  layer.GetPois(types, 6, pois);
  for (unsigned t : types)
    layer.Clear(t);
  for (double age : {lat, lon, time})
    _FormatDpoiTime(age, u"d.", u"h.", u"min.");
}
