/*
 * Turns position reports into a friend's stored state, zone alarms, track points and map picture.
 * SetPosition drives it: it stores the report, runs the zone watch on the new coordinates, feeds
 * the recorder and asks for a redraw. The status and drawing methods later read that state,
 * judging by the clock whether the friend is offline. Positions arrive in degrees and are kept in
 * radians, as the zones are.
 */
#include "mapview/monitoring/monitored_object.h"

#include <cmath>

#include "device/record/work_space_link.h"
#include "foundation/time/local_clock.h"
#include "graphics/bitmaps/bitmap_draw.h"
#include "graphics/text/text_draw.h"
#include "graphics/text/text_font.h"
#include "mapview/location/track_recorder.h"
#include "mapview/monitoring/alarm_zones.h"
#include "mapview/monitoring/monitoring_container.h"
#include "mapview/workspace/work_space.h"
#include "platform/command_interface.h"
#include "platform/view_services.h"

namespace {

constexpr double kPositionRadiansPerDegree = 0.017453292519943295;
constexpr int kPictureHalf = 12;
// The value CTrackProc also starts its last altitude with.
constexpr int kNoAltitude = -1000;

void DrawPicture(VIEWPORT* viewport, const vxchar* name, int x, int y) {
  IVxDevWorkSpace& link = VxGetDevWorkSpace();
  VxWorkSpace* workSpace = dynamic_cast<VxWorkSpace*>(VxGetWorkSpaceServices());
  VxBmpContainer* container = link.GetPoiBmpContainer(workSpace);
  unsigned handle = 0;
  BMP* bmp = container ? link.GetBmpByName(container, name, &handle) : nullptr;
  if (bmp) DrawBmp(viewport, x - kPictureHalf, y - kPictureHalf, bmp);
}

}  // namespace

VxOwnedTrack::VxOwnedTrack() : m_track(new CTrackProc()) {}
VxOwnedTrack::VxOwnedTrack(const VxOwnedTrack& other) : m_track(new CTrackProc(*other.m_track)) {}
// Copies into the recorder already held, so a pointer obtained from get() stays good, and each
// friend keeps a recorder of his own.
VxOwnedTrack& VxOwnedTrack::operator=(const VxOwnedTrack& other) {
  if (this != &other) *m_track = *other.m_track;
  return *this;
}
VxOwnedTrack::~VxOwnedTrack() { delete m_track; }

CMonitoringObject::CMonitoringObject(const vxchar* name_, const vxchar* key_, const vxchar* group_)
    : name(name_ ? name_ : u""), key(key_ ? key_ : u""), group(group_ ? group_ : u"") {
  track->SetPrefix(name.c_str());
}

void CMonitoringObject::SetMyMonitoringFlags(uint8_t flags) {
  myFlags = flags;
  currentFlags = flags;
  showOnMap = (flags >> 1) & 1;
  recordTrack = flags & 1;
}

// Bit 0 is track recording and bit 1 is showing on the map; each takes effect here only if myFlags
// has the same bit. With myFlags 2 and flags 1, showOnMap becomes 0 and recordTrack stays as it
// was.
void CMonitoringObject::SetCurrentMonitoringFlags(uint8_t flags) {
  currentFlags = flags;
  if (myFlags & 2) showOnMap = (flags >> 1) & 1;
  if (myFlags & 1) recordTrack = flags & 1;
}

bool CMonitoringObject::SetPosition(uint32_t status, double updateTime, double report, double latDeg, double lonDeg,
                                    int32_t value) {
  // Checked before anything is stored, so a refused report leaves the old state whole.
  if (!std::isfinite(latDeg) || !std::isfinite(lonDeg)) return false;
  statusState = status;
  updateTimeUtc = updateTime;
  reportTime = report;
  latitude = latDeg * kPositionRadiansPerDegree;
  longitude = lonDeg * kPositionRadiansPerDegree;
  reportValue = value;
  // Has to follow the coordinates above, which it reads from the members.
  WatchZones();
  if (recordTrack) track->AddCoords(latDeg, lonDeg, 0.0f, kNoAltitude, 0);
  if (CVxCommand* command = GetCommandProcessor()) command->UpdateMap();
  return true;
}

void CMonitoringObject::WatchZones() {
  AlarmDelegate* delegate = owner ? owner->GetAlarmDelegate() : nullptr;
  const VxPoint<double> here{longitude, latitude};
  for (AlarmZonePtr& ref : zoneRefs) {
    auto found = zoneStore ? zoneStore->zones.find(ref.zoneName) : AlarmZoneContainer::Zones::iterator();
    if (!zoneStore || found == zoneStore->zones.end()) {
      // A zone that is gone ends its alarm silently; should it come back, the condition counts as
      // new.
      ref.alarm = 0;
      continue;
    }
    AlarmZone* zone = &found->second;
    const bool inside = zone->PointInZone(here);
    const bool condition = ref.alarmWhenOutside ? !inside : inside;
    // Delegates hear changes, not states. For a zone to stay out of, the first report inside calls
    // OnZoneEntered, further ones inside call nothing, and the next one outside calls
    // OnZoneExited.
    if (condition != bool(ref.alarm) && delegate) {
      if (ref.alarmWhenOutside)
        condition ? delegate->OnZoneLeft(this, zone) : delegate->OnZoneReturned(this, zone);
      else
        condition ? delegate->OnZoneEntered(this, zone) : delegate->OnZoneExited(this, zone);
    }
    ref.alarm = condition;
  }
}

bool CMonitoringObject::IsOffline() const {
  // The owner's life time is in seconds, and update times are in days. Without an owner the limit
  // is 4 minutes, 4 / 1440 or about 0.0028 days. The fabs below makes a time too far ahead count
  // as offline too.
  const double minutes = owner ? owner->GetLifeTimeMonObject() / 60.0 : 4.0;
  return minutes / 1440.0 < std::fabs(GetCurrentDoubleTimeUtc() - updateTimeUtc);
}

uint32_t CMonitoringObject::GetObjStatus() const {
  uint32_t status = kOffline;
  // An alarm hides a finish here, while Draw shows both. A woman's alarm comes out as 1 + 10 = 11.
  if (!IsOffline()) status = (statusState & kStateAlarm) ? kAlarm : (statusState & kStateFinish) ? kFinish : kFree;
  return IsMan() ? status : status + kWoman;
}

bool CMonitoringObject::ZoneAlarm() const {
  for (const AlarmZonePtr& ref : zoneRefs)
    if (ref.alarm) return true;
  return false;
}

void CMonitoringObject::Draw(VIEWPORT* viewport, int x, int y) const {
  if (!viewport || (!showOnMap && !IsInMayList())) return;
  const bool offline = IsOffline();
  if (offline && !drawOffline) return;
  const vxchar* picture = offline ? u"m_offline.bmp" : (statusState & kStateAlarm) ? u"m_alarm.bmp" : u"m_free.bmp";
  DrawPicture(viewport, picture, x, y);
  if (ZoneAlarm()) DrawPicture(viewport, u"m_zone.bmp", x, y);
  if ((statusState & kStateFinish) && !offline) DrawPicture(viewport, u"m_finish.bmp", x, y);
  SetFont(viewport, u"", 0, 0, 0, 0, 18.0, 0.0, 0);
  SetTextAlign(viewport, 0);
  // The label starts at the picture's top right corner: for the point (100, 50) the picture begins
  // at (88, 38) and the text at (112, 38).
  AAStringOut(viewport, x + kPictureHalf, y - kPictureHalf, name.c_str(), -1, 0xFFFFFF, 0, 0, 0, 0, 1);
}
