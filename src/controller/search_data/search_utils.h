// VXSearchUtils: the static helpers the search dialogs, the point
// information and the controller share: coordinates as text and back, the
// POI image table, the POI layers' show and warning switches, loading a
// map's search index and the address search's step tests. Controller layer.
#pragma once

#include "foundation/text/wide_string.h"
#include "foundation/vx_types.h"
#include "resources/map_property.h"

class VxSearch;
class VxSearchView;
class VxDictionary;
class VxMapCatalog;
class VxResources;
class VXAddrSearchData;
class VXPOISearchData;

class VXSearchUtils {
 public:
  // The buffer every caller of GetPOIImgName hands in, in 16-bit units.
  static constexpr unsigned kPoiImgNameSize = 256;

  static void SetSearchView(VxSearchView* view);
  static VxSearchView* GetSearchView();

  // "N55.75833"; -0.0 counts as north (east).
  static VXString GetLatStr(double rad);
  static VXString GetLonStr(double rad);
  // "5545.50000N", "03737.00000W".
  static VXString GetLatStrNMEA(double rad);
  static VXString GetLonStrNMEA(double rad);

  // Typed degrees: one number, degrees and minutes, or degrees, minutes and
  // seconds; hemisphere letters (Latin or Cyrillic) give the sign, the
  // leftmost deciding; every other character separates. 1 and *deg, or 0
  // with *deg untouched.
  static int ParseDegree(const vxchar* text, double* deg, bool latitude);
  static int GetLatByStr(const VXString& text, double& rad);
  static int GetLonByStr(const VXString& text, double& rad);

  // The table from POI category to image, filled once from the language
  // pack's "marker" item list "POI"; the image set follows the screen area
  // of that first call. 0 when the list is missing.
  static int InitMapPOIImgs();
  static const vx_map<VXString, VXString>& GetMapPOIImgs();
  // "set:image", with "|maskN" for an image whose name carries mask N from
  // its seventh character. out holds kPoiImgNameSize units; null (out
  // empty) for an unknown category or a result that would not fit.
  static vxchar* GetPOIImgName(vxchar* out, const vxchar* category);
  // Empties the table and takes the first set back; the tests' seam.
  static void ResetMapPOIImgs();

  // "street, number" from the POI's "STRNAM" and "NUMBER" attributes.
  static VXString GetPOIAddr(VxSearch* index, VxDictionary* dictionary, unsigned poi);
  static int GetDict4Poi(VxDictionary** out, VxMapCatalog* catalog, VxResources* resources, VX_MAP_PROPERTY p);
  static int GetShowPoi(VX_MAP_PROPERTY p, VxMapCatalog* catalog, VxResources* resources);
  static int SetShowPoi(bool on, VX_MAP_PROPERTY p, VxMapCatalog* catalog, VxResources* resources);
  static int GetWarnPoi(VX_MAP_PROPERTY p, VxMapCatalog* catalog, VxResources* resources, bool second);
  static int SetWarnPoi(bool on, VX_MAP_PROPERTY p, VxMapCatalog* catalog, VxResources* resources, bool second);

  // 0 loaded, 1 the map is not available, 2 the index was not loaded, 4 a
  // null argument.
  static int LoadSearch(VxSearch* index, const vxchar* mapFile, VX_MAP_PROPERTY p, VxMapCatalog* catalog);
  // flags 3: the region is also the main one; 7: all regions; others: that
  // region alone. An empty region takes all regions.
  static int SetRegion4Search(VxSearch* index, const vxchar* region, int flags);
  static int HasRegions(const vxchar* countryFile, VxMapCatalog* catalog);
  static int IsSeparatedChart(VXAddrSearchData* state, VxMapCatalog* catalog);
  static int HasTowns(VxSearch* index, VXAddrSearchData* state, VxMapCatalog* catalog);
  static int HasStreets(VxSearch* index, VXAddrSearchData* state, VxMapCatalog* catalog);
  static int HasBuildingsAndCrossroads(VxSearch* index, VXAddrSearchData* state, int* hasBuildings,
                                       int* hasCrossroads);

  // The found POI alone shown on its map, and all of them again.
  static int ShowPoiOnChart(VxSearch* index, VXPOISearchData* state, VxMapCatalog* catalog);
  static int ResetShownPoi(VXPOISearchData* state, VxMapCatalog* catalog);

 private:
  static int parseDegree(const vxchar* text, double* deg, bool latitude);
  static int poiImgName(vxchar* out, const vxchar* category);
};
