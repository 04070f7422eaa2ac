// The three result records of the nearest-objects search around a tapped
// point: an address (a house, or else a street), a POI of the general layer
// and a dynamic object (a server POI, a text note, an advertising POI or a
// monitored friend). Search dialogs layer.
#pragma once

#include <cstdint>

#include "foundation/geometry/geo_types.h"
#include "foundation/text/wide_string.h"

// Angles in radians, latitude first.
struct VXPointInfoAddrRes {
  jFL point{0, 0};  // the house found; before that, the map's overview centre
  jFL nw{0, 0};     // north-west corner of the street's frame (before that, of the map's)
  jFL se{0, 0};     // its south-east corner
  VXString Country;
  VXString MapName;
  VXString Town;
  VXString Street;
  VXString House;  // empty when only a street was found
  int32_t nMapNdx = -1;
  // First the external index of the nearest road (-1 none found), then the
  // street's cookie in the street index.
  int32_t nStreetNdx = -1;
  uint32_t nDist = 0xFFFFFFFF;  // whole metres to the house or street

  // "a, b"; either alone when the other is empty.
  static VXString AddNextAddrStr(const VXString& a, const VXString& b);
};

struct VXPointInfoPOIRes {
  jFL point{0, 0};
  VXString Name;
  uint32_t nPoiNdx = 0xFFFFFFFF;  // the POI's name record in the POI index
};

struct VXPointInfoDPOIRes {
  enum Kind : int32_t { kDynamic = 0, kText = 1, kAdvert = 2, kFriend = 3 };
  int32_t nKind = kDynamic;
  int32_t nReserved = 0;
  jFL point{0, 0};
  double dTime = 0;  // OLE day number of the position
  // Dynamic POI or text note: its type; advertising POI: its code; friend:
  // the monitored object's id.
  uint32_t nCode = 0xFFFFFFFF;
  VXString Image;
  VXString Name;  // a type's text id, an advertising POI's or a friend's name
  VXString Text;  // a text note's text, an advertising POI's second text
};
