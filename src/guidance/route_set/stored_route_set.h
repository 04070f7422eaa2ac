// jStoredRouteSet: the navigation view's route-point set over the user's
// stored routes (a jRoute list kept in "routes.dat"), whose points being
// edited are the route named "[CURRENT]"; its editing, the hit test of a
// tap against its points and the drawing of their marks. Guidance layer.
#pragma once

#include "mapview/navi/navi_neighbours.h"

class jRoute;
class jBookmark;

class jStoredRouteSet : public jRouteSet {
 public:
  // At most this many via points.
  static constexpr unsigned kMaxViaPoints = 19;

  jStoredRouteSet(VxProjection* projection, const vxchar* folder) : jRouteSet(projection, folder) {}
  ~jStoredRouteSet() override;
  jStoredRouteSet(const jStoredRouteSet&) = delete;
  jStoredRouteSet& operator=(const jStoredRouteSet&) = delete;

  // "[CURRENT]".
  static const vxchar* GetCurRouteName();
  // The current route, made (without points) when there is none; null when
  // memory ran out.
  jRoute* CheckCurRoute();
  jRoute* GetCurRoute() const { return m_current; }
  jRoute* GetRoutes() const { return m_routes; }
  // The head of the stored routes, for jRoute::AddRoute.
  jRoute** GetRouteList() { return &m_routes; }
  // A stored route of another name is copied into the current route with
  // its names and flags, and stays as it was; the route "[CURRENT]" of the
  // list becomes current itself. False (nothing changed) for null or when
  // memory ran out.
  bool SetCurRoute(jRoute* route);
  // Deletes the first route of that exact name; deleting the current route
  // leaves none current, so the next edit makes a new one.
  bool DelRouteByName(const vxchar* name);

  // The file's routes join the list in the file's order, each replacing a
  // route of its name already there (so loading twice doubles nothing); the
  // first "[CURRENT]" becomes current. False when the file is missing or
  // could not be read whole, and the list is then as it was.
  bool Load() override;
  // Every stored route through the durable replace, in UTF-8.
  bool Save() override;

  void SetStart(const jFL* point) override;
  const jFL* GetStart() const override;
  void SetFinish(const jFL* point) override;
  const jFL* GetFinish() const override;
  bool AddRoutePoint(const jFL* point) override;
  void ClearRoutePoints() override;
  bool DelRoutePointByIndex(unsigned index) override;
  bool DelRoutePoint(const tagPOINT* screen, VxDevRecord* device) override;
  int FindRoutePoint(const tagPOINT* screen, unsigned* index, VxDevRecord* device) override;
  unsigned GetRoutePointsNum() const override;
  const jFL* GetRoutePoint(unsigned index) const override;

  void Draw(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection, cMaskMap* mask) override;

  // The point of route nearest to the tap within 7 mm of the device (15
  // pixels without one): its kind (0 none, 1 start, 2 finish, 3 via point),
  // the via points met up to and including it, less one, in *index
  // (0xFFFFFFFF for a start or none), the point in *found.
  static int FindRoutePointInternal(const tagPOINT* screen, unsigned* index, VxDevRecord* device,
                                    VxProjection* projection, const jRoute* route, jBookmark** found);

 private:
  jBookmark* ViaPoint(unsigned index) const;
  // The coordinates a getter hands out, copied from their bookmark.
  static const jFL* Copy(const jBookmark* point, jFL& to);
  // The loaded routes in place of the list's routes of their names; the
  // rest after the list's.
  void Merge(jRoute* loaded);

  jRoute* m_routes = nullptr;
  jRoute* m_current = nullptr;
  mutable jFL m_start{0, 0}, m_finish{0, 0}, m_via{0, 0};
};

// Start-up: the navigation view makes this set.
void VxRegisterStoredRouteSet();
