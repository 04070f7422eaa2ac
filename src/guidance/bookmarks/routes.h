// jRoute, a named stored route: one chain of points (a start first when it
// has one, the finish last when it has one, via points between), kept in a
// singly linked route list; its editing, the route file, and the drawing of
// its points as numbered marks on the map. Guidance layer.
#pragma once

#include "foundation/geometry/geo_types.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/runtime/colour.h"
#include "guidance/bookmarks/markers.h"

class VxDevRecord;
class VxProjection;
struct VX_VIEW_SETTINGS;

class jRoute : public VxOwnNewDelete {
 public:
  jRoute() = default;
  ~jRoute();
  jRoute(const jRoute&) = delete;
  jRoute& operator=(const jRoute&) = delete;

  // "..." when the route has no name.
  const vxchar* getName() const;
  void setName(const vxchar* name);
  jBookmark* getPoints() const { return m_points; }
  bool hasStart() const { return m_hasStart != 0; }
  bool hasFinish() const { return m_hasFinish != 0; }

  jBookmark* GetStart() const { return m_hasStart ? m_points : nullptr; }
  jBookmark* GetFinish() const;
  // A new point at the head of the chain, named when a name is given.
  jBookmark* AddRPoint(double lat, double lon, const vxchar* name);
  // With a point: a new start "Start" (or the start moved there); without:
  // the start deleted. The finish alike, at the tail.
  void SetStart(const jFL* point);
  void SetFinish(const jFL* point);
  // A via point "Point": before the finish when there is one, else last.
  void AddRoutePoint(const jFL* point);
  int DelRPoint(jBookmark* point) { return jBookmark::DelBookmark(point, &m_points); }
  // Every point between the start and the finish (each kept when flagged).
  void ClearRoutePoints();

  // A new route at the head of the list with copies of the bookmarks (in
  // the reverse of their order); null when it could not be made.
  static jRoute* AddRoute(jRoute** list, jBookmark* bookmarks, const vxchar* name);
  // A new route at the head of the list: start, vias 0 to count - 1, finish;
  // named by the local time when name is null or empty.
  static jRoute* AddRoute(jRoute** list, const jFL* start, const jFL* finish, const jFL* vias, int count,
                          const vxchar* name);
  // A new route in no list, named name, with copies of from's points (names
  // included, in order) and its start and finish flags; null when memory ran
  // out for any part of it.
  static jRoute* CopyRoute(const jRoute& from, const vxchar* name);
  // The 0-based position of the route deleted, -1 when it is not in the list.
  static int DelRoute(jRoute** list, jRoute* route);
  static void DeleteList(jRoute** list);

  // The route file through the durable replace: 1 when written, 0 without a
  // path or when it could not be written (the old file kept).
  static int SaveRoutes(const vxchar* path, jRoute* list, unsigned codepage);
  // The file's routes at the head of the list, in the reverse of the
  // file's order, their points in order. 0 without a path, a file or its
  // header, or when memory ran out; what was read stays linked.
  static int LoadRoutes(const vxchar* path, jRoute** list);

  // The point marks: "S", "F" and the via numbers.
  void DrawRoute(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection) const;
  static void DrawStart(VxDevRecord* device, VX_VIEW_SETTINGS* settings, const tagPOINT* point);
  static void DrawFinish(VxDevRecord* device, VX_VIEW_SETTINGS* settings, const tagPOINT* point);
  static void DrawPoint(VxDevRecord* device, VX_VIEW_SETTINGS* settings, const tagPOINT* point, unsigned number);
  // Nothing without a device or the controller's route colours.
  static void DrawInfoPoint(VxDevRecord* device, VX_VIEW_SETTINGS* settings, const tagPOINT* point,
                            const vxchar* text);

  jRoute* next = nullptr;

 private:
  class Reader;

  vxchar* m_name = nullptr;
  jBookmark* m_points = nullptr;
  uint8_t m_hasStart = 0;
  uint8_t m_hasFinish = 0;
  // The presentation block; nothing here reads it.
  cColor m_colour{0xFFFFFF};
  double m_widths[2] = {0.7, 0.7};
  uint32_t m_colours[9] = {0x00C0C0, 0xFF0000, 0x00FFFF, 0xFF0000, 0x00FF00, 0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000};
};
