// The companion-application exchange: request records in, answers out.
#include "mapview/navi/app_exchange.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "mapview/route_links/route_guidance.h"
#include "mapview/workspace/work_space.h"
#include "resources/resource_catalog.h"

namespace {

constexpr double kExchangeRadians = 0.01745329252;
constexpr uint32_t kRequestMinimum[8] = {0, 48, 48, 0, 12, 8, 8, 8};

void (*g_commandSink)(const char*) = nullptr;

uint32_t U32(const unsigned char* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

double F64(const unsigned char* p) {
  uint64_t bits = 0;
  for (int i = 7; i >= 0; --i) bits = bits << 8 | p[i];
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

void PutU32(std::vector<unsigned char>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

void PutF64(std::vector<unsigned char>& out, double v) {
  uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<unsigned char>(bits >> (8 * i)));
}

void Command(const char* text) {
  if (g_commandSink) g_commandSink(text);
}

bool Finite(double lat, double lon) { return std::isfinite(lat) && std::isfinite(lon); }

jFL Radians(double lat, double lon) { return jFL{lat * kExchangeRadians, lon * kExchangeRadians}; }

}  // namespace

void VxSetExchangeCommandSink(void (*sink)(const char* command)) { g_commandSink = sink; }

VxNaviView::VxAppExchange::VxAppExchange(VxNaviView* view) : m_view(view) {
  VxResources* res = view->Resources();
  if (!res) return;
  void* xml = res->OpenXml(u"AppExchange.xml", u"AppExchange");
  res->GetXmlParam(xml, u"AppExchange", u"app_exchange", u"ActivateApp", 0u, 0u, 1u, &m_activate);
  if (xml) res->CloseXml(xml);
}

VxExchangeCallback VxNaviView::VxAppExchange::callback() const {
  return m_view->m_workSpace ? m_view->m_workSpace->m_exchangeCallback : nullptr;
}

int VxNaviView::VxAppExchange::Start() {
  if (!m_activate) return 0;
  m_activate = 0;
  if (!callback()) return 0;
  SwitchOnExchangeApp();
  return 1;
}

void VxNaviView::VxAppExchange::SwitchOnExchangeApp() {
  m_view->SetProcState(VX_PROC_INACTIVE);
  Command("Minimize");
  std::vector<unsigned char> message;
  PutU32(message, kVxExchangeShow), PutU32(message, 8);
  PutU32(message, kVxExchangeEnd), PutU32(message, 8);
  send(message);
}

void VxNaviView::VxAppExchange::send(const std::vector<unsigned char>& message) {
  if (VxExchangeCallback cb = callback()) cb(unsigned(message.size()), message.data());
}

// A record whose length is below its head or past the bytes left cannot be
// followed: parsing ends there.
void VxNaviView::VxAppExchange::HandleObtainedData(unsigned size, const void* data) {
  std::lock_guard<std::recursive_mutex> lock(m_view->GetExchangeMutex());
  std::vector<unsigned char> answers;
  const unsigned char* bytes = static_cast<const unsigned char*>(data);
  for (size_t pos = 0; bytes && size - pos >= 8;) {
    const unsigned char* record = bytes + pos;
    const uint32_t type = U32(record), length = U32(record + 4);
    if (length < 8 || length > size - pos) break;
    pos += length;
    if (type < 8 && length < kRequestMinimum[type]) continue;
    const unsigned char* payload = record + 8;
    switch (type) {
      case kVxExchangeCamera: camera(payload); break;
      case kVxExchangeRoute: route(payload, answers); break;
      case kVxExchangeRoutePoints: routePoints(payload, length); break;
      case kVxExchangeClearRoute: clearRoute(); break;
      case kVxExchangeShow:
        m_view->SetProcState(VX_PROC_ACTIVE);
        Command("Maximize");
        break;
      case kVxExchangeHide:
        m_view->SetProcState(VX_PROC_INACTIVE);
        Command("Minimize");
        break;
      default: break;
    }
  }
  if (answers.empty()) return;
  PutU32(answers, kVxExchangeEnd), PutU32(answers, 8);
  send(answers);
}

// Each value is used only when it can be a camera value: a scale that is no
// number, not positive or past 32 bits is not given; non-finite
// coordinates are refused.
void VxNaviView::VxAppExchange::camera(const unsigned char* p) {
  const double lat = F64(p), lon = F64(p + 8), rotation = F64(p + 16), pitch = F64(p + 24), s = F64(p + 32);
  unsigned scale = 0;
  if (s >= 1.0 && s < 4294967296.0) scale = unsigned(s);
  const GEO_POINT centre{lat, lon};
  const bool useCentre = Finite(lat, lon) && !(lat == 0 && lon == 0);
  const bool useRotation = rotation >= -360.0 && rotation <= 360.0;
  const bool usePitch = pitch > 0 && std::isfinite(pitch);
  if (!m_view->SetCamera(1, scale ? &scale : nullptr, useCentre ? &centre : nullptr,
                         useRotation ? &rotation : nullptr, usePitch ? &pitch : nullptr))
    return;
  m_view->CameraAltered(15);
  m_view->Render(VX_DRAW_FULL, 1, 0xFFFFFFFF);
}

void VxNaviView::VxAppExchange::route(const unsigned char* p, std::vector<unsigned char>& answers) {
  const uint32_t id = U32(p), clearAfter = U32(p + 4);
  const double lat1 = F64(p + 8), lon1 = F64(p + 16), lat2 = F64(p + 24), lon2 = F64(p + 32);
  double metres = 0, seconds = 0;
  if (Finite(lat1, lon1) && Finite(lat2, lon2)) {
    jRouteSet& set = m_view->GetRouteSet();
    set.ClearRoutePoints();
    const jFL start = Radians(lat1, lon1), finish = Radians(lat2, lon2);
    set.SetStart(&start);
    set.SetFinish(&finish);
    CRouteManager* manager = m_view->GetRouteManager();
    if (manager) {
      manager->SetRouteSet(&set);
      CStateOnRoute* state = manager->MakeRoute() ? manager->GetStateOnRoute() : nullptr;
      // The state answers -1 while a value is unknown.
      if (state) metres = std::max(0.0, state->DistToFinishMet()), seconds = std::max(0.0, state->TimeToFinishSec());
    }
    if (clearAfter) {
      set.ClearRoutePoints();
      set.SetStart(nullptr);
      set.SetFinish(nullptr);
    }
  }
  PutU32(answers, kVxExchangeRouteAnswer), PutU32(answers, 32), PutU32(answers, id), PutU32(answers, 0);
  PutF64(answers, metres), PutF64(answers, seconds);
}

// The count is checked in 64 bits against the record's own length.
void VxNaviView::VxAppExchange::routePoints(const unsigned char* p, uint32_t length) {
  const uint32_t n = U32(p);
  if (n == 0 || 12 + 16 * uint64_t(n) > length) return;
  const unsigned char* points = p + 4;
  for (uint32_t i = 0; i < n; ++i)
    if (!Finite(F64(points + 16 * i), F64(points + 16 * i + 8))) return;
  jRouteSet& set = m_view->GetRouteSet();
  set.ClearRoutePoints();
  for (uint32_t i = 0; i < n; ++i) {
    const jFL point = Radians(F64(points + 16 * i), F64(points + 16 * i + 8));
    if (i + 1 < n)
      set.AddRoutePoint(&point);
    else
      set.SetFinish(&point);
  }
  // The route manager's set only redraws until making is allowed: the
  // view's route change makes the route, as the controller's changes do.
  if (CRouteManager* manager = m_view->GetRouteManager()) manager->SetRouteSet(&set);
  m_view->RouteSetterAltered();
}

void VxNaviView::VxAppExchange::clearRoute() {
  jRouteSet& set = m_view->GetRouteSet();
  set.ClearRoutePoints();
  set.SetStart(nullptr);
  set.SetFinish(nullptr);
  if (CRouteManager* manager = m_view->GetRouteManager()) manager->MakeRoute();
}
