// The panel controller's share of the map frame: the display values handed
// to the panels, which panels are drawn in which order, the junction view's
// one extra frame, the cross point and the rectangle left to the map.
#include "controller/info_shower.h"
#include "device/record/dev_record.h"
#include "graphics/lines/lines.h"
#include "graphics/text/text_draw.h"
#include "graphics/text/text_font.h"
#include "gui/language/lang_manager.h"
#include "mapdata/pictures/road_pictures.h"
#include "panels/map/panel_controller.h"
#include "platform/command_interface.h"

namespace {

// Stands for "no picture" in m_jvRecord, so frames without a picture compare equal and do not
// clear the view again.
const uint32_t kNoRecord = 0xFFFFFFFF;

// Callers write the same keys in both branches of a choice, so a value from an earlier frame is
// replaced and not left over.
void Publish(std::initializer_list<std::pair<const vxchar*, const vxchar*>> strings) {
  CLangManager* lang = GetLangManager();
  if (lang == nullptr) return;
  for (const auto& s : strings) lang->AddString(s.first, s.second);
}

void DrawPanel(VXPanel& panel, VIEWPORT* vp) {
  // Runs even without a viewport: the panel is prepared, and only the drawing is left out.
  panel.Init4Draw();
  if (vp) panel.Draw2VP(vp);
}

}  // namespace

void VXPanelController::SetAllDispParams(bool showDateTime, int comScanning, int gpsRunning, int noFix, bool parking,
                                         bool follow, int routeType, double hdop, int jamIndicator, bool notNorthUp,
                                         int powerState, int phoneLineState) {
  CVxCommand* c = GetCommandProcessor();
  // A running simulator keeps the start entry; only a running receiver that is not the simulator
  // turns the first command into the GPS one.
  if (gpsRunning != 0 && !(c && c->IsSimulatorGPS()))
    Publish({{u"cm_first", u"gps_cmd"}, {u"cm_first_txt", u"@GPSOff_txt"}, {u"cm_first_img", u"GPS_OFF"}});
  else
    Publish({{u"cm_first", u"cm_start"}, {u"cm_first_txt", u"@cm_start_txt"}, {u"cm_first_img", u"cm_start"}});
  m_contextMenu.SetInited(false);
  m_menuPanel.SetInited(false);
  // A missing command processor is treated like full screen.
  if (c == nullptr || c->IsFullScreen())
    Publish({{u"dashlin_invoke", u"dashlin_QM"}, {u"dashlin_text", u"@dashlin_QM_txt"}, {u"dashlin_icon", u"@QM_icon"}});
  else
    Publish({{u"dashlin_invoke", u"dashlin_Fullscreen"},
             {u"dashlin_text", u"@dashlin_menu_txt"},
             {u"dashlin_icon", u"@menu_icon"}});
  m_buttonsPanel.SetInited(false);
  m_menuPanel.SetInited(false);
  // The buttons panel learns only whether a cross time is set, not its value.
  m_buttonsPanel.SetDispParams(showDateTime, comScanning, gpsRunning, noFix, parking, follow, m_crossTime != 0);
  m_navPanel.SetDispParams(showDateTime, routeType, hdop, jamIndicator, notNorthUp, powerState, phoneLineState);
}

void VXPanelController::SetRouteParams(const vxchar* curText, const vxchar* nextText, int distToTurn,
                                       int distToFinish, double speed, int timeToFinish, int crossType,
                                       const void* cross, bool showSpeed, int distToPoint, int timeToPoint,
                                       bool leftTraffic, const CStateOnRoute* state) {
  // The finish and speed values go into the state shared by the panels, while the street and turn
  // data go to the member panels that show them.
  VXPanel::SetMainRouteParams(distToFinish, speed, timeToFinish, showSpeed, distToPoint, timeToPoint);
  m_buttonsPanel.SetCurStreet(curText);
  m_navPanel.SetRouteParams(curText, nextText, distToTurn, distToFinish, speed, timeToFinish, crossType,
                            static_cast<const jCross*>(cross), showSpeed, distToPoint, timeToPoint, leftTraffic,
                            state);
}

void VXPanelController::Set2ndTurnParams(int distToTurn2, int crossType2, const void* cross2, bool leftTraffic) {
  m_navPanel.Set2ndTurnParams(distToTurn2, crossType2, static_cast<const jCross*>(cross2), leftTraffic);
}

void VXPanelController::DrawScreenAndContextMenuPanels(VIEWPORT* vp) {
  // Any context menu mode other than 0 replaces the screen panels for the frame, and with them the
  // junction view and the news dialog.
  if (m_cmMode != 0) DrawPanel(m_contextMenu, vp);
  else DrawScreenPanels(vp);
}

void VXPanelController::DrawScreenPanels(VIEWPORT* vp) {
  CVxCommand* c = GetCommandProcessor();
  // The news wait for a frame without a junction picture over the map.
  if (c != nullptr && m_junctionView.IsHidden() && GetInfoShower()->WantsDialog()) GetInfoShower()->ShowDialog();
  if (c == nullptr || !c->IsGuideRoute()) {
    DrawPanel(m_buttonsPanel, vp);
    return;
  }
  // Read before the picture changes below; comparing it with the state afterwards finds the one
  // frame in which the view closes.
  const bool wasHidden = m_junctionView.IsHidden();
  auto* pictures = static_cast<cRoadPicsContainer*>(c->GetRoadPicsContainer());
  BMP* picture = pictures ? pictures->GetCurrBmpHandle() : nullptr;
  const uint32_t record = picture ? pictures->GetCurrentRecord() : kNoRecord;
  // The view tells pictures apart by their bitmaps, and the container may
  // load the next junction's picture where it freed the last one: a new
  // record (or none) first lets go of the picture held.
  if (record != m_jvRecord) m_junctionView.SetHBMP(nullptr);
  m_jvRecord = record;
  if (picture) m_junctionView.SetHBMP(picture);
  if (!m_junctionView.IsHidden()) {
    DrawPanel(m_junctionView, vp);
    DrawPanel(m_buttonsPanel, vp);
  } else if (!wasHidden) {
    // The junction view stays one frame longer without rebuilding its image.
    m_junctionView.SetChanged(false);
    DrawPanel(m_junctionView, vp);
    // Set back at once, so that the next junction picture is built again.
    m_junctionView.SetChanged(true);
  } else {
    DrawPanel(m_buttonsPanel, vp);
  }
}

void VXPanelController::DrawNavPanel(VIEWPORT* vp) { DrawPanel(m_navPanel, vp); }

void VXPanelController::DrawMenuPanel(VIEWPORT* vp) {
  if (IsShowMenuPanel(nullptr)) DrawPanel(m_menuPanel, vp);
}

void VXPanelController::DrawAdittion(VxDevRecord* device, vxPoint* point) { DrawCrossPoint(device, point); }

void VXPanelController::DrawCrossPoint(VxDevRecord* device, vxPoint* point) {
  // Without a device there is no viewport, so the device calls below are reached only with a valid
  // device.
  VIEWPORT* vp = device ? device->GetViewport() : nullptr;
  if (vp == nullptr || !m_crossShown) return;
  // A point passed in takes the place of the stored one for this call only.
  const vxPoint at = point ? *point : m_crossPoint;
  const int x = int(at.x), y = int(at.y);
  // Sizes follow the device's scale. The arms start one width away from the centre and leave it
  // open: with width 2 and arm 14 the right arm runs from x + 2 to x + 14.
  const int arm = int(device->MMetersToScreenPics(7.0)), width = int(device->MMetersToScreenPics(1.0));
  CVxCommand* c = GetCommandProcessor();
  // Grey at night, black by day or without a command processor.
  const uint32_t colour = c && c->GetNight() ? 0x00A0A0A0u : 0u;
  const int lines[4][4] = {{x - width, y, x - arm, y},
                           {x + width, y, x + arm, y},
                           {x, y - width, x, y - arm},
                           {x, y + width, x, y + arm}};
  if (device->IsOpenGL()) {
    for (const auto& l : lines) device->DrawLineOpenGL(l[0], l[1], l[2], l[3], width, colour);
    // Half the side of the square around the centre: width 2 and arm 14 give 9, so it reaches from
    // x - 9 to x + 9.
    const int h = width + arm / 2;
    // Keeps the line colour and sets only the top byte.
    const uint32_t g = (colour & 0x00FFFFFFu) | 0xB0000000u;
    device->DrawRectangleOpenGL(tagRECT{x - h, y - h, x + h, y + h}, g, g, 1, h);
    return;
  }
  // Without OpenGL the same four arms are drawn into the viewport, and a font sign takes the place
  // of the square.
  for (const auto& l : lines) AAWideLine2(vp, l[0], l[1], l[2], l[3], width, colour);
  SetFont(vp, u"S52-C", 1, 0, 0, 0, device->MMetersToScreenPics(35.0), 0.0, colour);
  SetTextAlign(vp, 24);
  AATextOut(vp, x, y, u">", 1);
}

// Null does not keep the last rectangle but sets an empty one.
void VXPanelController::SetMapRect(const vxRect* rect) { m_mapRect = rect ? *rect : tagRECT{0, 0, 0, 0}; }
