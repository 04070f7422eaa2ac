// The monitored friends of the paging client (`CMonitoringContainer`) by
// their key, compared without regard to case: adding and removing, position
// reports, selection, the radius search of point information, the hit test
// and the status pictures, with the observers of these changes; and its
// file "logins.txt" (monitoring_file.cpp). Map view layer.
#pragma once

#include <cstdint>

#include "foundation/memory/memory_manager.h"
#include "foundation/text/wide_string.h"
#include "mapview/monitoring/monitored_object.h"
#include "mapview/workspace/paging_file_store.h"

class VXPagingClient;

// Observes the friends; not owned.
class IMonitoringDelegate {
 public:
  virtual ~IMonitoringDelegate() = default;
  virtual void OnObjectAdded(CMonitoringObject* object) = 0;
  // Called before the friend is deleted.
  virtual void OnObjectRemoved(CMonitoringObject* object) = 0;
  virtual void OnObjectChanged(CMonitoringObject* object) = 0;
  virtual void OnObjectSelected(CMonitoringObject* object) = 0;
};

// One result of the radius search.
struct cSearchMon {
  double latitude;   // degrees
  double longitude;  // degrees
  double dist2;      // square metres to the centre
  uint32_t instanceId;
  double reportTime;
};

// Keys are ordered without regard to case.
struct VxKeyLessNoCase {
  bool operator()(const VXString& a, const VXString& b) const;
};

// The reference of the POI picture registered under a name, or the empty
// text; the search layer above registers it at start-up (null: none).
typedef VXString (*VxPoiImageNameHook)(const vxchar* name);
void VxSetPoiImageNameHook(VxPoiImageNameHook hook);

// The friends file's order: display names by their 16-bit units as unsigned
// numbers, a name before the names it begins.
bool lessepMonitorObject(const CMonitoringObject* a, const CMonitoringObject* b);

class CMonitoringContainer : public VxPagingFileStore {
 public:
  typedef vx_map<VXString, CMonitoringObject*, VxKeyLessNoCase> Objects;

  CMonitoringContainer() = default;
  ~CMonitoringContainer() override;
  CMonitoringContainer(const CMonitoringContainer&) = delete;
  CMonitoringContainer& operator=(const CMonitoringContainer&) = delete;

  Objects& GetObjects() { return objects; }

  // Null for an empty name or key; the friend already under the key is
  // returned unchanged. The first list from the server replaces the friends
  // loaded before it.
  CMonitoringObject* Add(const vxchar* name, const vxchar* key, const vxchar* group, bool fromServer);
  // A copy under its key, replacing a friend of an equal key.
  CMonitoringObject* Add(const CMonitoringObject& object, bool);
  void AddObject(const vxchar* name, const vxchar* key, const vxchar* group);
  CMonitoringObject* GetObject(const vxchar* key);
  CMonitoringObject* GetObject(uint32_t id, CMonitoringObject* out);
  CMonitoringObject* GetObjectByLogin(const vxchar* login);

  // Null also for a report with a coordinate that is not a finite number.
  CMonitoringObject* SetPosition(const vxchar* key, uint32_t status, double updateTime, double report,
                                 double latDeg, double lonDeg, int32_t value);
  CMonitoringObject* SetPosition(uint32_t id, uint32_t status, double updateTime, double report, double latDeg,
                                 double lonDeg, int32_t value);
  void SetPositionExternal(const vxchar* key, const vxchar* name, const vxchar* group, uint32_t status,
                           double updateTime, double report, double latDeg, double lonDeg, int32_t value);
  void SetObjectName(uint32_t id, const vxchar* name);
  bool SetRoute(const vxchar* key, const VXRoutePoint* points, int count);
  CMonitoringObject* SelectObject(const vxchar* key);
  CMonitoringObject* GetSelectedObject();

  bool Remove(uint32_t id);
  bool Remove(const vxchar* key);
  Objects::iterator Remove(Objects::iterator position);
  void clear();
  bool empty() const { return objects.empty(); }

  bool SearchItems(double latDeg, double lonDeg, double radiusKm);
  bool StartEnumItems();
  bool GetNextItem(double* lat, double* lon, double* reportTime, uint32_t* spare, uint32_t* index, uint32_t* id);
  void ResetSearch() { results.clear(); }
  static VXString GetMonStatusImg(uint32_t status);
  CMonitoringObject* GetObjectAtXY(int x, int y);

  void SetMonitoringDelegate(IMonitoringDelegate* delegate);
  void SetAlarmDelegate(AlarmDelegate* delegate) { alarmDelegate = delegate; }
  AlarmDelegate* GetAlarmDelegate() const { return alarmDelegate; }
  void DrawOffLineObject(bool on);
  bool IsDrawOfflineObject() const { return drawOffline; }
  void EnableRecordTrack(bool on);
  bool IsEnabledTrackRecord() const { return recordTrack; }
  void SetLifeTimeMonObject(uint32_t seconds) { lifetime = seconds; }
  uint32_t GetLifeTimeMonObject() const { return lifetime; }
  void SetObjRecieveFromServer(bool on) { receivedFromServer = on; }
  bool IsObjRecieveFromServer() const { return receivedFromServer; }
  bool IsModified() const { return modified; }
  void SetPagingClient(VXPagingClient* client) { pagingClient = client; }

  // The friends-list file "logins.txt": 12 lines a friend in the order of
  // lessepMonitorObject, through the durable replace. Nothing is written
  // (and the result is true) while nothing changed. A line break inside a
  // text, or a comma inside a zone name, is written as a blank: it would
  // end its field on reading.
  bool SaveToFile(const vxchar* path) override;
  // Adds the file's friends, updating those already held under a key; false,
  // the friends unchanged, for a missing or empty file or a count that is
  // not a positive number.
  bool LoadFromFile(const vxchar* path);
  // The same over the file's text; `what` names it in the trace.
  bool LoadFromText(const VXString& text, const vxchar* what);

 private:
  void Adopt(CMonitoringObject* object);
  void Changed(CMonitoringObject* object);
  void Announce(void (IMonitoringDelegate::*slot)(CMonitoringObject*), CMonitoringObject* object);
  void LoadRecord(const vx_vector<VXString>& lines, size_t first, size_t k);

  VXString selectedKey;
  Objects objects;
  vx_vector<IMonitoringDelegate*> delegates;
  uint8_t drawOffline = 1;
  uint8_t recordTrack = 1;
  uint32_t lifetime = 150;
  uint8_t modified = 0;
  int32_t enumIndex = -1;
  vx_vector<cSearchMon> results;
  uint8_t receivedFromServer = 0;
  VXPagingClient* pagingClient = nullptr;
  AlarmDelegate* alarmDelegate = nullptr;
};
