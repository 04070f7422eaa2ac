/*
 * Feeds the guidance and GPS state to the panel controller and has it draw its panels over the
 * map. SetRouteState hands over texts and distances, Draw hands over the display values and then
 * draws in an order that depends on the selected list. A new layout asked for while the command
 * menu is open is kept in m_pending, and CheckReInit tries it again. The controller is reached
 * through a dynamic_cast that can give null, so the public entry points test it before use. The
 * registration at the end puts this drawer into the navigation view's factories.
 */
#include "panels/map/panel_drawer.h"

#include <cstdio>

#include "device/record/dev_record.h"
#include "device/scene3d/view_settings.h"
#include "gui/language/lang_manager.h"
#include "panels/map/ext_rect_store.h"
#include "panels/map/panel_controller.h"
#include "platform/command_interface.h"

namespace {

const vxchar* const kClassic = u"panels_classic";
constexpr size_t kTextLimit = 255;

// Takes the getter as a member pointer, so the current and the next street share one way of
// handling the buffer. A zero result from the getter gives an empty string.
VXString StreetName(unsigned (CStateOnRoute::*name)(vxchar*, unsigned) const, const CStateOnRoute& state) {
  vxchar buffer[256] = {0};
  if (!(state.*name)(buffer, 256)) return VXString();
  // Ends the text even if the getter filled all 256 units.
  buffer[255] = 0;
  return VXString(buffer);
}

// Without a language manager the zeroed buffer gives an empty string.
VXString Translated(const vxchar* key) {
  CLangManager* lang = GetLangManager();
  vxchar text[256] = {0};
  if (lang) lang->GetString(text, 256, key);
  return VXString(text);
}

VXString Number(int n) {
  char digits[16];
  // An int needs at most 11 characters and the terminator, so 16 are enough.
  std::snprintf(digits, sizeof digits, "%d", n);
  VXString out;
  out.Assign(digits);
  return out;
}

}  // namespace

VXPanelDrawer::VXPanelDrawer(VXPanelController* controller) : IVXPanelDrawer(controller) {}

VXPanelController* VXPanelDrawer::Controller() const { return dynamic_cast<VXPanelController*>(m_controller); }

bool VXPanelDrawer::SelectList(VXPanelController& panels) {
  // A copy: selecting a list writes the name it is given.
  const VXString chosen = panels.GetCurListName();
  return panels.SetCurPanelList(chosen.empty() ? u"panels_main" : chosen.c_str());
}

bool VXPanelDrawer::InitPanelController(const vxchar* screen) {
  VXPanelController* panels = Controller();
  if (panels == nullptr) return false;
  panels->InitByPanelsList(screen ? screen : u"nav_screen");
  return SelectList(*panels);
}

bool VXPanelDrawer::InitPanelController(VXXMLDocument* doc, const vxchar* screen) {
  VXPanelController* panels = Controller();
  if (panels == nullptr) return false;
  panels->InitByPanelsList(doc, screen ? screen : u"nav_screen");
  return SelectList(*panels);
}

void VXPanelDrawer::ReInitPanelController(const cFrame* rect) {
  VXPanelController* panels = Controller();
  // Stored before the menu check, so that a run put off now still uses the newest rectangle when
  // CheckReInit calls later with null.
  if (rect) m_rect = *rect;
  CVxCommand* c = GetCommandProcessor();
  if (c && c->IsInCommandMenu()) {
    m_pending = true;
    return;
  }
  if (panels == nullptr) return;
  VXPanel::SetInitedAll(false);
  panels->Reinit();
  panels->NavPanel().Reset();
  panels->NavPanel().Init4Draw();
  panels->MenuPanel().Init4Draw();
  panels->ButtonsPanel().Init4Draw();
  VXPanel::SetDlgRect4All(int(m_rect.x1), int(m_rect.y1), int(m_rect.x2), int(m_rect.y2));
  // Cleared only once the layout is done; a request met by an open command menu stays pending.
  m_pending = false;
  if (CLangManager* lang = GetLangManager()) lang->ResetAllDocs();
}

void VXPanelDrawer::CheckReInit() {
  // If the command menu is still open, the call just sets m_pending again and the next check
  // retries.
  if (m_pending) ReInitPanelController(nullptr);
  if (VXPanelController* panels = Controller()) panels->CheckReinitPanels();
}

void VXPanelDrawer::SetTrafficLane(TrLaneSignPack* pack) {
  if (VXPanelController* panels = Controller()) panels->NavPanel().SetTrLaneParams(pack);
}

int VXPanelDrawer::SerialSpeed(int code) {
  // Code 9 is the 19200 baud the settings and the port scan use.
  static const int kSpeeds[] = {0, 1200, 2400, 4800, 9600, 14400, 38400, 57600, 115200, 19200};
  // Code 5 gives 14400 and code 9 gives 19200, while 0 or 10 lie outside the table and come back
  // unchanged.
  return code >= 1 && code <= 9 ? kSpeeds[code] : code;
}

VXString VXPanelDrawer::CurrentText(CVxCommand& c, double hdop, const CStateOnRoute& state) {
  VXString text;
  // The first match wins: a screen message hides the port scan, and both hide the GPS state. The
  // hdop tests must keep their rising order, as each checks only an upper limit: -2 is off, -1.5
  // is none, -1 and -0.5 are no fix, and from 0 up the street name is shown.
  if (const vxchar* message = c.GetScreenMessage()) {
    text = message;
  } else if (c.IsComScanning()) {
    // "%s: COM%d %d" built in wide text, so the translation keeps its letters.
    text = Translated(u"@mess_search_gps") + u": COM" + Number(c.GetCOMPort()) + u" " +
           Number(SerialSpeed(c.GetCOMSpeed()));
  } else if (hdop <= -2) {
    text = u"@txt_GPS_off";
  } else if (hdop < -1) {
    text = u"@txt_GPS_none";
  } else if (hdop < 0) {
    text = u"@txt_GPS_nofix";
  } else {
    text = StreetName(&CStateOnRoute::CurStreetName, state);
  }
  if (text.size() > kTextLimit) text.resize(kTextLimit);
  return text;
}

void VXPanelDrawer::SetRouteState(const CStateOnRoute* state, double speed) {
  VXPanelController* panels = Controller();
  CVxCommand* c = GetCommandProcessor();
  if (state == nullptr || panels == nullptr || c == nullptr) return;
  const VXString current = CurrentText(*c, c->GetLastHDOP(), *state);
  const VXString next = StreetName(&CStateOnRoute::NextStreetName, *state);
  const bool left = state->IsLeftTraffic();
  // The two -1 values are the distance and time to a route point; GenerateDistStrings turns a
  // negative distance into empty texts.
  panels->SetRouteParams(current.c_str(), next.c_str(), int(state->DistToTurnMet()), int(state->DistToFinishMet()),
                         speed, int(state->TimeToFinishSec()), int16_t(state->CrossType()),
                         state->GetCross(state->CurCrossTurn()), c->GetShowSpeed(), -1, -1, left, state);
  panels->Set2ndTurnParams(int(state->DistToTurn2Met()), int16_t(state->CrossType2()),
                           state->GetCross(state->CurCrossTurn2()), left);
}

// Draw has already checked the controller and the command processor, so neither is tested here.
void VXPanelDrawer::DrawScreen(VIEWPORT* vp, bool setMapRect) {
  VXPanelController* panels = Controller();
  GetCommandProcessor()->SetVXMenuDispParams();
  panels->DrawScreenAndContextMenuPanels(vp);
  if (setMapRect) panels->SetMapRect(GetExtRectContainer()->GetRect(u"Map"));
}

void VXPanelDrawer::Draw(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection*, cMaskMap*) {
  VXPanelController* panels = Controller();
  CVxCommand* c = GetCommandProcessor();
  if (panels == nullptr || c == nullptr || c->IsInCommandMenu()) return;
  VIEWPORT* vp = device ? device->GetViewport() : nullptr;
  const int power = c->GetPowerState(), phone = c->GetPhoneLineState();
  panels->SetAllDispParams(c->GetShowDateTime(), c->IsComScanning(), c->IsRunning(), c->IsNoFix(), c->GetParking(),
                           c->IsFollow(), c->GetRouteType(), c->GetLastHDOP(), c->GetJamIndicator(),
                           !c->GetOrient2North(), power, phone);
  panels->DrawAdittion(device, nullptr);
  // Emptied before the panels are drawn, so that a "Map" rectangle found further down was stored
  // during this frame.
  GetExtRectContainer()->Clear();
  const bool classic = panels->GetCurListName() == kClassic;
  const bool allowed = settings && settings->fullQuality;
  // Other lists draw the screen panels before the navigation panel, the classic list after it.
  // Both need fullQuality, and null settings count as not allowed.
  if (!classic && allowed) DrawScreen(vp, true);
  bool mapRectSet = false;
  if (c->IsFollow() && panels->GetContextMenuMode() == 0 && !panels->IsShowMenuPanel(nullptr) && c->IsNoFix() == 0) {
    panels->SetNavDrawn(true);
    panels->DrawNavPanel(vp);
    // The navigation panel's rectangle wins: it replaces one set by DrawScreen above, and
    // mapRectSet keeps the classic DrawScreen below from replacing it.
    if (const vxRect* map = GetExtRectContainer()->GetRect(u"Map")) {
      panels->SetMapRect(map);
      mapRectSet = true;
    }
  } else {
    panels->SetNavDrawn(false);
  }
  if (classic && allowed) DrawScreen(vp, !mapRectSet);
  panels->DrawMenuPanel(vp);
}

namespace {
IVXPanelDrawer* MakeDrawer(IVXPanelController* controller) {
  return new VXPanelDrawer(dynamic_cast<VXPanelController*>(controller));
}
}  // namespace

void VxRegisterPanelDrawer() {
  // Reads the whole set, changes one maker and writes it back, so makers registered earlier stay.
  VxNaviManagerFactories make = VxGetNaviManagerFactories();
  make.panelDrawer = MakeDrawer;
  VxSetNaviManagerFactories(make);
}
