// VXActionData, the record of a found or tapped point an action works on,
// and VXActions, the point actions (route start, finish and via point, the
// map markers, the bookmarks, the map information) carried out through the
// controller; the short and full action menus. Search dialogs layer;
// engine thread.
#pragma once

#include <cstdint>

#include "foundation/geometry/geo_types.h"
#include "foundation/text/wide_string.h"

class VxSearch;
class VxDictionary;
class cMemStruct;

struct VXActionData {
  static constexpr uint32_t kNoPoi = 0xFFFFFFFFu;
  // Radians: the point acted on, and the map point tapped to find it.
  jFL point{0, 0};
  jFL cursorPoint{0, 0};
  // The object's name record in the index that found it; kNoPoi for an
  // address, a tapped point or typed coordinates.
  uint32_t poiIndex = kNoPoi;
  VXString title;
  VXString text;
  VXString country, region, town, street, houseNumber;
};

class VXActions {
 public:
  VXActions() = delete;

  // Where a bookmark goes until the edit dialog adds it itself: without a
  // sink nothing is added.
  typedef void (*BookmarkSink)(const VXActionData& data, VxSearch* search);
  static void SetBookmarkSink(BookmarkSink sink);

  static void HideAllOnChart();
  static void ShowOnChart(VXActionData& data);
  static void SetStart(VXActionData& data);
  static void SetPoint(VXActionData& data);
  static void SetFinish(VXActionData& data);
  static void Add2Bookmarks(VXActionData& data, VxSearch* source);
  // The action of that name (compared case-sensitively); false for none
  // and for a bookmark question answered No.
  static bool ProcessActionByName(const vxchar* name, VXActionData& data, VxSearch* source);
};

// The short action menu on layout: true when left with
// "menu_back".
bool ProcessActionsDlg(VXActionData& data, VxSearch* source, const vxchar* layout);
