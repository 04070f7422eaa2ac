// The paging client's event containers: the known squares of each dynamic
// event kind with their server stamps (`CDinPoiContainer`), whose stamps go
// into the square request, and the custom events users placed
// (`CCustomPoiContainer`), shown through the controller until they expire.
// Online services.
#pragma once

#include <cstdint>
#include <set>

#include "foundation/geometry/geo_types.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/text/wide_string.h"
#include "foundation/vx_types.h"
#include "mapview/navi/square_event_array.h"

struct CDinPoiRect {
  uint32_t stamp = 0;  // the server's stamp of the square's data
  uint32_t spare[2] = {0, 0};
  vx_vector<jFL> points;  // radians
};

class CDinPoiContainer {
 public:
  typedef vx_map<int, CDinPoiRect> Squares;

  void UpdateEventCode(int kind, int square, uint32_t stamp, const vx_vector<jFL>& points);
  void UpdateEventCodeNoData(int kind, int square);
  // Every square whose key is not in keep goes, of every kind.
  void KillOldSquares(const std::set<int>& keep);
  // For kinds 1 to 7: an enabled kind adds its squares' stamps (or one
  // {0, -1, kind} when it knows none) and counts as read; a disabled kind
  // loses its squares.
  void GetStamps(unsigned kindMask, VxArraySquareEvent& out);
  // The kind's points when they changed since last read; false otherwise.
  bool GetEventsByType(int kind, vx_vector<jFL>& out);

  const vx_map<int, Squares>& GetSquares() const { return squares; }
  int GetChanged(int kind) const;

 private:
  vx_map<int, Squares> squares;
  vx_map<int, int> changed;
};

struct VXCustomPoi {
  int32_t type = 0;
  double latitude = 0, longitude = 0;  // degrees
  double expiry = 0;                   // UTC day count
  VXString text;
};

class CCustomPoiContainer {
 public:
  void Add(int type, double latitude, double longitude, double expiry, const vxchar* text);
  // Shows every event again through the controller, in order.
  void Update();
  // Drops the events that expired before now; shows the rest when any went.
  void CheckExpTime();
  const vx_vector<VXCustomPoi>& GetEvents() const { return events; }

 private:
  vx_vector<VXCustomPoi> events;
};
