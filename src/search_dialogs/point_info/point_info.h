// VXPointInfo: what lies near a tapped point: the nearest house with its
// address or else the nearest street, the general layer's POIs, the dynamic
// POIs the server sent and the monitored friends, each nearest first. Made
// on the stack for one tap on the engine thread. Search dialogs layer.
#pragma once

#include <cstdint>

#include "foundation/geometry/geo_types.h"
#include "foundation/text/wide_string.h"
#include "search_dialogs/point_info/point_info_results.h"

class VxMapCatalog;
class VxProjection;
class VxSearch;
class VxDictionary;
class VxCellContentEnum;
class VxDrawDinPoi;
class VxDrawDinTextPoi;
class VxDrawAdvDinPoi;

class VXPointInfo {
 public:
  // Metres; the tap passes ten times this as the street radius.
  static constexpr unsigned POINT_INFO_DEF_SEARCH_DIST = 100;
  // Metres per degree of the house distances.
  static constexpr double kMetresPerDegree = 111120.0;

  VXPointInfo() = default;
  VXPointInfo(VxMapCatalog* catalog, VxProjection* projection) : m_pCatalog(catalog), m_pProj(projection) {}
  virtual ~VXPointInfo();
  VXPointInfo(const VXPointInfo&) = delete;
  VXPointInfo& operator=(const VXPointInfo&) = delete;

  // Radii in metres. 1 when a house or, failing that, a street was found.
  int GetNearestAddr(jFL point, VXPointInfoAddrRes& res, unsigned long streetRadius, unsigned long houseRadius);
  // The nearest named road by ground distance to its segments, strictly
  // inside the radius.
  int GetNearestStreet(jFL point, VXPointInfoAddrRes& res, unsigned long radius);
  // The road cell's enumeration around the point with the map's street
  // index loaded; fills the map's part of res. The caller deletes it.
  VxCellContentEnum* InitRoadEnum(jFL point, VXPointInfoAddrRes& res, VxSearch* streetIndex, unsigned long radius);
  void FillDataByStreetNdx(VxCellContentEnum* e, VxSearch* streetIndex, unsigned external, VXPointInfoAddrRes& res);

  // The general POIs within the radius, nearest first: their number.
  int InitPOIInfo(jFL point, VxSearch** index, VxDictionary* dict, unsigned long radius);
  int GetNextNearestPOI(VXPointInfoPOIRes& res);
  void FInitPOIInfo();

  // Advertising POIs, then text notes, then dynamic POIs; null layers are
  // skipped.
  int InitDPOIInfo(jFL point, VxDrawDinPoi* dynamic, VxDrawDinTextPoi* text, VxDrawAdvDinPoi* advert,
                   unsigned long radius);
  int GetNextNearestDPOI(VXPointInfoDPOIRes& res);
  void FInitDPOIInfo();

  int InitMonObjInfo(jFL point, unsigned long radius);
  int GetNextNearestMonObj(VXPointInfoDPOIRes& res);
  void FInitMonObjInfo();

  // Squared metres from a to b (degrees), longitude scaled at b's latitude.
  static double CalcQuadDist(GEO_POINT a, GEO_POINT b);
  static const vxchar* GetDPOIName(unsigned type);
  // The image of a dynamic POI type; null for a null out or an unknown type.
  static vxchar* GetDPOIImg(vxchar* out, unsigned type);
  // 0 to 3: the picture size for the screen's area.
  static unsigned GetDPOIImageNdx();
  static GEO_POINT jFL2Geo_Point(jFL p);
  static jFL Geo_Point2jFL(GEO_POINT p);

  VxMapCatalog* m_pCatalog = nullptr;
  VxProjection* m_pProj = nullptr;
  VxSearch* m_pPoiSearch = nullptr;
  VxDrawDinPoi* m_pDinPoi = nullptr;
  VxDrawDinTextPoi* m_pDinTextPoi = nullptr;
  VxDrawAdvDinPoi* m_pAdvDinPoi = nullptr;

 protected:
  // Every index this object uses is made here; null when out of memory.
  virtual VxSearch* NewIndex();

 private:
  int nearestHouse(VxCellContentEnum& e, VxSearch& index, jFL point, unsigned long houseRadius,
                   VXPointInfoAddrRes& res, uint32_t* external);
  int nearestStreet(VxCellContentEnum& e, VxSearch& index, jFL point, unsigned long radius, VXPointInfoAddrRes& res);
  int fillStreet(VxCellContentEnum* e, VxSearch* streetIndex, unsigned external, VXPointInfoAddrRes& res);
  bool m_monSearch = false;
};
