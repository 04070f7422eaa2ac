/*
 * Keeps the stored routes in one linked list that the set owns, and edits one of them, the current
 * route. m_current is a second pointer into that list, so a step that frees or replaces a route
 * must also clear or move it. Load merges the file into the list and decides whether Save may
 * write. The setters create a current route when there is none, while the getters answer null or
 * 0. Whether a point is start, finish or via is worked out by WalkPoints from its place and the
 * route's flags, and counting, index lookup and the tap test all rely on it.
 */
#include "guidance/route_set/stored_route_set.h"

#include <cmath>

#include "device/record/dev_record.h"
#include "foundation/diagnostics/trace.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/storage/wide_file.h"
#include "foundation/text/wide_runtime.h"
#include "guidance/bookmarks/routes.h"
#include "projection/map_projection.h"

namespace {

const vxchar kCurrent[] = u"[CURRENT]";
constexpr unsigned kCodepageUtf8 = 65001;
// 60 nautical miles of 1852 m each.
constexpr double kTapMetresPerDegree = 111120.0;
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kTapMm = 7.0;
constexpr double kTapPixelsWithoutDevice = 15.0;
constexpr unsigned kNoIndex = 0xFFFFFFFF;

enum PointKind { kNone = 0, kStart = 1, kFinish = 2, kVia = 3 };

// Each point of the route with its kind, until visit says stop: the first
// point is the start and the last the finish when their flags are set.
template <class Visit>
void WalkPoints(const jRoute* route, Visit visit) {
  if (!route) return;
  for (jBookmark* b = route->getPoints(); b; b = b->nextBookmark()) {
    const bool first = b == route->getPoints(), last = !b->nextBookmark();
    // With both flags set, four points come out as start, via, via, finish. A single point with
    // both flags counts as the start, since that test comes first.
    const PointKind kind = first && route->hasStart() ? kStart : last && route->hasFinish() ? kFinish : kVia;
    if (!visit(b, kind)) return;
  }
}

bool Named(const jRoute* route, const vxchar* name) { return vxwcscmp(route->getName(), name) == 0; }

jRoute* FirstNamed(jRoute* list, const vxchar* name) {
  for (jRoute* r = list; r; r = r->next)
    if (Named(r, name)) return r;
  return nullptr;
}

bool Contains(const jRoute* list, const jRoute* route) {
  for (; list; list = list->next)
    if (list == route) return true;
  return false;
}

// The list in the opposite order.
jRoute* Reversed(jRoute* list) {
  jRoute* out = nullptr;
  while (list) {
    jRoute* r = list;
    list = r->next;
    r->next = out;
    out = r;
  }
  return out;
}

// Takes the first route of that name out of the list.
jRoute* Unlink(jRoute** list, const vxchar* name) {
  // at is the address of the link leading to the route, so taking out the head needs no special
  // case.
  for (jRoute** at = list; *at; at = &(*at)->next) {
    if (!Named(*at, name)) continue;
    jRoute* r = *at;
    *at = r->next;
    // Cut loose from its old neighbours, so the caller can link it in elsewhere.
    r->next = nullptr;
    return r;
  }
  return nullptr;
}

jRouteSet* MakeStoredRouteSet(VxProjection* projection, const vxchar* folder) {
  return new jStoredRouteSet(projection, folder);
}

}  // namespace

void VxRegisterStoredRouteSet() {
  VxNaviManagerFactories f = VxGetNaviManagerFactories();
  f.routeSet = MakeStoredRouteSet;
  VxSetNaviManagerFactories(f);
}

// The current route is a member of this list and goes with it; deleting m_current as well would
// free it twice.
jStoredRouteSet::~jStoredRouteSet() { jRoute::DeleteList(&m_routes); }

const vxchar* jStoredRouteSet::GetCurRouteName() { return kCurrent; }

jRoute* jStoredRouteSet::CheckCurRoute() {
  if (m_current) return m_current;
  jRoute* route = jRoute::AddRoute(&m_routes, nullptr, kCurrent);
  // A route that lost its name to a failed allocation would not come back
  // as the current one.
  if (route && !Named(route, kCurrent)) jRoute::DelRoute(&m_routes, route), route = nullptr;
  m_current = route;
  return m_current;
}

bool jStoredRouteSet::SetCurRoute(jRoute* route) {
  if (!route) return false;
  if (route == m_current) return true;
  // The list's own "[CURRENT]" becomes current as it is.
  if (Named(route, kCurrent) && Contains(m_routes, route)) return m_current = route, true;
  // The copy is made whole before the current route goes.
  jRoute* copy = jRoute::CopyRoute(*route, kCurrent);
  if (!copy) return false;
  // With no current route to replace, the copy becomes the head of the list.
  if (!m_current) {
    copy->next = m_routes;
    m_routes = copy;
  } else {
    // The copy takes over the current route's place, so the order of the list stays the same.
    for (jRoute** at = &m_routes; *at; at = &(*at)->next) {
      if (*at != m_current) continue;
      copy->next = m_current->next;
      *at = copy;
      break;
    }
    // The source of the copy cannot be the route deleted here, because passing the current route
    // returned early. Pointers obtained earlier from GetCurRoute are dangling from here on.
    delete m_current;
  }
  m_current = copy;
  return true;
}

bool jStoredRouteSet::DelRouteByName(const vxchar* name) {
  jRoute* route = name ? FirstNamed(m_routes, name) : nullptr;
  if (!route) return false;
  // Cleared before the route is freed, so m_current is not left pointing at deleted memory.
  if (route == m_current) m_current = nullptr;
  jRoute::DelRoute(&m_routes, route);
  return true;
}

bool jStoredRouteSet::Load() {
  // Save refuses to write while this is false, so a load that breaks off cannot lead to the file
  // being overwritten.
  SetLoaded(false);
  // Declared outside the lambda so that whatever was read before a failure can still be deleted
  // below.
  jRoute* loaded = nullptr;
  const int read = VxFailOnNoMemory("load the stored routes", [&] {
    const VXString path = Path();
    if (jRoute::LoadRoutes(path.c_str(), &loaded)) return 1;
    // An absent file is an empty list a save may write; any other failure
    // keeps the file from being written over.
    const bool missing = VxProbeFile(path.c_str()) == VxFileState::missing;
    SetLoaded(missing);
    if (!missing) trace("route file 'routes.dat' %s", VxFileProblem(path.c_str()).c_str());
    return 0;
  });
  if (!read) {
    jRoute::DeleteList(&loaded);
    return false;
  }
  // The reader puts each route at the head; the file's order is kept.
  Merge(Reversed(loaded));
  // Merge clears m_current when the file brings its own "[CURRENT]"; this picks up the
  // replacement. If the list has no route of that name, m_current stays as it is.
  if (jRoute* current = FirstNamed(m_routes, kCurrent)) m_current = current;
  SetLoaded(true);
  return true;
}

// A list A, B and a file B, C give A, the file's B, C. If the file holds B twice, the first
// replaces the list's B and the second is appended at the end.
void jStoredRouteSet::Merge(jRoute* loaded) {
  jRoute** at = &m_routes;
  for (; *at; at = &(*at)->next) {
    jRoute* fresh = Unlink(&loaded, (*at)->getName());
    if (!fresh) continue;
    jRoute* old = *at;
    // The new route is linked in at the old one's place before the old one is deleted, and the
    // walk then continues from the new one.
    fresh->next = old->next;
    *at = fresh;
    if (old == m_current) m_current = nullptr;
    delete old;
  }
  *at = loaded;
}

bool jStoredRouteSet::Save() {
  if (!IsLoaded()) return false;
  return VxFailOnNoMemory("save the stored routes",
                          [&] { return jRoute::SaveRoutes(Path().c_str(), m_routes, kCodepageUtf8); }) != 0;
}

// ---- editing the current route ----

void jStoredRouteSet::SetStart(const jFL* point) {
  if (jRoute* route = CheckCurRoute()) route->SetStart(point);
}

void jStoredRouteSet::SetFinish(const jFL* point) {
  if (jRoute* route = CheckCurRoute()) route->SetFinish(point);
}

const jFL* jStoredRouteSet::Copy(const jBookmark* point, jFL& to) {
  if (!point) return nullptr;
  to = jFL{point->getCoords()[0], point->getCoords()[1]};
  return &to;
}

const jFL* jStoredRouteSet::GetStart() const { return m_current ? Copy(m_current->GetStart(), m_start) : nullptr; }

const jFL* jStoredRouteSet::GetFinish() const {
  return m_current ? Copy(m_current->GetFinish(), m_finish) : nullptr;
}

bool jStoredRouteSet::AddRoutePoint(const jFL* point) {
  // Checked before CheckCurRoute, so a refused point does not create a route. With 19 via points
  // present, the next is turned away.
  if (!point || GetRoutePointsNum() >= kMaxViaPoints) return false;
  jRoute* route = CheckCurRoute();
  if (!route) return false;
  const unsigned before = GetRoutePointsNum();
  route->AddRoutePoint(point);
  // Success is judged by recounting the via points.
  return GetRoutePointsNum() > before;
}

void jStoredRouteSet::ClearRoutePoints() {
  if (m_current) m_current->ClearRoutePoints();
}

unsigned jStoredRouteSet::GetRoutePointsNum() const {
  unsigned n = 0;
  // The comma expression adds 1 for a via point and then returns true, so the walk runs to the
  // end.
  WalkPoints(m_current, [&](jBookmark*, PointKind kind) { return n += kind == kVia, true; });
  return n;
}

jBookmark* jStoredRouteSet::ViaPoint(unsigned index) const {
  jBookmark* found = nullptr;
  unsigned n = 0;
  WalkPoints(m_current, [&](jBookmark* b, PointKind kind) {
    // n advances for via points alone, because && skips n++ for the others. On a route with a
    // start, index 0 is therefore the second point.
    if (kind == kVia && n++ == index) found = b;
    return !found;
  });
  return found;
}

// Each call overwrites m_via and returns the same address, so a caller that needs two points must
// copy the first before asking for the second.
const jFL* jStoredRouteSet::GetRoutePoint(unsigned index) const { return Copy(ViaPoint(index), m_via); }

bool jStoredRouteSet::DelRoutePointByIndex(unsigned index) {
  jBookmark* point = ViaPoint(index);
  // A point is found only when m_current is set, so the short circuit also guards that pointer.
  return point && m_current->DelRPoint(point) >= 0;
}

bool jStoredRouteSet::DelRoutePoint(const tagPOINT* screen, VxDevRecord* device) {
  jBookmark* found = nullptr;
  // A tap whose nearest point is the start or the finish deletes nothing, even if a via point also
  // lies within reach.
  if (FindRoutePointInternal(screen, nullptr, device, Projection(), m_current, &found) != kVia) return false;
  return m_current->DelRPoint(found) >= 0;
}

int jStoredRouteSet::FindRoutePoint(const tagPOINT* screen, unsigned* index, VxDevRecord* device) {
  jBookmark* found = nullptr;
  return FindRoutePointInternal(screen, index, device, Projection(), m_current, &found);
}

int jStoredRouteSet::FindRoutePointInternal(const tagPOINT* screen, unsigned* index, VxDevRecord* device,
                                            VxProjection* projection, const jRoute* route, jBookmark** found) {
  // Set before the early return, so the caller gets a defined index in every case.
  if (index) *index = kNoIndex;
  if (!route || !screen || !projection || !route->getPoints()) return kNone;
  const GEO_POINT tap = projection->ScreenToGeo3D(screen->x, screen->y);
  // The reach is a size on the screen, turned into pixels and then into metres at the projection's
  // scale.
  const double pixels = device ? std::trunc(device->MMetersToScreenPics(kTapMm)) : kTapPixelsWithoutDevice;
  const double radius = projection->ScreenToMeters(pixels);
  // The east-west degree shrinks with the cosine of the latitude (in radians).
  const double eastWest = std::cos(tap.lat / kDegreesPerRadian);
  // Squared distances are compared, which saves the root. The strict test below leaves out a point
  // exactly on the radius, and of two equally near points the first wins.
  double nearest = radius * radius;
  int kind = kNone;
  unsigned vias = 0;
  WalkPoints(route, [&](jBookmark* b, PointKind k) {
    vias += k == kVia;
    const double dy = (tap.lat - b->getCoords()[0] * kDegreesPerRadian) * kTapMetresPerDegree;
    const double dx = eastWest * (tap.lon - b->getCoords()[1] * kDegreesPerRadian) * kTapMetresPerDegree;
    const double d2 = dy * dy + dx * dx;
    if (d2 < nearest) {
      nearest = d2, kind = k;
      // For a start vias is still 0, and 0 - 1 wraps to 0xFFFFFFFF, the same as kNoIndex. A finish
      // after two via points gives 1.
      if (index) *index = vias - 1;
      if (found) *found = b;
    }
    return true;
  });
  return kind;
}

void jStoredRouteSet::Draw(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection,
                           cMaskMap* mask) {
  if (device && settings && mask && projection && m_current) m_current->DrawRoute(device, settings, projection);
}
