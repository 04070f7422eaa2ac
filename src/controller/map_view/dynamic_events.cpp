// The dynamic events as the controller hands them on: the server's type and
// square blocks to the navigation view's dynamic POI, text and advertising
// layers, the text layer's square stamps, the age display to the first two,
// the user's own report at the car (shown at once and sent to the paging
// client), the text-event dialog, the user's text put on the text layer and the
// road-event pictures.
#include <cmath>

#include "controller/main_command.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapview/layers/dynamic/dynamic_poi_layer.h"
#include "mapview/layers/dynamic/text_poi_layer.h"
#include "mapview/navi/navi_view.h"
#include "mapview/workspace/neighbour_services.h"
#include "platform/dialog_runs.h"
#include "platform/screen_info.h"

namespace {

// A saved car position is real while both coordinates are below 10000 in
// whole degrees; 1000000.0 stands for none.
bool RealPosition(double lat, double lon) { return std::fabs(std::trunc(lat)) < 10000 && std::fabs(std::trunc(lon)) < 10000; }

}  // namespace

void CMainCommand::SetDinEvents(int type, unsigned char* data, unsigned count, unsigned size, bool replace) {
  if (m_view && m_view->GetDinPoiLayer())
    m_view->GetDinPoiLayer()->AddFromBinary(unsigned(type), data, count, size, replace);
}

void CMainCommand::SetDinEvents(unsigned char* heads, unsigned headCount, unsigned char* points,
                                unsigned pointCount) {
  if (m_view && m_view->GetDinPoiLayer())
    m_view->GetDinPoiLayer()->AddSquareFromBinary(heads, headCount, points, pointCount);
}

void CMainCommand::SetDinTextEvents(int type, unsigned char* data, unsigned count, unsigned size, bool replace) {
  if (m_view && m_view->GetDinTextPoiLayer())
    m_view->GetDinTextPoiLayer()->AddFromBinary(unsigned(type), data, count, size, replace);
}

void CMainCommand::SetDinTextEvents(unsigned char* heads, unsigned headCount, unsigned char* texts,
                                    unsigned textCount, unsigned textBytes) {
  if (m_view && m_view->GetDinTextPoiLayer())
    m_view->GetDinTextPoiLayer()->AddSquareFromBinary(heads, headCount, texts, textCount, textBytes);
}

int CMainCommand::GetDinTextPoiStamps(VxArraySquareEvent& stamps) {
  if (!m_view || !m_view->GetDinTextPoiLayer()) return 0;
  m_view->GetDinTextPoiLayer()->GetStamps(stamps);
  return 1;
}

void CMainCommand::AddDinTextPoi(unsigned type, double lat, double lon, const vxchar* text) {
  if (m_view && m_view->GetDinTextPoiLayer()) m_view->GetDinTextPoiLayer()->AddNewPoi(type, lat, lon, text);
}

void CMainCommand::SetAdvDinEvents(unsigned char* heads, unsigned headCount, unsigned char* points,
                                   unsigned pointCount) {
  if (m_view && m_view->GetAdvDinPoiLayer())
    m_view->GetAdvDinPoiLayer()->AddSquareFromBinary(heads, headCount, points, pointCount);
}

void CMainCommand::SetAdvDinEventsInfo(int code, unsigned char* data, unsigned size, unsigned kind) {
  VxDrawAdvDinPoi* layer = m_view ? m_view->GetAdvDinPoiLayer() : nullptr;
  if (!layer) return;
  if (kind == 1) layer->SetBmpInfo(unsigned(code), data, size);
  if (kind == 4) layer->SetAttrs(unsigned(code), data, size);
}

void CMainCommand::SetAdvDinEventsInfo(int code, unsigned change, const vxchar* text30, const vxchar* text7,
                                       unsigned id, unsigned char* picture, unsigned pictureSize,
                                       unsigned char* info, unsigned infoSize, int* a, int* b, int* c) {
  VxDrawAdvDinPoi* layer = m_view ? m_view->GetAdvDinPoiLayer() : nullptr;
  if (!layer) return;
  layer->SetAdvPoiInfo(unsigned(code), id, picture, pictureSize, info, infoSize);
  layer->SetAdvPoiInfo(unsigned(code), change, text30, text7, a, b, c);
}

bool CMainCommand::GetAdvDinEventCodes(const VXMS_ADV_DIN_POI_CODE** codes, unsigned& count) {
  VxDrawAdvDinPoi* layer = m_view ? m_view->GetAdvDinPoiLayer() : nullptr;
  return layer && layer->GetUsedCodes(codes, count) != 0;
}

int CMainCommand::GetViewDpoiTime() {
  return m_view && m_view->GetDinPoiLayer() ? m_view->GetDinPoiLayer()->GetViewTime() : 0;
}

void CMainCommand::SetViewDpoiTime(int v) {
  if (!m_view) return;
  if (m_view->GetDinPoiLayer()) m_view->GetDinPoiLayer()->SetViewTime(v);
  if (m_view->GetDinTextPoiLayer()) m_view->GetDinTextPoiLayer()->SetViewTime(v);
}

// The position saved when the car was last seen stands before the one now;
// without either nothing is reported.
void CMainCommand::OnDinEvent(int kind) {
  VxMapCatalog* catalog = MapCatalog();
  if (!catalog || IsSimulatorGPS()) return;
  GEO_POINT at{};
  double speed = 0;
  bool located = GetLastCarData(at.lat, at.lon, speed);
  if (RealPosition(m_lastCarLat, m_lastCarLon)) {
    at = GEO_POINT{m_lastCarLat, m_lastCarLon};
    located = true;
  }
  if (!located) return;
  if (m_view && m_view->GetDinPoiLayer()) m_view->GetDinPoiLayer()->AddNewPoi(unsigned(kind), at.lat, at.lon);
  if (!GetReceiveUpd()) {
    Say(u"@say_server_connection_off", 0);
    return;
  }
  VXPagingClient* pager = GetPager();
  if (!pager) return;
  const int map = catalog->PickUpProperCoverageForOnePoint(&at);
  const vxchar* title = map >= 0 ? catalog->GetMapName(uint32_t(map)) : nullptr;
  pager->SendDinEvent(title ? title : u"", at.lat, at.lon, unsigned(kind));
}

void CMainCommand::OnDinTextEvent(void* parent, int) {
  const VxDialogRuns& runs = VxDialogRunTable();
  if (runs.textDpoiDlg) runs.textDpoiDlg(parent);
}

// The larger pictures above 296100 screen pixels (545 x 545); kind 1, the
// radar, has none.
VXString CMainCommand::GetDinPoiFileName(int kind) {
  static const vxchar* const kNames[] = {u"inspector", u"badroad", u"dtp", u"blocked", u"evac", u"achtung"};
  if (kind < 2 || kind > 7) return VXString();
  IScreenInfo* screen = GetIScreenInfo();
  const int64_t pixels = int64_t(screen->GetFullScreenWidth()) * screen->GetFullScreenHeight();
  VXString name;
  name.Format(u"paging/%s_%d.bmp", kNames[kind - 2], pixels > 296100 ? 48 : 24);
  return name;
}
