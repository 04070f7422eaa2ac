// The paging client's outgoing requests: one record (or a few) each, queued
// with the provider; 1 when the provider took every record, else 0.
#include <cstring>
#include <string>

#include "foundation/diagnostics/trace.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/storage/bin_stream.h"
#include "foundation/storage/bin_stream_containers.h"
#include "foundation/storage/wide_file.h"
#include "foundation/time/local_clock.h"
#include "foundation/time/tick_clock.h"
#include "online/messaging/le_words.h"
#include "online/paging/adv_poi_statistic.h"
#include "online/paging/paging_client.h"
#include "online/paging/request_record.h"
#include "online/taxi/taxi_order_man.h"
#include "platform/command_interface.h"

namespace {

const uint32_t kNoId = VXPagingClientImpl::kNoId;
const int kBroadcastMinutes = 1440;

bool Given(const vxchar* text) { return text != nullptr; }

void PutDouble(unsigned char* at, double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, 8);
  VxMsPutU64(at, bits);
}

// The points as they are sent: three doubles and 128 UTF-16 units each.
vx_vector<unsigned char> RouteBytes(const vx_vector<VXRoutePoint>& points) {
  vx_vector<unsigned char> out(points.size() * VXPagingClientImpl::kRoutePointBytes, 0);
  unsigned char* at = out.data();
  for (const VXRoutePoint& p : points) {
    PutDouble(at, p.latitude);
    PutDouble(at + 8, p.longitude);
    PutDouble(at + 16, p.time);
    for (unsigned i = 0; i < VXRoutePoint::kNameUnits; ++i) {
      at[24 + 2 * i] = static_cast<unsigned char>(p.name[i]);
      at[25 + 2 * i] = static_cast<unsigned char>(p.name[i] >> 8);
    }
    at += VXPagingClientImpl::kRoutePointBytes;
  }
  return out;
}

// The whole file handed to send; 0 when it cannot be read.
template <class Send>
int WithFile(const vxchar* path, Send send) {
  return VxFailOnNoMemory("read the file to send", [&] {
    vx_vector<unsigned char> bytes;
    if (!path || !VxReadWholeFile(path, bytes)) {
      trace("paging: cannot read the file to send");
      return 0;
    }
    return send(bytes);
  });
}

void AddPoint(VxRequestRecord& r, const GEO_POINT* point) {
  if (!point) return;
  r.Degrees(25, point->lat).Degrees(26, point->lon);
}

}  // namespace

int VXPagingClientImpl::Queue(VxRequestRecord& record, uint32_t code, VXMS_OVERRIDE_TYPES ov) {
  if (!record.Whole()) return 0;
  return m_provider.AddOutputMessage(VXMS_MESSAGE_CODES(code), record.Count(), record.Params(), ov) == 1 ? 1 : 0;
}

// The completion of these is announced once the next exchange succeeded.
int VXPagingClientImpl::QueueAnnounced(VxRequestRecord& record, uint32_t code) {
  const int queued = Queue(record, code, VXMS_OVERRIDE_ADD);
  if (queued) m_resultPending = 1;
  return queued;
}

void VXPagingClientImpl::LogSent(const vxchar* peer, const vxchar* text) {
  const double now = GetCurrentDoubleTimeUtc();
  const vxchar* shown = text ? text : u"";
  VxFailOnNoMemory("log a sent message", [&] {
    m_history.AddMessage(now, 6, peer, shown, true);
    return 1;
  });
  if (m_historyListener) m_historyListener->OnMessage(now, 6, peer, shown, true);
}

// ---- code 51 ----

int VXPagingClientImpl::MonCommand(VxRequestRecord& record) { return Queue(record, 51, VXMS_OVERRIDE_ADD); }

int VXPagingClientImpl::SendRequestAuthorization(const vxchar* login, const vxchar* text, int value) {
  if (!Given(login)) return 0;
  VxRequestRecord r;
  r.Int(8, 1).Wide(1, login).Wide(30, text).Int(6, value);
  return MonCommand(r);
}

int VXPagingClientImpl::SendConfirmAuthorization(const vxchar* login, const vxchar* text, int value,
                                                 uint32_t objectId, bool allow) {
  if (!Given(login)) return 0;
  VxRequestRecord r;
  r.Int(8, 2).Wide(1, login).Int(6, value).Wide(30, text);
  if (objectId != kNoId) r.Int(29, int32_t(objectId));
  r.Int(66, allow ? 1 : 0);
  return MonCommand(r);
}

int VXPagingClientImpl::SendAddMonObject(const vxchar* login, const vxchar* name, int value, uint32_t objectId) {
  if (!Given(name) || (!Given(login) && objectId == kNoId)) return 0;
  VxRequestRecord r;
  r.Int(8, 3).Wide(1, login).Wide(30, name).Int(6, value);
  if (objectId != kNoId) r.Int(29, int32_t(objectId));
  return MonCommand(r);
}

int VXPagingClientImpl::SendDeleMonObject(uint32_t objectId) {
  VxRequestRecord r;
  r.Int(8, 4).Int(29, int32_t(objectId));
  return MonCommand(r);
}

int VXPagingClientImpl::SendGetMonObjectList(uint32_t objectId) {
  m_lastMonListTick = VXGetTickCount();
  VxRequestRecord r;
  if (objectId != kNoId) r.Int(29, int32_t(objectId));
  r.Int(8, 5);
  return MonCommand(r);
}

int VXPagingClientImpl::SendGetMonObjectPos() {
  VxRequestRecord r;
  r.Int(8, 6);
  if (IsMessagesType(10)) r.Int(6, 3);
  return MonCommand(r);
}

int VXPagingClientImpl::SendGetInstID() {
  VxRequestRecord r;
  r.Int(8, 7);
  return MonCommand(r);
}

int VXPagingClientImpl::SendUpdateMonObj(const CMonitoringObject* object, unsigned what) {
  if (!object || !what) return 0;
  VxRequestRecord r;
  r.Int(8, 8).Int(29, int32_t(object->instanceId));
  if (what & 2) r.Wide(30, object->name.c_str());
  if (what & 1) r.Int(6, object->GetCurrentMonitoringFlags());
  if (what & 4) r.Int(43, object->IsMan() ? 0 : 1);
  return MonCommand(r);
}

int VXPagingClientImpl::SendUpdateMeMonObj(uint32_t objectId, int value) {
  VxRequestRecord r;
  r.Int(8, 9).Int(29, int32_t(objectId)).Int(6, value);
  return MonCommand(r);
}

int VXPagingClientImpl::SendDelFromContacts(uint32_t objectId) {
  VxRequestRecord r;
  r.Int(8, 10).Int(29, int32_t(objectId));
  return MonCommand(r);
}

int VXPagingClientImpl::SendDeviceToken(const void* bytes, unsigned size) {
  VxRequestRecord r;
  r.Int(8, 16).Int(66, 0).Blob(20, bytes, size);
  return MonCommand(r);
}

// ---- position, route and broadcasts ----

int VXPagingClientImpl::SendPosition(double lat, double lon, unsigned status, unsigned value) {
  VxRequestRecord r;
  if (status & 4) r.Degrees(25, lat).Degrees(26, lon).Int(13, int32_t(value));
  r.Double(4, GetCurrentDoubleTimeUtc()).Int(6, int32_t(status));
  return Queue(r, 1, VXMS_OVERRIDE_REPLACE);
}

int VXPagingClientImpl::GetPosition(const vxchar* instId, int kind) {
  VxRequestRecord r;
  r.Text(29, instId);
  if (kind != 0) r.Int(8, kind);
  return Queue(r, 2, VXMS_OVERRIDE_SAME);
}

int VXPagingClientImpl::GetBroadCastByName(const vxchar* name, double since, int kind) {
  VxRequestRecord r;
  r.Text(1, name).Double(22, since);
  if (kind != -1) r.Int(6, kind);
  return Queue(r, 2, VXMS_OVERRIDE_SAME);
}

// The broadcasts of one sender newer than since.
int VXPagingClientImpl::AskBroadcasts(VxRequestRecord& record, double since, int kind) {
  record.Double(22, since);
  if (kind != -1) record.Int(6, kind);
  return Queue(record, 10, VXMS_OVERRIDE_SAME);
}

int VXPagingClientImpl::GetBroadCastByInstId(const char* instId, double since, int kind) {
  VxRequestRecord r;
  r.Text(29, instId);
  return AskBroadcasts(r, since, kind);
}

int VXPagingClientImpl::GetBroadCastByInstId(const vxchar* instId, double since, int kind) {
  VxRequestRecord r;
  r.Text(29, instId);
  return AskBroadcasts(r, since, kind);
}

int VXPagingClientImpl::GetBroadCastByInstId(uint32_t objectId, double since, int kind) {
  VxRequestRecord r;
  r.Int(29, int32_t(objectId));
  return AskBroadcasts(r, since, kind);
}

int VXPagingClientImpl::SendBroadCast(int kind, int value, unsigned size, const void* data, bool flag,
                                      VXMS_OVERRIDE_TYPES ov) {
  VxRequestRecord r;
  r.Double(22, GetCurrentDoubleTimeUtc()).Int(6, kind).Int(5, value).Blob(20, data, size);
  if (flag) r.Int(8, 1);
  return Queue(r, 9, ov);
}

int VXPagingClientImpl::SendRoute(const vx_vector<VXRoutePoint>& points) {
  if (points.empty()) return 0;
  return VxFailOnNoMemory("send the route", [&] {
    const vx_vector<unsigned char> bytes = RouteBytes(points);
    return SendBroadCast(1, kBroadcastMinutes, unsigned(bytes.size()), bytes.data(), true, VXMS_OVERRIDE_SAME);
  });
}

int VXPagingClientImpl::SendOperatorMessage(const vxchar* text) {
  if (!text) return 0;
  LogSent(u"Operators", text);
  return VxFailOnNoMemory("send the operator message", [&] {
    const size_t n = std::char_traits<vxchar>::length(text) + 1;
    vx_vector<unsigned char> bytes(2 * n);
    for (size_t i = 0; i < n; ++i) {
      bytes[2 * i] = static_cast<unsigned char>(text[i]);
      bytes[2 * i + 1] = static_cast<unsigned char>(text[i] >> 8);
    }
    return SendBroadCast(2, kBroadcastMinutes, unsigned(bytes.size()), bytes.data(), true, VXMS_OVERRIDE_SAME);
  });
}

int VXPagingClientImpl::SendCustomEvent(int kind, double lat, double lon, int minutes, const vxchar* text) {
  const double expiry = GetCurrentDoubleTimeUtc() + minutes / 1440.0;
  const vxchar* shown = text ? text : u"";
  return VxFailOnNoMemory("send the custom event", [&] {
    m_customPoi.Add(kind, lat, lon, expiry, shown);
    m_customPoi.Update();
    VxIo::CBinStreamUCharVec s;
    s << unsigned(kind) << lat << lon << expiry;
    VxIo::ToBinStream(s, VXString(shown));
    if (!s.IsValid()) return 0;
    const vx_vector<unsigned char>& bytes = s.GetVector();
    VxRequestRecord r;
    r.Int(6, 3).Int(5, minutes).Blob(20, bytes.data(), bytes.size());
    return Queue(r, 9, VXMS_OVERRIDE_ADD);
  });
}

int VXPagingClientImpl::OfferRoute(const vxchar* instId, const vx_vector<VXRoutePoint>& points, const vxchar* text) {
  return VxFailOnNoMemory("offer the route", [&] {
    const vx_vector<unsigned char> bytes = RouteBytes(points);
    VxRequestRecord r;
    r.Text(29, instId).Wide(7, text).Array(18, kRoutePointBytes, uint32_t(points.size()), bytes.data());
    return Queue(r, 11, VXMS_OVERRIDE_ADD);
  });
}

int VXPagingClientImpl::SendAcceptRoute(const vxchar* instId, int accept) {
  VxRequestRecord r;
  r.Text(1, instId).Int(6, accept);
  return Queue(r, 12, VXMS_OVERRIDE_ADD);
}

// ---- personal messages ----

int VXPagingClientImpl::QueuePersonal(VxRequestRecord& record, const vxchar* text, const GEO_POINT* point, int value) {
  record.Wide(7, text).Int(6, value);
  AddPoint(record, point);
  return Queue(record, 6, VXMS_OVERRIDE_ADD);
}

int VXPagingClientImpl::SendMessageByInstId(const vxchar* instId, const vxchar* text, const GEO_POINT* point,
                                            int value) {
  LogSent(instId ? instId : u"", text);
  VxRequestRecord r;
  r.Text(29, instId);
  return QueuePersonal(r, text, point, value);
}

int VXPagingClientImpl::SendMessageByName(const vxchar* name, const vxchar* text, const GEO_POINT* point,
                                          int value) {
  LogSent(name ? name : u"", text);
  VxRequestRecord r;
  r.Text(1, name);
  return QueuePersonal(r, text, point, value);
}

int VXPagingClientImpl::SendMessageByInstId(const uint32_t* ids, unsigned count, const vxchar* text,
                                            const GEO_POINT* point, int value) {
  if (!ids || !count) return 0;
  for (unsigned i = 0; i < count; ++i)
    if (CMonitoringObject* o = m_monitoring.GetObject(ids[i], nullptr)) LogSent(o->GetObjName().c_str(), text);
  return VxFailOnNoMemory("send the message", [&] {
    vx_vector<unsigned char> bytes(size_t(count) * 4);
    for (unsigned i = 0; i < count; ++i) VxMsPutU32(bytes.data() + 4 * i, ids[i]);
    VxRequestRecord r;
    r.Array(29, 4, count, bytes.data());
    return QueuePersonal(r, text, point, value);
  });
}

int VXPagingClientImpl::SendMessageByGroup(const vxchar* group, const vxchar* text, int value) {
  if (!group) return 0;
  const VXString wanted(group);
  int sent = 0;
  for (const auto& kv : m_monitoring.GetObjects()) {
    const CMonitoringObject& o = *kv.second;
    if (o.group == wanted && o.key != m_ownId && SendMessageByInstId(o.key.c_str(), text, nullptr, value)) sent = 1;
  }
  return sent;
}

// ---- dynamic events ----

int VXPagingClientImpl::SendDoubleEvent(uint32_t code, double a, double b, double c, unsigned type, int flag) {
  if (!flag) return 0;
  VxRequestRecord r;
  r.Int(6, int32_t(type)).Int(8, flag).Double(2, a).Double(3, b).Double(15, c);
  return Queue(r, code, VXMS_OVERRIDE_ADD);
}

int VXPagingClientImpl::SendDinEvent(const vxchar* text, double lat, double lon, unsigned type) {
  VxRequestRecord r;
  r.Int(6, int32_t(type)).Degrees(25, lat).Degrees(26, lon).Wide(30, text).Double(4, GetCurrentDoubleTimeUtc());
  return Queue(r, 7, VXMS_OVERRIDE_ADD);
}

int VXPagingClientImpl::SendDinEvent(double a, double b, double c, unsigned type, int flag) {
  return SendDoubleEvent(7, a, b, c, type, flag);
}

int VXPagingClientImpl::SendDinTextEvent(const vxchar* text, double lat, double lon, const vxchar* text2,
                                         unsigned type) {
  VxRequestRecord r;
  r.Int(6, int32_t(type)).Degrees(25, lat).Degrees(26, lon).Wide(30, text).Double(4, GetCurrentDoubleTimeUtc());
  r.Wide(7, text2).Int(65, int32_t(GetCommandProcessor()->GetLanguage()));
  return Queue(r, 40, VXMS_OVERRIDE_ADD);
}

int VXPagingClientImpl::SendDinTextEvent(double a, double b, double c, unsigned type, int flag) {
  return SendDoubleEvent(40, a, b, c, type, flag);
}

int VXPagingClientImpl::GetEvents(const vxchar* text) {
  for (int kind = 1; kind <= 7; ++kind) {
    if (!IsMessagesType(unsigned(kind))) continue;
    VxRequestRecord r;
    r.Int(6, kind).Double(22, m_lastEventTimes[kind]).Wide(30, text);
    if (!Queue(r, 43, VXMS_OVERRIDE_SAME)) return 0;
  }
  return 1;
}

int VXPagingClientImpl::GetTextEvents(const vxchar* text) {
  VxRequestRecord r;
  r.Int(6, 0).Double(22, m_lastEventTimes[0]).Wide(30, text);
  return Queue(r, 41, VXMS_OVERRIDE_SAME);
}

int VXPagingClientImpl::GetSquareEvents(double lat, double lon, bool replace) {
  return VxFailOnNoMemory("ask for the event squares", [&] {
    VxArraySquareEvent stamps;
    m_dinPoi.GetStamps(m_typeMask, stamps);
    VxRequestRecord first;
    first.Degrees(25, lat).Degrees(26, lon).Body(18, VXMS_TYPE_ARRAY, stamps.Bytes());
    const int result = Queue(first, 44, VXMS_OVERRIDE_REPLACE);
    VxRequestRecord second;
    second.Degrees(25, lat).Degrees(26, lon).Int(66, 3).Int(8, 1);
    const VXMS_ADV_DIN_POI_CODE* codes = nullptr;
    unsigned n = 0;
    if (GetCommandProcessor()->GetAdvDinEventCodes(&codes, n) && codes && n) {
      vx_vector<unsigned char> bytes(size_t(n) * 8);
      for (unsigned i = 0; i < n; ++i) {
        VxMsPutU32(bytes.data() + 8 * i, codes[i].code);
        VxMsPutU32(bytes.data() + 8 * i + 4, codes[i].changeIndex);
      }
      second.Array(24, 8, n, bytes.data());
    }
    Queue(second, 13, replace ? VXMS_OVERRIDE_SAME : VXMS_OVERRIDE_ADD);
    return result;
  });
}

int VXPagingClientImpl::GetSquareTextEvents(double lat, double lon) {
  return VxFailOnNoMemory("ask for the text-event squares", [&] {
    VxArraySquareEvent stamps;
    GetCommandProcessor()->GetDinTextPoiStamps(stamps);
    VxRequestRecord r;
    r.Degrees(25, lat).Degrees(26, lon).Body(18, VXMS_TYPE_ARRAY, stamps.Bytes());
    return Queue(r, 42, VXMS_OVERRIDE_REPLACE);
  });
}

int VXPagingClientImpl::SendClientCustomEvent(const vxchar* instId, double lat, double lon, double seconds,
                                              const vxchar* text) {
  VxRequestRecord r;
  r.Double(5, GetCurrentDoubleTimeUtc() + seconds / 86400).Text(29, instId).Double(2, lat).Double(3, lon);
  r.Wide(7, text);
  return Queue(r, 18, VXMS_OVERRIDE_ADD);
}

// ---- news, SOS, taxi and stored data ----

int VXPagingClientImpl::GetNews(double since, const GEO_POINT* point) {
  VxRequestRecord r;
  r.Double(22, since).Int(8, 1);
  AddPoint(r, point);
  return Queue(r, 38, VXMS_OVERRIDE_REPLACE);
}

int VXPagingClientImpl::SendSos(int kind, const vxchar* text1, const vxchar* text2, const vxchar* text3,
                                const GEO_POINT* point) {
  VxRequestRecord r;
  r.Int(8, kind).Wide(30, text1).Wide(32, text2).Wide(7, text3);
  AddPoint(r, point);
  return Queue(r, 45, VXMS_OVERRIDE_ADD);
}

int VXPagingClientImpl::SendClientTaxiOrder(const vxchar* text1, const vxchar* text2, const vxchar* text3,
                                            double time, int value, int kind, const VxBinaryParam& block) {
  VxRequestRecord r;
  r.Int(8, kind);
  if (text1) r.Wide(30, text1);
  if (text2) r.Wide(32, text2);
  if (text3) r.Wide(7, text3);
  r.Param(block.Param(20)).Double(22, time).Int(33, value);
  return Queue(r, 48, VXMS_OVERRIDE_ADD);
}

int VXPagingClientImpl::GetTaxiTarif() {
  if (!GetTaxiUserMan()->IsCanTaxiTarifUpdate()) return 0;
  VxRequestRecord r;
  return Queue(r, 50, VXMS_OVERRIDE_ADD);
}

int VXPagingClientImpl::SetBinaryData(const vxchar* owner, const vxchar* name, const void* data, unsigned size) {
  if (!data || !size) return 0;
  VxRequestRecord r;
  r.Text(29, owner).Text(7, name).Blob(20, data, size);
  return QueueAnnounced(r, 14);
}

int VXPagingClientImpl::SetBinaryData(const vxchar* owner, const vxchar* name, const vxchar* path) {
  return WithFile(path, [&](const vx_vector<unsigned char>& bytes) {
    return SetBinaryData(owner, name, bytes.data(), unsigned(bytes.size()));
  });
}

int VXPagingClientImpl::SetBinaryData(const vxchar* name, const void* data, unsigned size) {
  return SetBinaryData(m_ownId.c_str(), name, data, size);
}

int VXPagingClientImpl::SetBinaryData(const vxchar* name, const vxchar* path) {
  return SetBinaryData(m_ownId.c_str(), name, path);
}

int VXPagingClientImpl::GetBinaryData(const vxchar* owner, const vxchar* name) {
  VxRequestRecord r;
  r.Text(29, owner).Text(7, name);
  return Queue(r, 15, VXMS_OVERRIDE_ADD);
}

int VXPagingClientImpl::GetBinaryData(const vxchar* name) { return GetBinaryData(m_ownId.c_str(), name); }

int VXPagingClientImpl::SendProfile(const vxchar* name, const vxchar* comment, const void* data, unsigned size) {
  VxRequestRecord r;
  r.Text(7, name).Text(30, comment).Blob(20, data, size);
  return QueueAnnounced(r, 16);
}

int VXPagingClientImpl::SendProfile(const vxchar* name, const vxchar* comment, const vxchar* path) {
  return WithFile(path, [&](const vx_vector<unsigned char>& bytes) {
    return SendProfile(name, comment, bytes.data(), unsigned(bytes.size()));
  });
}

int VXPagingClientImpl::GetProfile(const vxchar* name, const vxchar* comment) {
  VxRequestRecord r;
  r.Text(7, name).Text(30, comment);
  return Queue(r, 17, VXMS_OVERRIDE_ADD);
}

void VXPagingClientImpl::StartAdvStat() { GetAdvStat().Start(); }

void VXPagingClientImpl::AddAdvStatEvent(const vxchar* map, unsigned kind, unsigned code, unsigned count) {
  GetAdvStat().AddEvent(map, VX_ADV_POI_EVENT(kind), code, count);
}

int VXPagingClientImpl::SetAdvPoiStatistic() {
  cAdvPoiStatictic& stat = GetAdvStat();
  if (!stat.StartGetDataForSend()) return 1;
  const double local = GetCurrentDoubleTimeLocal();
  unsigned short slot = 0;
  const vxchar* name = nullptr;
  cMemStruct payload(1, 256);
  while (stat.GetNextDataForSend(slot, &name, &payload) == 1) {
    unsigned n = 0;
    const unsigned char* bytes = payload.getAll(&n);
    VxRequestRecord r;
    r.Wide(30, name).Double(4, local).Int(21, slot).Int(66, 3).Int(5, int32_t(cAdvPoiStatictic::kSlotMinutes)).Blob(20, bytes, n);
    Queue(r, 49, VXMS_OVERRIDE_ADD);
    payload.truncate(0);
  }
  return 1;
}
