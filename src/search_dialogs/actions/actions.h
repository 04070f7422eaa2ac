// VXActionData, the record of a found point an action works on, and
// VXActions, the point actions (route start, finish and via point, the map
// markers, the bookmarks) carried out through the controller. Search
// dialogs layer; engine thread.
#pragma once

#include <cstdint>

#include "foundation/geometry/geo_types.h"
#include "foundation/text/wide_string.h"

class VxSearch;

struct VXActionData {
  // Radians.
  jFL point{0, 0};
  double value1 = 0, value2 = 0;
  int32_t nValue = -1;
  // The name, a second text and the five address parts.
  VXString Text[7];
};

class VXActions {
 public:
  // Where a bookmark goes: the bookmarks' owner registers it at start-up;
  // without one nothing is added. 1 added, 0 not.
  typedef int (*BookmarkSink)(const VXActionData& data, VxSearch* search);
  static void SetBookmarkSink(BookmarkSink sink);

  // 1 when the controller took the point.
  static int SetStart(VXActionData& data);
  static int SetFinish(VXActionData& data);
  static int SetPoint(VXActionData& data);
  // The point's marker, the map centred on it.
  static int ShowOnChart(VXActionData& data);
  static int HideAllOnChart();
  static int Add2Bookmarks(VXActionData& data, VxSearch* search);
};
