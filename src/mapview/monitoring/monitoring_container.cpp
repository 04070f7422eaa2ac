/*
 * Owns the monitored friends, indexed by key, and tells the registered delegates when one is
 * added, changed, selected or removed. Reports are routed to a friend by key or instance id, and
 * OnObjectChanged follows once he has accepted the position. Recording and offline drawing are
 * container-wide settings, pushed to the friends present and given to new ones by Adopt. A radius
 * search copies its hits into a result list, which StartEnumItems and GetNextItem then walk.
 */
#include "mapview/monitoring/monitoring_container.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "foundation/geometry/geo_point.h"
#include "foundation/text/wide_runtime.h"
#include "mapview/monitoring/alarm_zones.h"
#include "mapview/workspace/neighbour_services.h"
#include "platform/command_interface.h"

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
// Used for the cosine of the search centre; the friends' stored radians go back to degrees with
// the constant above.
constexpr double kCentreRadiansPerDegree = 0.01745329252;
constexpr int kHitHalf = 11;

VxPoiImageNameHook g_poiImageName = nullptr;

bool Empty(const vxchar* text) { return !text || !*text; }

}  // namespace

// Keys that differ only in case are equal, which lets AddObject replace the spelling of a key
// without moving its entry.
bool VxKeyLessNoCase::operator()(const VXString& a, const VXString& b) const {
  return vxwcsicmp(a.c_str(), b.c_str()) < 0;
}

void VxSetPoiImageNameHook(VxPoiImageNameHook hook) { g_poiImageName = hook; }

// Announces every removal, so registered delegates must still be alive when the container is
// destroyed.
CMonitoringContainer::~CMonitoringContainer() { clear(); }

// A slot must not register another delegate, since that would grow the list being walked.
void CMonitoringContainer::Announce(void (IMonitoringDelegate::*slot)(CMonitoringObject*),
                                    CMonitoringObject* object) {
  for (IMonitoringDelegate* d : delegates) (d->*slot)(object);
}

void CMonitoringContainer::Changed(CMonitoringObject* object) { Announce(&IMonitoringDelegate::OnObjectChanged, object); }

// Run on each new object before it enters the index. The container's settings replace those a
// copied object brought along, and without a paging client there is no zone store, so WatchZones
// raises no alarms.
void CMonitoringContainer::Adopt(CMonitoringObject* object) {
  object->owner = this;
  object->zoneStore = pagingClient ? &pagingClient->GetAlarmZones() : nullptr;
  object->recordTrack = recordTrack;
  object->drawOffline = drawOffline;
}

CMonitoringObject* CMonitoringContainer::Add(const vxchar* name, const vxchar* key, const vxchar* group,
                                             bool fromServer) {
  if (Empty(name) || Empty(key)) return nullptr;
  // The first friend from the server drops everything held until then; later ones add to the list.
  // The check for an empty name or key comes earlier, so a useless entry cannot trigger this.
  if (fromServer && !receivedFromServer) {
    clear();
    receivedFromServer = 1;
  }
  const VXString k(key);
  auto found = objects.find(k);
  // A known key returns its object untouched, name and group included; AddObject is the call that
  // updates them.
  if (found != objects.end()) return found->second;
  // The pointer guards the object until the index holds it: if emplace runs out of memory, the
  // object is freed.
  std::unique_ptr<CMonitoringObject> made(new CMonitoringObject(name, key, group));
  Adopt(made.get());
  CMonitoringObject* object = made.get();
  objects.emplace(k, object);
  made.release();
  modified = 1;
  Announce(&IMonitoringDelegate::OnObjectAdded, object);
  return object;
}

// Unlike the Add above, this one replaces an object with an equal key. The copy is complete before
// the old object is deleted, so a failed copy loses nothing.
CMonitoringObject* CMonitoringContainer::Add(const CMonitoringObject& source, bool) {
  std::unique_ptr<CMonitoringObject> made(new CMonitoringObject(source));
  Adopt(made.get());
  CMonitoringObject* object = made.get();
  auto found = objects.find(source.key);
  if (found != objects.end()) {
    delete found->second;
    objects.erase(found);
  }
  objects.emplace(source.key, object);
  made.release();
  modified = 1;
  Announce(&IMonitoringDelegate::OnObjectAdded, object);
  return object;
}

void CMonitoringContainer::AddObject(const vxchar* name, const vxchar* key, const vxchar* group) {
  if (Empty(name) || Empty(key)) return;
  auto found = objects.find(VXString(key));
  if (found == objects.end()) {
    Add(name, key, group, false);
    return;
  }
  // Updated in place, so pointers to the object stay good and its position, flags and track
  // survive.
  CMonitoringObject* object = found->second;
  object->name = name;
  object->key = key;
  object->group = group ? group : u"";
  object->recordTrack = recordTrack;
  object->drawOffline = drawOffline;
  // The index key follows the text; it compares equal, so its place holds.
  auto node = objects.extract(found);
  node.key() = object->key;
  objects.insert(std::move(node));
  modified = 1;
}

CMonitoringObject* CMonitoringContainer::GetObject(const vxchar* key) {
  if (!key) return nullptr;
  auto found = objects.find(VXString(key));
  return found == objects.end() ? nullptr : found->second;
}

// Walks the whole index in key order. Objects start with id 0xFFFFFFFF, so looking for that value
// finds the first one not yet numbered. The copy in out has its own track recorder but still
// points to this container as owner.
CMonitoringObject* CMonitoringContainer::GetObject(uint32_t id, CMonitoringObject* out) {
  for (auto& entry : objects) {
    if (entry.second->instanceId != id) continue;
    if (out) *out = *entry.second;
    return entry.second;
  }
  return nullptr;
}

CMonitoringObject* CMonitoringContainer::GetObjectByLogin(const vxchar* login) {
  if (!login) return nullptr;
  const VXString wanted(login);
  for (auto& entry : objects)
    if (entry.second->login == wanted) return entry.second;
  return nullptr;
}

CMonitoringObject* CMonitoringContainer::SetPosition(const vxchar* key, uint32_t status, double updateTime,
                                                     double report, double latDeg, double lonDeg, int32_t value) {
  CMonitoringObject* object = GetObject(key);
  // Null means either an unknown key or a refused coordinate. Zone alarms go out inside this call,
  // so delegates of the container hear of the change after them.
  if (!object || !object->SetPosition(status, updateTime, report, latDeg, lonDeg, value)) return nullptr;
  Changed(object);
  return object;
}

CMonitoringObject* CMonitoringContainer::SetPosition(uint32_t id, uint32_t status, double updateTime, double report,
                                                     double latDeg, double lonDeg, int32_t value) {
  CMonitoringObject* object = GetObject(id, nullptr);
  if (!object || !object->SetPosition(status, updateTime, report, latDeg, lonDeg, value)) return nullptr;
  Changed(object);
  return object;
}

void CMonitoringContainer::SetPositionExternal(const vxchar* key, const vxchar* name, const vxchar* group,
                                               uint32_t status, double updateTime, double report, double latDeg,
                                               double lonDeg, int32_t value) {
  CMonitoringObject* object = GetObject(key);
  // Adds with fromServer false, so an outside source does not set off the one-time clearing.
  // Delegates then hear OnObjectAdded before OnObjectChanged.
  if (!object) object = Add(name, key, group, false);
  if (!object) return;
  object->external = 1;
  if (object->SetPosition(status, updateTime, report, latDeg, lonDeg, value)) Changed(object);
}

void CMonitoringContainer::SetObjectName(uint32_t id, const vxchar* name) {
  CMonitoringObject* object = GetObject(id, nullptr);
  if (!object) return;
  // With an empty name, GetObjName falls back to the login.
  object->name = name ? name : u"";
  Changed(object);
}

bool CMonitoringContainer::SetRoute(const vxchar* key, const VXRoutePoint* points, int count) {
  CMonitoringObject* object = GetObject(key);
  if (!object) return false;
  if (count < 1 || !points)
    object->route.clear();
  else
    object->route.assign(points, points + count);
  return true;
}

CMonitoringObject* CMonitoringContainer::SelectObject(const vxchar* key) {
  // The key is kept rather than a pointer, so a removed friend leaves no stale selection and is
  // selected again if he returns. An unknown key is announced as a null object.
  selectedKey = key ? key : u"";
  CMonitoringObject* selected = GetSelectedObject();
  Announce(&IMonitoringDelegate::OnObjectSelected, selected);
  return selected;
}

CMonitoringObject* CMonitoringContainer::GetSelectedObject() { return GetObject(selectedKey.c_str()); }

CMonitoringContainer::Objects::iterator CMonitoringContainer::Remove(Objects::iterator position) {
  if (position == objects.end()) return position;
  // Announced before the delete, so that delegates can still read the object.
  Announce(&IMonitoringDelegate::OnObjectRemoved, position->second);
  delete position->second;
  modified = 1;
  return objects.erase(position);
}

bool CMonitoringContainer::Remove(uint32_t id) {
  for (auto it = objects.begin(); it != objects.end(); ++it) {
    if (it->second->instanceId != id) continue;
    // The iterator is dead after this call, so the loop has to end with it.
    Remove(it);
    return true;
  }
  return false;
}

bool CMonitoringContainer::Remove(const vxchar* key) {
  if (!key) return false;
  auto found = objects.find(VXString(key));
  if (found == objects.end()) return false;
  Remove(found);
  return true;
}

void CMonitoringContainer::clear() {
  for (auto& entry : objects) {
    Announce(&IMonitoringDelegate::OnObjectRemoved, entry.second);
    delete entry.second;
  }
  objects.clear();
  modified = 1;
}

bool CMonitoringContainer::SearchItems(double latDeg, double lonDeg, double radiusKm) {
  ResetSearch();
  // A zero radius just empties the search and counts as success, unlike a search that finds
  // nothing.
  if (radiusKm == 0.0) return true;
  // Kilometres to metres. The comparison below is between squares, which saves a root: a radius of
  // 2 km admits squared distances under 4,000,000.
  const double r = radiusKm * 1000.0;
  const double c = std::cos(latDeg * kCentreRadiansPerDegree);
  const cGeoPoint centre(latDeg, lonDeg);
  for (auto& entry : objects) {
    const CMonitoringObject& o = *entry.second;
    const GEO_POINT at{o.latitude * kDegreesPerRadian, o.longitude * kDegreesPerRadian};
    const double d2 = centre.GetDist2(&at, c);
    if (r * r > d2) results.push_back(cSearchMon{at.lat, at.lon, d2, o.instanceId, o.reportTime});
  }
  // Nearest first, which is also the order and the index that GetNextItem hands out.
  std::sort(results.begin(), results.end(),
            [](const cSearchMon& a, const cSearchMon& b) { return a.dist2 < b.dist2; });
  return !results.empty();
}

bool CMonitoringContainer::StartEnumItems() {
  enumIndex = results.empty() ? -1 : 0;
  return enumIndex == 0;
}

bool CMonitoringContainer::GetNextItem(double* lat, double* lon, double* reportTime, uint32_t*, uint32_t* index,
                                       uint32_t* id) {
  // Covers both an enumeration over no results, where the index is -1, and one that has passed the
  // last hit.
  if (enumIndex < 0 || size_t(enumIndex) >= results.size()) return false;
  const cSearchMon& r = results[size_t(enumIndex)];
  if (lat) *lat = r.latitude;
  if (lon) *lon = r.longitude;
  if (reportTime) *reportTime = r.reportTime;
  if (index) *index = uint32_t(enumIndex);
  if (id) *id = r.instanceId;
  ++enumIndex;
  return true;
}

VXString CMonitoringContainer::GetMonStatusImg(uint32_t status) {
  char name[24];
  // Two digits at least: status 2 gives MON_02 and 12 gives MON_12. Ten digits still fit the
  // buffer.
  snprintf(name, sizeof name, "MON_%02u", status);
  VXString text;
  text.Assign(name);
  return g_poiImageName ? g_poiImageName(text.c_str()) : VXString();
}

CMonitoringObject* CMonitoringContainer::GetObjectAtXY(int x, int y) {
  CVxCommand* command = GetCommandProcessor();
  if (!command) return nullptr;
  for (auto& entry : objects) {
    CMonitoringObject* o = entry.second;
    if (!o->showOnMap || (o->IsOffline() && !o->drawOffline)) continue;
    int sx = 0, sy = 0;
    if (!command->geo2win(o->latitude, o->longitude, &sx, &sy)) continue;
    // Accepts 11 pixels each way, so a friend drawn at (100, 50) is hit at (111, 39) but not at
    // (112, 39). Where pictures overlap, the first in key order wins.
    if (std::abs(sx - x) <= kHitHalf && std::abs(sy - y) <= kHitHalf) return o;
  }
  return nullptr;
}

void CMonitoringContainer::SetMonitoringDelegate(IMonitoringDelegate* delegate) {
  // Null and repeated registrations are ignored, so Announce reaches a delegate once per event.
  if (delegate && std::find(delegates.begin(), delegates.end(), delegate) == delegates.end())
    delegates.push_back(delegate);
}

void CMonitoringContainer::DrawOffLineObject(bool on) {
  // Kept for friends added later, while the loop reaches those already here.
  drawOffline = on;
  for (auto& entry : objects) entry.second->drawOffline = on;
  if (CVxCommand* command = GetCommandProcessor()) command->UpdateMap();
}

void CMonitoringContainer::EnableRecordTrack(bool on) {
  recordTrack = on;
  // Overrides what the monitoring flags had set for each friend, until flags are applied again.
  for (auto& entry : objects) entry.second->recordTrack = on;
}
