// One monitored friend of the paging client (`CMonitoringObject`): his
// position and status, his monitoring flags and time window, the alarm zones
// watched for him with the receiver of their alarms, and his map picture.
// Map view layer.
#pragma once

#include <cstdint>

#include "foundation/memory/memory_manager.h"
#include "foundation/text/wide_string.h"
#include "platform/route_point.h"

struct VIEWPORT;
class AlarmZone;
class AlarmZoneContainer;
class CMonitoringContainer;
class CMonitoringObject;
class CTrackProc;

// One piece of a friend's advanced information.
struct CAdvancedInfo {
  VXString name;
  VXString value;
};

// One zone watched for a friend, by name in the zone store.
struct AlarmZonePtr {
  VXString zoneName;
  uint8_t alarm = 0;             // the alarm condition at the last position
  uint8_t alarmWhenOutside = 0;  // 1: he must stay in; 0: he must stay out
};

// Receives the changes of a friend's zone alarms; not owned.
class AlarmDelegate {
 public:
  virtual ~AlarmDelegate() = default;
  virtual void OnZoneReturned(CMonitoringObject* object, AlarmZone* zone) = 0;
  virtual void OnZoneLeft(CMonitoringObject* object, AlarmZone* zone) = 0;
  virtual void OnZoneEntered(CMonitoringObject* object, AlarmZone* zone) = 0;
  virtual void OnZoneExited(CMonitoringObject* object, AlarmZone* zone) = 0;
};

// The friend's own track recorder, made with him, copied whole with him and
// deleted with him.
class VxOwnedTrack {
 public:
  VxOwnedTrack();
  VxOwnedTrack(const VxOwnedTrack& other);
  VxOwnedTrack& operator=(const VxOwnedTrack& other);
  ~VxOwnedTrack();
  CTrackProc* operator->() const { return m_track; }
  CTrackProc* get() const { return m_track; }

 private:
  CTrackProc* m_track;
};

class CMonitoringObject : public VxOwnNewDelete {
 public:
  // Status values of GetObjStatus; the woman picture adds kWoman.
  enum : uint32_t { kOffline = 0, kAlarm = 1, kFree = 2, kFinish = 3, kWoman = 10 };
  // Bits of statusState.
  enum : uint32_t { kStateAlarm = 1, kStateFinish = 2 };

  CMonitoringObject(const vxchar* name, const vxchar* key, const vxchar* group);

  const VXString& GetObjName() const { return name.empty() ? login : name; }
  bool IsInMayList() const { return !outOfMyList; }
  void SetOutOfMyList(bool out) { outOfMyList = out; }
  bool IsMan() const { return !woman; }
  // Stores the flag as it is into `woman`.
  void SetMan(bool flag) { woman = flag; }

  void SetMyMonitoringFlags(uint8_t flags);
  void SetCurrentMonitoringFlags(uint8_t flags);
  uint8_t GetCurrentMonitoringFlags() const { return currentFlags; }
  void SetMeMonitoringFlags(uint8_t flags) { meFlags = flags; }
  uint8_t GetMeMonitoringFlags() const { return meFlags; }
  uint32_t GetStatusState(uint32_t mask) const { return statusState & mask; }
  void SetStatusState(uint32_t mask, uint32_t value) { statusState = (statusState & ~mask) | (value & mask); }

  // Stores a position report and runs the zone watch; a report with a
  // coordinate that is not a finite number is refused (false).
  bool SetPosition(uint32_t status, double updateTime, double report, double latDeg, double lonDeg, int32_t value);
  bool IsOffline() const;
  uint32_t GetObjStatus() const;
  bool ZoneAlarm() const;
  // The friend's pictures and label at his screen point.
  void Draw(VIEWPORT* viewport, int x, int y) const;

  CMonitoringContainer* owner = nullptr;
  AlarmZoneContainer* zoneStore = nullptr;
  VXString name;
  VXString key;
  VXString group;
  VXString login;
  uint32_t instanceId = 0xFFFFFFFFu;
  uint8_t myFlags = 0;
  uint8_t currentFlags = 0;
  uint8_t meFlags = 0;
  uint32_t statusState = 0;
  uint8_t external = 0;
  double updateTimeUtc = 0.0;
  double reportTime = 0.0;
  double lastBroadcastTime = 0.0;
  int32_t fromHour = 0, fromMinute = 0, toHour = 23, toMinute = 59;
  int32_t reportValue = 0;
  vx_vector<VXRoutePoint> route;
  double latitude = 0.0, longitude = 0.0;  // radians
  uint8_t recordTrack = 1;
  uint8_t drawOffline = 1;
  uint8_t showOnMap = 1;
  uint8_t outOfMyList = 0;
  uint8_t woman = 0;
  vx_vector<CAdvancedInfo> advancedInfo;
  vx_vector<AlarmZonePtr> zoneRefs;
  VxOwnedTrack track;

 private:
  void WatchZones();
};
