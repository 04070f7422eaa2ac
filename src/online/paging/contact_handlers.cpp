// The paging client's handlers of the codes that concern other users: a
// friend's position, a personal message, a friend's or operator's
// broadcast, a route offered by another user and the answer to the user's
// own offer, and the authorisation and friends-list commands. Route arrays
// and broadcast blobs come from the server: they are taken only when their
// sizes hold, and read field by field within their bytes.
#include "foundation/storage/bin_stream_containers.h"
#include "foundation/time/local_clock.h"
#include "online/paging/paging_client.h"
#include "online/paging/paging_params.h"
#include "platform/dialog_runs.h"

namespace {

using namespace VxPagingParams;

constexpr int32_t kDefaultDisplayTime = 20;
constexpr int32_t kDefaultRequestValue = 3;
constexpr uint32_t kSenderIdType = 10;
constexpr int kRouteKind = 1, kCustomEventKind = 3, kNoKind = -1;
// A custom event's fixed fields: type, latitude, longitude, expiry and the
// text's count word.
constexpr uint32_t kCustomEventLeast = 32;
constexpr uint32_t kNoFlags16 = 0xFFFF;

enum Command { kRequest = 1, kConfirm = 2, kRemovedMe = 4, kListEntry = 5, kOwnId = 7 };

// A value of another type is the record's 8-byte field as it came.
uint32_t Low32(const VXMS_PARAM& p) { return uint32_t(p.value.raw & 0xFFFFFFFFu); }

VXString Decimal(uint32_t id) {
  VXString s;
  s.Format(u"%d", int32_t(id));
  return s;
}

const vxchar* OrNull(const VXString& s) { return s.empty() ? nullptr : s.c_str(); }

// The points of `count` wire records; those whose coordinates are not
// finite numbers are dropped.
vx_vector<VXRoutePoint> RoutePoints(const unsigned char* data, uint32_t count) {
  vx_vector<VXRoutePoint> points;
  for (uint32_t i = 0; i < count; ++i) {
    VXRoutePoint p;
    if (p.FromWire(data + uint64_t(i) * VXRoutePoint::kWireBytes)) points.push_back(p);
  }
  return points;
}

// A route array is read record by record: another element size would put
// the names and the next points elsewhere than they are.
bool IsRouteArray(const Array& a) {
  return a.present && a.size == VXRoutePoint::kWireBytes &&
         uint64_t(a.count) * VXRoutePoint::kWireBytes <= 0xFFFFFFFFu;
}

}  // namespace

void VXPagingClientImpl::LogReceived(int code, const vxchar* peer, const vxchar* text) {
  const double now = GetCurrentDoubleTimeUtc();
  m_history.AddMessage(now, code, peer, text, false);
  if (m_historyListener) m_historyListener->OnMessage(now, code, peer, text, false);
}

void VXPagingClientImpl::ProcessSetPosition(unsigned count, VXMS_PARAM* params) {
  double update = 0.0, report = 0.0, lat = 0.0, lon = 0.0;
  int32_t status = 0, value = 0;
  uint32_t id = kNoId;
  VXString key;
  bool byKey = false;
  for (unsigned i = 0; i < count; ++i) {
    const VXMS_PARAM& p = params[i];
    if (p.id == 4) update = p.value.d;
    if (p.id == 6) status = p.value.i;
    if (p.id == 13) value = p.value.i;
    if (p.id == 22) report = p.value.d;
    if (p.id == 25) lat = DegreesOf(p);
    if (p.id == 26) lon = DegreesOf(p);
    if (p.id == 29 && p.type == VXMS_TYPE_INT) id = uint32_t(p.value.i), byKey = false;
    if (p.id == 29 && IsTextKind(p)) key = AnyTextOf(p), byKey = true;
  }
  CMonitoringObject* object = nullptr;
  if (byKey)
    object = m_monitoring.SetPosition(key.c_str(), uint32_t(status), update, report, lat, lon, value);
  else if (id != kNoId)
    object = m_monitoring.SetPosition(id, uint32_t(status), update, report, lat, lon, value);
  if (object && m_positionListener) m_positionListener->OnPosition(object);
}

void VXPagingClientImpl::ProcessPersonal(unsigned count, VXMS_PARAM* params) {
  VXString login, text;
  int32_t displayTime = kDefaultDisplayTime;
  GEO_POINT at{0.0, 0.0};
  bool hasLat = false, hasLon = false;
  uint32_t id = kNoId;
  for (unsigned i = 0; i < count; ++i) {
    const VXMS_PARAM& p = params[i];
    if (p.id == 1) login = AnyTextOf(p);
    if (p.id == 6) displayTime = p.value.i;
    if (p.id == 7) text = AnyTextOf(p);
    if (p.id == 25) at.lat = DegreesOf(p), hasLat = true;
    if (p.id == 26) at.lon = DegreesOf(p), hasLon = true;
    if (p.id == 29 && p.type == kSenderIdType) id = Low32(p);
  }
  LogReceived(6, login.c_str(), text.c_str());
  const CMonitoringObject* sender =
      id != kNoId ? m_monitoring.GetObject(id, nullptr) : m_monitoring.GetObjectByLogin(login.c_str());
  const VXString name = sender ? sender->GetObjName() : id != kNoId ? Decimal(id) : login;
  DialogMessage(name.c_str(), text.c_str(), displayTime, hasLat && hasLon ? &at : nullptr);
}

void VXPagingClientImpl::ProcessRoute(unsigned count, VXMS_PARAM* params) {
  VXString login, comment;
  Array route;
  for (unsigned i = 0; i < count; ++i) {
    const VXMS_PARAM& p = params[i];
    if (p.id == 1) login = AnyTextOf(p);
    if (p.id == 7) comment = AnyTextOf(p);
    if (p.id == 18) route = ArrayOf(p);
  }
  if (!IsRouteArray(route)) return;
  vx_vector<VXRoutePoint> points = RoutePoints(route.data, route.count);
  // Nothing is left to offer when every point was unreadable.
  if (points.empty()) return;
  VXString log;
  for (const VXRoutePoint& p : points) log += VXString(p.name) + u";\n";
  log += comment;
  LogReceived(11, login.c_str(), log.c_str());
  DialogSetRoute(login.c_str(), points.data(), unsigned(points.size()), comment.c_str());
}

void VXPagingClientImpl::ProcessAceptRoute(unsigned count, VXMS_PARAM* params) {
  int32_t accepted = 0;
  VXString key;
  for (unsigned i = 0; i < count; ++i) {
    if (params[i].id == 6) accepted = params[i].value.i;
    if (params[i].id == 29) key = AnyTextOf(params[i]);
  }
  if (accepted != 0) m_monitoring.SelectObject(key.c_str());
}

// One custom event as its sender wrote it; an event cut short is dropped.
void VXPagingClientImpl::BroadcastCustomEvent(const unsigned char* data, uint32_t length) {
  VxIo::CBinStreamReadMemBuf s(data, length);
  int32_t type = 0;
  double lat = 0, lon = 0, expiry = 0;
  VXString text;
  s >> type >> lat >> lon >> expiry;
  if (!s.IsValid() || !VxIo::FromBinStream(s, text)) return;
  m_customPoi.Add(type, lat, lon, expiry, text.c_str());
  m_customPoi.Update();
}

void VXPagingClientImpl::ProcessBroadCast(unsigned count, VXMS_PARAM* params) {
  double time = 0.0;
  int32_t kind = 0;
  Blob blob;
  VXString key;
  for (unsigned i = 0; i < count; ++i) {
    const VXMS_PARAM& p = params[i];
    if (p.id == 4) time = p.value.d;
    if (p.id == 6) kind = p.value.i;
    if (p.id == 20) blob = BlobOf(p);
    if (p.id == 29) key = AnyTextOf(p);
  }
  if (kind == kNoKind || key.empty()) return;
  if (CMonitoringObject* sender = m_monitoring.GetObject(key.c_str())) sender->lastBroadcastTime = time;
  if (kind == kRouteKind && blob.present) {
    const vx_vector<VXRoutePoint> points = RoutePoints(blob.data, blob.length / VXRoutePoint::kWireBytes);
    m_monitoring.SetRoute(key.c_str(), points.data(), int(points.size()));
  }
  if (kind != kCustomEventKind) return;
  for (OperatorRecord& o : m_operators)
    if (o.identifier == key) o.lastTime = time;
  if (blob.present && blob.length >= kCustomEventLeast) BroadcastCustomEvent(blob.data, blob.length);
}

void VXPagingClientImpl::AddListedFriend(const VXString& name, const VXString& login, uint32_t id,
                                         const int32_t* flags, const int32_t* current, bool man) {
  CMonitoringObject* f = m_monitoring.Add(name.c_str(), Decimal(id).c_str(), u"All", true);
  if (!f) return;
  f->instanceId = id;
  if (!login.empty()) f->login = login;
  if (flags) {
    const uint32_t v = uint32_t(*flags);
    if ((v & 0xFFFF) != kNoFlags16) f->SetMyMonitoringFlags(uint8_t(v));
    if ((v >> 16) != kNoFlags16) f->SetMeMonitoringFlags(uint8_t(v >> 16));
  }
  f->SetMan(man);
  if (!current) return;
  if (uint32_t(*current) != 0xFFFFFFFFu)
    f->SetCurrentMonitoringFlags(uint8_t(*current));
  else
    f->SetOutOfMyList(true);
}

void VXPagingClientImpl::ProcessAutorization(unsigned count, VXMS_PARAM* params) {
  VXString login, name, text;
  int32_t command = 0, v6 = 0, v21 = 0;
  bool hasCommand = false, has6 = false, has21 = false, man = false;
  uint32_t id = kNoId;
  for (unsigned i = 0; i < count; ++i) {
    const VXMS_PARAM& p = params[i];
    if (p.id == 1 && IsTextKind(p)) login = AnyTextOf(p);
    if (p.id == 30 && IsTextKind(p)) name = AnyTextOf(p);
    if (p.id == 7) text = AnyTextOf(p);
    if (p.id == 8) command = p.value.i, hasCommand = true;
    if (p.id == 6) v6 = p.value.i, has6 = true;
    if (p.id == 21 && p.type == VXMS_TYPE_INT) v21 = p.value.i, has21 = true;
    if (p.id == 29 && p.type == VXMS_TYPE_INT) id = uint32_t(p.value.i);
    if (p.id == 43) man = p.value.i > 0;
  }
  if (!hasCommand) return;
  switch (command) {
    case kRequest:
      DialogRequest(login.c_str(), OrNull(name), id, has6 ? uint32_t(v6) : uint32_t(kDefaultRequestValue));
      break;
    case kConfirm:
      // Without id 6 the answer carries no consent: a refusal.
      DialogConfirm(login.c_str(), OrNull(name), text.c_str(), has6 && v6 > 0, id);
      break;
    case kRemovedMe:
      if (VxDialogRunTable().delMeFromContacts) VxDialogRunTable().delMeFromContacts(id);
      break;
    case kListEntry:
      if (!name.empty() && id != kNoId)
        AddListedFriend(name, login, id, has6 ? &v6 : nullptr, has21 ? &v21 : nullptr, man);
      break;
    case kOwnId:
      m_instId = int32_t(id);
      break;
    default:
      break;
  }
}
