// What the dynamic POI fuzz targets do with a layer after an import: every
// search, enumeration and point list the warnings, the point information
// and the labels run, so that whatever was taken is read back whole.
#pragma once

#include "mapview/layers/dynamic/dynamic_poi_layer.h"

inline void VxWalkDynamicPoiLayer(VxDrawDinPoi &layer) {
  const cGeoFrame &data = layer.DataFrame();
  cGeoFrame frame = data.is_valid() ? data : cGeoFrame(90, -180, -90, 180);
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
