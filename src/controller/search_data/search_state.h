// The search states the controller keeps between searches: the address
// search (VXAddrSearchData) and a POI or bookmarks search (VXPOISearchData).
// Controller layer, below the search dialogs that fill them.
#pragma once

#include <cstdint>

#include "foundation/geometry/geo_types.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/text/wide_string.h"

class TSettingsRegistry;

// Points in radians; copying copies every field. Save2Reg and LoadFromReg
// keep the record in "settings.ini" (keys "ADDR_..."), points in degrees ×
// 1,000,000; the path is not used. 1 on success, 0 when the file cannot be
// opened (a load then leaves the record as it was) or a save failed.
// WriteToReg only hands the keys to the settings object, for a caller that
// writes the file once with everything it saves.
class VXAddrSearchData : public VxOwnNewDelete {
 public:
  int Save2Reg(const vxchar* path) const;
  int LoadFromReg(const vxchar* path);
  int WriteToReg(TSettingsRegistry& registry) const;

  jFL point{0, 0};
  jFL nw{0, 0};
  jFL se{0, 0};
  int32_t scale = -1;
  VXString CountryFileName;
  VXString CountryTitle;
  VXString ChartFileName;
  VXString ChartTitle;
  VXString RegTitle;
  VXString TownTitle;
  VXString StreetTitle;
  VXString StreetSubitemTitle;
  int32_t TownFlags = 0;
  int32_t StreetNdx = -1;
  int32_t res = 0;
};

// The same for a POI or bookmarks state, every key the prefix ("POI",
// "BKM"; null for none) followed by "_" and the field's name.
class VXPOISearchData : public VxOwnNewDelete {
 public:
  int Save2Reg(const vxchar* path, const vxchar* prefix) const;
  int LoadFromReg(const vxchar* path, const vxchar* prefix);
  int WriteToReg(TSettingsRegistry& registry, const vxchar* prefix) const;

  jFL point{0, 0};
  jFL nw{0, 0};
  jFL se{0, 0};
  int32_t scale = -1;
  VXString CountryFileName;
  VXString CountryTitle;
  VXString ChartFileName;
  VXString ChartTitle;
  VXString RegTitle;
  VXString Where;
  VXString CatName;
  VXString CatTitle;
  VXString PoiTitle;
  VXString Attr1Val, Attr1Img;
  VXString Attr2Val, Attr2Img;
  VXString Attr3Val, Attr3Img;
  VXString Attr4Val, Attr4Img;
  // The index's map property: 66, the map's general POI index.
  int32_t resName = 66;
  int32_t nCat = -1;
  int32_t nPoiInd = -1;
  int32_t res = 0;
  int32_t iDist = -1;
  bool bSearchByWhere = false;
  int32_t bSearchByRoute = 0;
};
