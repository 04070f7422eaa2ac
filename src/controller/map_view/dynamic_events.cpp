// The dynamic events as the controller hands them on: the server's type and
// square blocks to the navigation view's dynamic POI and text layers, the
// text layer's square stamps, the age display to both, and the user's own
// report at the car and the online services' dialogs of the user's events.
#include "controller/main_command.h"
#include "platform/dialog_runs.h"
#include "mapview/layers/dynamic/dynamic_poi_layer.h"
#include "mapview/layers/dynamic/text_poi_layer.h"
#include "mapview/navi/navi_view.h"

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

int CMainCommand::GetViewDpoiTime() {
  return m_view && m_view->GetDinPoiLayer() ? m_view->GetDinPoiLayer()->GetViewTime() : 0;
}

void CMainCommand::SetViewDpoiTime(int v) {
  if (!m_view) return;
  if (m_view->GetDinPoiLayer()) m_view->GetDinPoiLayer()->SetViewTime(v);
  if (m_view->GetDinTextPoiLayer()) m_view->GetDinTextPoiLayer()->SetViewTime(v);
}

void CMainCommand::OnDinEvent(int kind) {
  double lat = 0, lon = 0, speed = 0;
  if (!m_view || !m_view->GetDinPoiLayer() || !GetLastCarData(lat, lon, speed)) return;
  m_view->GetDinPoiLayer()->AddNewPoi(unsigned(kind), lat, lon);
}

int CMainCommand::OnSendCustomEvent(void* parent, VXString* followUp) {
  int (*dialog)(void*, int&, VXString&, VXString*) = VxDialogRunTable().customPoiDlg;
  int minutes = 5;
  VXString message;
  return dialog ? dialog(parent, minutes, message, followUp) : kVxDialogClosed;
}

void CMainCommand::OnDinTextEvent(void* parent, int) {
  if (int (*dialog)(void*) = VxDialogRunTable().textDPoiDlg) dialog(parent);
}
