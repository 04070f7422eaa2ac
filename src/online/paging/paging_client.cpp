#include "online/paging/paging_client.h"

#include <initializer_list>
#include <set>

#include "foundation/diagnostics/trace.h"
#include "foundation/geometry/geo_point.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/time/local_clock.h"
#include "foundation/time/tick_clock.h"
#include "online/paging/request_record.h"
#include "platform/command_interface.h"
#include "platform/folders.h"

namespace {

typedef VXMS_MESSAGE_CODES C;

struct Subscription {
  uint32_t id;
  const vxchar* tag;
  std::initializer_list<C> codes;
  uint32_t period, fastPeriod, fastWindow;
};

const Subscription kSubscriptions[] = {
    {2010, u"DPOI", {C(7), C(8), C(13), C(43), C(44), C(40), C(41), C(42), C(46)}, 120000, 0, 0},
    {2011, u"ADDP", {C(8), C(13), C(49)}, 240000, 0, 0},
    {2012, u"MESS", {C(9), C(10), C(11), C(12), C(5), C(4), C(6), C(14), C(15)}, 60000, 10000, 180000},
    {2013, u"MONI", {C(1), C(2), C(9), C(10), C(51)}, 55000, 0, 0},
    {2014, u"NEWS", {C(38)}, 300000, 0, 0},
    {2015, u"SOSA", {C(45)}, 0, 0, 0},
    {2016, u"TAXI", {C(1), C(48), C(50), C(21), C(20), C(31), C(23), C(26)}, 0, 20000, 180000},
};

const C kInstant[] = {C(51), C(45), C(48), C(23), C(21), C(31), C(39), C(26), C(35), C(36)};

const C kListened[] = {C(11), C(6),  C(8),  C(13), C(1),  C(12), C(10), C(15), C(38),
                       C(18), C(41), C(42), C(43), C(44), C(49), C(50), C(51)};

const unsigned kGetDataTextUnits = 256;

}  // namespace

const VXPagingClientImpl::Dispatch VXPagingClientImpl::kDispatch[] = {
    {1, &VXPagingClientImpl::ProcessSetPosition},       {6, &VXPagingClientImpl::ProcessPersonal},
    {8, &VXPagingClientImpl::ProcessEvents},            {10, &VXPagingClientImpl::ProcessBroadCast},
    {11, &VXPagingClientImpl::ProcessRoute},            {12, &VXPagingClientImpl::ProcessAceptRoute},
    {13, &VXPagingClientImpl::ProcessSquareEvents},     {15, &VXPagingClientImpl::ProcessBinaryData},
    {17, &VXPagingClientImpl::ProcessProfile},          {18, &VXPagingClientImpl::ProcessAddCustomEvent},
    {38, &VXPagingClientImpl::ProcessNews},             {41, &VXPagingClientImpl::ProcessTextEvents},
    {42, &VXPagingClientImpl::ProcessSquareTextEvents}, {43, &VXPagingClientImpl::ProcessDateEvents},
    {44, &VXPagingClientImpl::ProcessSquareDateEvents}, {49, &VXPagingClientImpl::ProcessAdvDPoiInfo},
    {50, &VXPagingClientImpl::ProcessTaxiTarif},        {51, &VXPagingClientImpl::ProcessAutorization},
};

VXPagingClientImpl::VXPagingClientImpl() {
  m_monitoring.SetPagingClient(this);
  m_provider.AddListener(this, sizeof kListened / sizeof *kListened, kListened);
  m_provider.AddSender(this);
  for (const Subscription& s : kSubscriptions)
    m_provider.InsertSubInfo(s.id, s.tag, unsigned(s.codes.size()), s.codes.begin(), s.period, s.fastPeriod,
                             s.fastWindow);
  m_provider.InsertInstantMessCodes(sizeof kInstant / sizeof *kInstant, kInstant);
}

// An exchange still running would report to the provider after it is gone.
VXPagingClientImpl::~VXPagingClientImpl() {
  if (VXProcessManager* launcher = GetSrvProtProcessManager()) launcher->RemoveProcessManager(&m_provider);
}

int VXPagingClientImpl::Init(const char* identifier, int interval, void* parentWindow) {
  m_parent = parentWindow;
  VXString own;
  for (unsigned i = 0; identifier && identifier[i] && i < kIdentifierMax; ++i)
    if (identifier[i] != '-') own.push_back(vxchar(static_cast<unsigned char>(identifier[i])));
  m_ownId = own;
  const std::string narrow = own.GetAString();
  if (!m_provider.InitializeEx(unsigned(interval), narrow.c_str(), kClientNumber, this)) return 0;
  GetBroadCastByInstId(identifier, 0.0, 3);
  SendGetInstID();
  return 1;
}

int VXPagingClientImpl::Init(const vxchar* identifier, int interval, void* parentWindow) {
  if (!identifier) return Init(static_cast<const char*>(nullptr), interval, parentWindow);
  const vx_vector<unsigned char> narrow = VxNarrowText(identifier);
  return Init(reinterpret_cast<const char*>(narrow.data()), interval, parentWindow);
}

void VXPagingClientImpl::SetActive(bool on) {
  const bool was = IsActive();
  m_provider.SetActive(on);
  if (!on)
    for (int kind = 0; kind <= 7; ++kind) GetCommandProcessor()->SetDinEvents(kind, vx_vector<jFL>());
  if (was != on) m_dinPoi.KillOldSquares(std::set<int>());
}

void VXPagingClientImpl::SetMessagesType(unsigned type, bool on) {
  if (type < 1 || type > 32) return;
  const uint32_t bit = 1u << (type - 1);
  m_typeMask = on ? m_typeMask | bit : m_typeMask & ~bit;
}

bool VXPagingClientImpl::IsMessagesType(unsigned type) const {
  return type >= 1 && type <= 32 && (m_typeMask >> (type - 1) & 1u);
}

bool VXPagingClientImpl::IsNeedUpdateMonLoist() const {
  return VXGetTickCount() - m_lastMonListTick > kMonListAge && m_monitoring.empty();
}

void VXPagingClientImpl::LoadOperators() {
  vxchar path[VX_PATH_UNITS];
  AddDocumentsFolder(path, u"operators.txt");
  VxFailOnNoMemory("load the operators", [&] {
    VxLoadOperators(path, m_operators);
    return 1;
  });
}

void VXPagingClientImpl::IncomMessage(unsigned code, unsigned count, VXMS_PARAM* params) {
  for (const Dispatch& d : kDispatch)
    if (d.code == code) return (this->*d.handler)(count, params);
}

void VXPagingClientImpl::OutputResult(unsigned code) {
  if (!m_resultPending || code != 0) return;
  m_resultPending = 0;
  CVxCommand* c = GetCommandProcessor();
  c->SetWaitFlag(false);
  c->Say(u"@say_data_send_succes", 0);
}

// ---- the periodic requests ----

void VXPagingClientImpl::OutputMessage() {
  unsigned status = m_status;
  double lat = 0, lon = 0, value = 0;
  vxchar text[kGetDataTextUnits] = {};
  bool changed = false;
  vx_vector<VXRoutePoint> route;
  const int got = VxFailOnNoMemory("copy the sent route", [&] {
    route = m_lastRoute;
    changed = GetCommandProcessor()->GetData(route, lat, lon, status, value, text) == 1;
    return 1;
  });
  if (!got) return;
  m_status = status;
  if (m_instId == -1) SendGetInstID();
  if (IsMessagesType(8)) {
    if (changed) {
      SendRoute(route);
      m_lastRoute.swap(route);
    }
    if (!GetCommandProcessor()->IsSimulatorGPS()) SendPosition(lat, lon, status, unsigned(value));
  }
  if (IsMessagesType(11)) {
    const GEO_POINT here{lat, lon};
    GetNews(m_lastNewsTime, changed && !GetCommandProcessor()->IsSimulatorGPS() ? &here : nullptr);
  }
  SetAdvPoiStatistic();
  GetTaxiTarif();
  if ((m_exchanges & 3) == 0) PeriodicSquares(changed, lat, lon);
  PeriodicBroadcasts();
  ++m_exchanges;
  m_customPoi.CheckExpTime();
}

void VXPagingClientImpl::PeriodicSquares(bool changed, double lat, double lon) {
  cGeoPoint point(lat, lon);
  GEO_POINT centre{0, 0};
  if (GetCommandProcessor()->GetScreenCenterGeoPoint(centre) && (!changed || point.GetDist(&centre) > kCentreFar))
    point = cGeoPoint(centre);
  GetSquareEvents(point.lat, point.lon, true);
  GetSquareTextEvents(point.lat, point.lon);
}

// Operators' broadcasts with type 10; friends' with types 9 and 10, inside
// each friend's daily window.
void VXPagingClientImpl::PeriodicBroadcasts() {
  if (IsMessagesType(10))
    for (const OperatorRecord& o : m_operators) GetBroadCastByInstId(o.identifier.c_str(), o.lastTime, 3);
  if (!IsMessagesType(9)) return;
  if (IsNeedUpdateMonLoist()) SendGetMonObjectList(kNoId);
  SendGetMonObjectPos();
  if (!IsMessagesType(10)) return;
  SYSTEMTIME local;
  VXGetLocalTime(&local);
  const int now = local.wHour * 60 + local.wMinute;
  for (const auto& kv : m_monitoring.GetObjects()) {
    const CMonitoringObject& o = *kv.second;
    const bool inside = o.fromHour * 60 + o.fromMinute < now && now <= o.toHour * 60 + o.toMinute;
    if (inside && !o.external) GetBroadCastByInstId(o.instanceId, o.lastBroadcastTime, 3);
  }
}

// ---- registration ----

// A maker registered before start-up (a host's probe with a storage of its
// own) stays.
void VxRegisterPagingClient() {
  VxNeighbourFactories make = VxGetNeighbourFactories();
  if (make.paging) return;
  make.paging = []() -> VXPagingClient* { return new VXPagingClientImpl(); };
  VxSetNeighbourFactories(make);
}
