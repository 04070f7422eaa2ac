// What the text POI fuzz targets do with a layer after an import: the
// searches and enumeration point information runs with each result's text,
// the selection twice, the stamps of a square request, the owners and
// point lists, and the items' texts as drawing cuts them.
#pragma once

#include "dynamic_poi_fuzz_walk.h"
#include "mapview/layers/dynamic/text_poi_layer.h"
#include "mapview/navi/square_event_array.h"

inline void VxWalkTextPoiLayer(VxDrawDinTextPoi &layer) {
  cGeoFrame frame = VxFuzzSearchFrame(layer.DataFrame());
  double lat = 0, lon = 0, time = 0, centreLat = (frame.top + frame.bottom) / 2;
  unsigned index = 0, type = 0;
  layer.ResetSearch();
  layer.SearchItems(frame, 0xFFFFFFFF);
  layer.SearchItems(centreLat, (frame.left + frame.right) / 2, 5.0);
  for (layer.StartEnumItems(); layer.GetNextItem(&lat, &lon, &time, nullptr, &index, &type);) {
    const vxchar *text = layer.GetItemText(index);
    cDObj o;
    o.time = time;
    if (text)
      o.text = text;
    cDrawDObj item;
    layer.AddDrawObjText(o, item);
    VxDrawDinObj::FormatDpoiTime(time, u"d.", u"h.", u"min.");
  }
  layer.SelectPoiByIdx(0);
  layer.SelectPoiByIdx(0);
  VxArraySquareEvent stamps;
  layer.GetStamps(stamps);
  vx_vector<VxDrawDinObj::TOwner> owners;
  layer.GetOwners(owners);
  const unsigned types[] = {0, 1, 2, 3, 63, 255};
  vx_map<unsigned, vx_vector<cDObj>> objects;
  layer.GetPois(types, 6, objects);
  layer.GetCountNewItems();
}
