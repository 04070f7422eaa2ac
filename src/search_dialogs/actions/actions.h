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

  static void HideAllOnChart();
  static void ShowOnChart(VXActionData& data);
  static void SetStart(VXActionData& data);
  static void SetPoint(VXActionData& data);
  static void SetFinish(VXActionData& data);
  // The object as a new bookmark of the catalog's user index, opened at
  // once in the POI edit dialog; nothing is added when it cannot be.
  static void Add2Bookmarks(VXActionData& data, VxSearch* source);
  // The name without a trailing parenthesised remark.
  static VXString FormatMarkerHystoryName(const vxchar* name);
  // The action of that name (compared case-sensitively); false for none
  // and for a bookmark question answered No.
  static bool ProcessActionByName(const vxchar* name, VXActionData& data, VxSearch* source);
};

// One text attribute appended: the text into texts (2-byte elements), the
// attribute pointing at it into attrs (VX_ATTRIBUTE elements); the earlier
// text attributes are pointed again when the texts move.
void AddStrAttr(VxDictionary* dict, cMemStruct* attrs, cMemStruct* texts, unsigned short code, const vxchar* text);

// The short and the full action menu on layout: true when left with
// "menu_back".
bool ProcessActionsDlg(VXActionData& data, VxSearch* source, const vxchar* layout);
bool ProcessFullActionsDlg(VXActionData& data, VxSearch* source, const vxchar* layout);

// Puts the action by name into the controller's run table.
void VxRegisterPointActions();
