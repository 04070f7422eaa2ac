// CMainCommand's settings that live in the navigation view: day and night,
// route colouring, auto-scale, jams view, text size and detail, perspective
// flags, one-way roads, warning zones, screen size and map rotation; each
// does nothing (its getter answers the fixed value) without a view.
#include "controller/main_command.h"
#include "device/scene3d/view_settings.h"
#include "gui/menus/menu_palette.h"
#include "mapview/layers/scene/draw_3d_scene.h"
#include "mapview/navi/navi_view.h"
#include "mapview/navi/route_steering.h"
#include "mapview/view/frame_settings.h"

namespace {

// A view code 3, 1, 0, 2, 4 back to the user's level 0..4; 2 else.
int UserLevel(int code) {
  // Indexed by the view code: code 3 gives level 0, code 2 gives level 3. The fallback 2 is also
  // what the size and detail getters answer without a view.
  static const int kLevels[] = {2, 1, 3, 0, 4};
  return code >= 0 && code <= 4 ? kLevels[code] : 2;
}

}  // namespace

// The single way to the view's settings in this group of methods. The result can be null, so each
// caller tests it before use.
VX_VIEW_SETTINGS* CMainCommand::ViewSettings() const { return m_view ? m_view->GetViewSettings() : nullptr; }

bool CMainCommand::GetHardwareAcceleration() {
  const VX_VIEW_SETTINGS* settings = ViewSettings();
  return settings && settings->openGlDrawing;
}

// The menus and the POI pictures follow the palette with or without a view.
void CMainCommand::SetNight(bool night) {
  // The view takes 0 for night and 1 for day. It is switched before the menus and the POI
  // pictures, which are refreshed after the new palette has been set.
  if (m_view) m_view->SetDayNight(night ? 0 : 1);
  VXM_ChangeDayNight();
  ReinitDinPOI();
}

// Answers false, meaning day, when there is no view.
bool CMainCommand::GetNight() {
  const VX_VIEW_SETTINGS* settings = ViewSettings();
  return settings && settings->paletteType == VX_PALETTE_NIGHT;
}

void CMainCommand::SetDrawRouteMode(int mode) {
  if (!m_view) return;
  // Mode 1 is the only one that turns jam colouring off. The two flags together encode the mode: 0
  // is colouring alone, 1 is neither, and any other value is both.
  m_view->m_routeJamColouring = mode == 0 || (mode != 1);
  m_view->m_speedLimitByScale = mode != 0 && mode != 1;
}

int CMainCommand::GetDrawRouteMode() {
  if (!m_view) return 0;
  // Colouring is tested first, since without it the mode is 1 whatever the other flag says. Any
  // mode other than 0 and 1 reads back as 2, so a stored 3 becomes 2.
  if (!m_view->m_routeJamColouring) return 1;
  return m_view->m_speedLimitByScale ? 2 : 0;
}

void CMainCommand::SetAutoScale(int type) {
  // Types outside 1 to 3 are turned into 0 before they reach the steering.
  if (VxNaviView::VxRouteSteering* steering = m_view ? m_view->GetRouteSteering() : nullptr)
    steering->SetTypeAutoScale(type >= 1 && type <= 3 ? type : 0);
}

int CMainCommand::GetAutoScale() {
  VxNaviView::VxRouteSteering* steering = m_view ? m_view->GetRouteSteering() : nullptr;
  return steering ? steering->GetTypeAutoScale() : 0;
}

void CMainCommand::SetJamsView(int mode) {
  if (m_view) m_view->SetJamsView(mode);
}

int CMainCommand::GetJamsView() { return m_view ? m_view->GetJamsView() : 0; }

void CMainCommand::SetMapTextSize(int size) {
  if (VX_VIEW_SETTINGS* settings = ViewSettings()) {
    VxSetMapTextSize(settings, size);
    // Asks for a redraw after the new size has been written; without a view neither step happens.
    SetNeedDrawMap(true);
  }
}

int CMainCommand::GetMapTextSize() {
  const VX_VIEW_SETTINGS* settings = ViewSettings();
  return settings ? UserLevel(settings->textSizeCode) : 2;
}

void CMainCommand::SetDrawDetalizatoin(int level) {
  if (VX_VIEW_SETTINGS* settings = ViewSettings()) {
    VxSetMapDetail(settings, level);
    SetNeedDrawMap(true);
  }
}

int CMainCommand::GetDrawDetalizatoin() {
  const VX_VIEW_SETTINGS* settings = ViewSettings();
  return settings ? UserLevel(settings->detailCode) : 2;
}

void CMainCommand::SetTextHoriz(bool on) {
  if (VX_VIEW_SETTINGS* settings = ViewSettings()) settings->horizontalTexts = on;
}

bool CMainCommand::GetTextHoriz() {
  const VX_VIEW_SETTINGS* settings = ViewSettings();
  return settings && settings->horizontalTexts;
}

// Value 1 (3-D objects) belongs to SetDraw3DObjects, which needs the scene.
void CMainCommand::SetPerspMode(int mask) {
  VX_VIEW_SETTINGS* settings = ViewSettings();
  if (!settings) return;
  // Each bit becomes a flag of its own: mask 13 sets perspective1, perspective4 and the overview,
  // and clears perspective2. The mask replaces all four, so a caller changing one bit must start
  // from GetPerspMode.
  settings->perspective1 = (mask & 1) != 0;
  settings->perspective2 = (mask & 2) != 0;
  settings->perspective4 = (mask & 4) != 0;
  // The overview flag is kept in the controller and not in the view's settings, yet it is written
  // and read only while a view exists, because both methods return earlier without one.
  m_perspOverview = (mask & 8) != 0;
}

int CMainCommand::GetPerspMode() {
  const VX_VIEW_SETTINGS* settings = ViewSettings();
  if (!settings) return 0;
  return (settings->perspective1 ? 1 : 0) | (settings->perspective2 ? 2 : 0) | (settings->perspective4 ? 4 : 0) |
         (m_perspOverview ? 8 : 0);
}

// The scene's styles in the choices' order 1 to 4: solid, textured,
// transparent, textured and transparent.
void CMainCommand::SetDraw3DObjects(int style) {
  VxDraw3DScene* scene = m_view ? m_view->Get3DScene() : nullptr;
  if (!scene) return;
  switch (style) {
    case 1: scene->SetDrawSolid(); break;
    case 2: scene->SetDrawTexture(); break;
    case 3: scene->SetDrawTransparent(); break;
    case 4: scene->SetDrawTextureTransparent(); break;
  }
  const bool drawn = style >= 1 && style <= 4;
  // Reading the mask back keeps the other flags: with mask 6 a style from 1 to 4 gives 7, and from
  // 7 any other style gives 6. The scene's own style is left as it was when the objects are
  // switched off.
  SetPerspMode(drawn ? GetPerspMode() | 1 : GetPerspMode() & ~1);
}

int CMainCommand::GetDraw3DObjects() {
  const VxDraw3DScene* scene = m_view ? m_view->Get3DScene() : nullptr;
  // The scene's style counts only while value 1 of the mask is set, so objects switched off read
  // as 0 whatever style the scene still holds.
  if (!scene || !(GetPerspMode() & 1)) return 0;
  if (scene->GetDrawSolid()) return 1;
  if (scene->GetDrawTexture()) return 2;
  if (scene->GetDrawTransparent()) return 3;
  return scene->GetDrawTextureTransparent() ? 4 : 0;
}

void CMainCommand::SetShowOneWay(bool on) {
  // The switch has two holders, the view's settings and the jam manager, and each is written if it
  // exists. GetShowOneWay reads the jam manager alone and answers false without one.
  if (VX_VIEW_SETTINGS* settings = ViewSettings()) settings->showOneWay = on;
  if (IVxNaviJams* jams = m_view ? m_view->GetJamManager() : nullptr) jams->SetDrawOneWay(on);
}

bool CMainCommand::GetShowOneWay() {
  IVxNaviJams* jams = m_view ? m_view->GetJamManager() : nullptr;
  return jams && jams->GetDrawOneWay();
}

void CMainCommand::SetViewTraffSignZones(int zones) {
  // The value is cut to 8 bits, so only 0 to 255 survive unchanged: 256 would be stored as 0.
  if (VX_VIEW_SETTINGS* settings = ViewSettings()) settings->showSignZones = uint8_t(zones);
}

int CMainCommand::GetViewTraffSignZones() {
  const VX_VIEW_SETTINGS* settings = ViewSettings();
  return settings ? settings->showSignZones : 0;
}

void CMainCommand::SetViewCarZone(bool on) {
  if (VX_VIEW_SETTINGS* settings = ViewSettings()) settings->showCarZone = on;
}

bool CMainCommand::GetViewCarZone() {
  const VX_VIEW_SETTINGS* settings = ViewSettings();
  return settings && settings->showCarZone;
}

void CMainCommand::SetViewWarnPanel(int panel) {
  // Cut to 8 bits in the same way as the sign zones, so a panel value must lie within 0 to 255 to
  // read back unchanged.
  if (VX_VIEW_SETTINGS* settings = ViewSettings()) settings->showWarningPanel = uint8_t(panel);
}

int CMainCommand::GetViewWarnPanel() {
  const VX_VIEW_SETTINGS* settings = ViewSettings();
  return settings ? settings->showWarningPanel : 0;
}

void CMainCommand::SetScreenResolutionInInches(double inches) {
  if (m_view) m_view->SetScreenInInchs(inches);
}

// The answer 0.0 stands for no view and is not one of the diagonals in the choice table.
double CMainCommand::GetScreenResolutionInInches() { return m_view ? m_view->GetScreenInInchs() : 0.0; }

// The map turns with the car while the route steering keeps heading up.
void CMainCommand::SetRotateMap(bool on) {
  if (VxNaviView::VxRouteSteering* steering = m_view ? m_view->GetRouteSteering() : nullptr)
    steering->SetHeadingUp(on ? 1 : 0);
}

bool CMainCommand::GetRotateMap() {
  VxNaviView::VxRouteSteering* steering = m_view ? m_view->GetRouteSteering() : nullptr;
  // Answers false while there is no view or no steering, the same as for a map that does not turn.
  return steering && steering->IsHeadingUp();
}
