// VXMenuChartCtrl: binding the chart window and the view, the chart's
// marker, centre, size and camera, the action buttons, the zoom commands,
// the drag's full-screen redraw, and the listener's registration, which
// every way out of the dialog ends.
#include "search_dialogs/pages/map_preview_dialog.h"

#include "controller/main_command.h"
#include "device/record/dev_record.h"
#include "gui/context/ui_context.h"
#include "gui/language/lang_manager.h"
#include "gui/lists/draw_menu_visitor.h"
#include "mapview/view/map_view.h"
#include "platform/command_interface.h"
#include "platform/screen_info.h"

namespace {

// Binds the caller's view to the layout's chart window and keeps the two in step while the dialog
// opens, changes page, resizes and closes. InitChartWnd is the common path: it finds the window,
// lays the page out, attaches the view and starts listening for touches. Opening saves the view's
// settings and closing writes them back, so the view can be used elsewhere afterwards. Points
// cross the dialog's interface in radians, while the chart and the view work in degrees.
constexpr double kPi = 3.14159265358979323846;
constexpr double kDegPerRad = 180.0 / kPi, kRadPerDeg = kPi / 180.0;
// Marks the saved settings as not taken yet; OnClose restores nothing while currentScale still
// holds it.
constexpr uint32_t kNotTaken = 0xFFFFFFFFu;
constexpr unsigned kMoveMs = 2000;
// The chart window answers 1000000 for both coordinates without a view.
constexpr double kNoCentre = 100000.0;

bool IsTouch(uint32_t code) { return code == MOUSE_DOWN || code == MOUSE_UP; }

// Points on the border are outside: with left 0 and right 100, x from 1 to 99 passes.
bool StrictlyInside(const vxRect& r, const vxPoint& p) {
  return r.left < p.x && p.x < r.right && r.top < p.y && p.y < r.bottom;
}

}  // namespace

// Static, so the dialogs share one value: a resize re-applies the last activation, whichever
// dialog made it.
bool VXMenuChartCtrl::m_bActivateButtons = false;

VXMenuChartCtrl::VXMenuChartCtrl(void* parent, int flags, const vxchar* menuName) : CVXMenu2(parent, flags, menuName) {
  m_savedSettings.currentScale = kNotTaken;
}

// The registration goes first, so that no message reaches a half-destroyed dialog. The window is
// reference counted and may outlive this pointer, so it is detached from the view before it is
// released.
VXMenuChartCtrl::~VXMenuChartCtrl() {
  StopListening();
  if (m_pChartWnd) m_pChartWnd->SetView(nullptr);
  m_pChartWnd.reset();
}

void VXMenuChartCtrl::StartListening() {
  if (m_listening) return;
  LIB_AddSysMessageHandler(this);
  m_listening = true;
}

void VXMenuChartCtrl::StopListening() {
  if (!m_listening) return;
  LIB_RemoveSysMessageHandler(this);
  m_listening = false;
}

int VXMenuChartCtrl::InitVXView(VxView* view) {
  if (view == nullptr) return 0;
  CMainCommand* controller = dynamic_cast<CMainCommand*>(GetCommandProcessor());
  view->SetDocument(controller ? controller->Document() : nullptr);
  view->SetCommonOutputDevice(g_pCommonDevRecord);
  return view->SetMapOutputDevice(g_pMapDevRecord) ? 1 : 0;
}

void VXMenuChartCtrl::InitChartWnd() {
  // The previous window may still be held elsewhere; it must let go of the view before a new one
  // takes it.
  if (m_pChartWnd) m_pChartWnd->SetView(nullptr);
  m_pChartWnd.reset();
  VXUIContext* context = GetLayoutManager();
  VXWindow* root = context ? context->GetRoot() : nullptr;
  m_pChartWnd = root ? dynamic_cast<VXChartWnd*>(root->GetChildByName(u"chart", true)) : nullptr;
  // Leaving here also leaves the dialog unregistered: listening needs both a chart and a view.
  if (!m_pChartWnd || m_pVXView == nullptr) return;
  // The page is laid out first: the view's pivot is the chart's centre, and
  // a camera set before the chart has its place would be centred elsewhere.
  LayoutMenuVisitor layout;
  root->Traverse(layout);
  m_pChartWnd->SetView(m_pVXView);
  m_pChartWnd->Update();
  StartListening();
}

int VXMenuChartCtrl::ChangeMenu(const vxchar* menuName) {
  if (menuName == nullptr || m_currentMenu.CompareNoCase(menuName) == 0) return 0;
  // Off before the switch: a switch that fails must not leave the dialog
  // listening without a chart.
  StopListening();
  m_currentMenu = menuName;
  SetActivePage(menuName);
  InitChartWnd();
  return 1;
}

int VXMenuChartCtrl::OnInitDialog() {
  const int result = CSimpleLayoutDlg::OnInitDialog();
  if (!result) return result;
  InitChartWnd();
  if (m_pChartWnd && m_pVXView) {
    // Copied before SetScaleAndPosition below alters the view, since this copy is what OnClose
    // puts back.
    m_savedSettings = *m_pVXView->GetViewSettings();
    GEO_POINT centre{0, 0};
    unsigned scale = 0;
    CVxCommand* controller = GetCommandProcessor();
    // The preview opens on the main map's centre and scale; the centre comes in degrees and is
    // converted because SetScaleAndPosition takes radians.
    controller->GetScreenCenterGeoPoint(centre);
    controller->GetCurScale(scale);
    SetScaleAndPosition(scale, jFL{centre.lat * kRadPerDeg, centre.lon * kRadPerDeg}, false);
  }
  return result;
}

int VXMenuChartCtrl::OnClose() {
  // The sentinel test covers a dialog closed before its opening got as far as saving the settings.
  if (m_pVXView && m_savedSettings.currentScale != kNotTaken) {
    *m_pVXView->GetViewSettings() = m_savedSettings;
    m_pVXView->ResetViewRect();
  }
  StopListening();
  return 0;
}

int VXMenuChartCtrl::OnSize(unsigned int type, int cx, int cy) {
  const int result = CVXMenu2::OnSize(type, cx, cy);
  if (result) {
    // The chart's new place moves the view's pivot: the place shown stays.
    GEO_POINT centre{0, 0};
    // Read before InitChartWnd, which lays the page out again and rebinds the view.
    const bool shown = m_pVXView && m_pVXView->GetCamera(nullptr, &centre, nullptr, nullptr);
    // Stopped first so that a layout without a chart leaves no registration behind; InitChartWnd
    // starts it again when it can.
    StopListening();
    InitChartWnd();
    if (shown && m_pChartWnd) m_pVXView->SetCamera(0, nullptr, &centre, nullptr, nullptr);
    ActivateActionButtons(m_bActivateButtons);
  }
  return result;
}

void VXMenuChartCtrl::DrawChartWndByDetails(VX_DRAW_DETAILES detail) {
  if (m_pChartWnd) m_pChartWnd->DrawMap(m_pChartWnd->GetRect(), cur_vp, detail);
}

void VXMenuChartCtrl::SetMarker(const jFL* point, bool onCentre) {
  if (!m_pChartWnd) return;
  if (point == nullptr) return m_pChartWnd->SetMarker(nullptr, onCentre);
  // Radians to degrees: a latitude of 0.5 becomes about 28.65.
  const GEO_POINT degrees{point->lat * kDegPerRad, point->lon * kDegPerRad};
  m_pChartWnd->SetMarker(&degrees, onCentre);
}

bool VXMenuChartCtrl::IsMarkerOnCenter() const { return m_pChartWnd && m_pChartWnd->IsMarkerCentred(); }

int VXMenuChartCtrl::GetCenterPoint(jFL* point) const {
  if (point == nullptr || !m_pChartWnd) return 0;
  const GEO_POINT centre = m_pChartWnd->GetCenterGeoPoint();
  // Real degrees stay within 180, so the limit of 100000 only catches the chart's 1000000 answer;
  // the caller's point is then left untouched.
  if (centre.lat > kNoCentre || centre.lon > kNoCentre) return 0;
  *point = jFL{centre.lat * kRadPerDeg, centre.lon * kRadPerDeg};
  return 1;
}

int VXMenuChartCtrl::GetDist2SearchInMeters(int* distance) const {
  if (distance == nullptr || !m_pChartWnd) return 0;
  const double metres = m_pChartWnd->CalcScreenSizeInMeters();
  // A negative size leaves the output as it was. Otherwise the fraction is dropped before halving:
  // 1501.9 metres gives 1501, then 750.
  if (metres < 0) return 0;
  *distance = static_cast<int>(metres) / 2;
  return 1;
}

void VXMenuChartCtrl::GetScaleAndPosition(unsigned* scale, jFL* position) const {
  if (m_pVXView == nullptr) return;
  GEO_POINT centre{0, 0};
  m_pVXView->GetCamera(scale, &centre, nullptr, nullptr);
  // A caller may ask for the scale alone, which has been read by now.
  if (position == nullptr) return;
  double lat = 0, lon = 0, speed = 0;
  // A known car position replaces the camera's centre but not its scale, so the pair need not
  // describe what the preview shows.
  if (GetCommandProcessor()->GetLastCarData(lat, lon, speed)) centre = GEO_POINT{lat, lon};
  *position = jFL{centre.lat * kRadPerDeg, centre.lon * kRadPerDeg};
}

void VXMenuChartCtrl::SetScaleAndPosition(unsigned scale, const jFL& position, bool animate) {
  if (m_pVXView == nullptr) return;
  GEO_POINT centre{position.lat * kDegPerRad, position.lon * kDegPerRad};
  if (animate) {
    m_pVXView->MoveCameraEx(kMoveMs, &scale, &centre, nullptr, nullptr);
    return;
  }
  const double zero = 0;
  m_pVXView->SetCamera(1, &scale, &centre, &zero, &zero);
}

void VXMenuChartCtrl::ActivateActionButtons(bool on) {
  // The permission is folded into the remembered state: a request refused here is stored as off,
  // and allowing the buttons later does not bring them back until this is called again.
  const bool active = m_bActionButtonsAllowed && on;
  m_bActivateButtons = active;
  CLangManager* lm = GetLangManager();
  // Label texts, the enabled state and the chart's own flag change together; leaving one out would
  // show a button whose look and behaviour disagree.
  lm->AddString(u"search_action_finish_txt", active ? u"@search_finish_txt" : u"");
  lm->AddString(u"search_action_more_txt", active ? u"@search_more_txt" : u"");
  if (VXUIContext* context = GetLayoutManager()) {
    context->EnableByInvoke(u"search_action_finish", active);
    context->EnableByInvoke(u"search_action_more", active);
  }
  if (m_pChartWnd) m_pChartWnd->SetSearchActions(active);
}

int VXMenuChartCtrl::Invoke(const vxchar* command) {
  const VXString name(command ? command : u"");
  // The two zoom names are consumed even without a view; any other command, a null one included,
  // goes to the base menu.
  const bool in = name.CompareNoCase(u"zoomin_simple_action") == 0;
  if (!in && name.CompareNoCase(u"zoomout_simple_action") != 0) return CVXMenu2::Invoke(command);
  if (m_pVXView && in) m_pVXView->ZoomIn();
  if (m_pVXView && !in) m_pVXView->ZoomOut();
  return 0;
}

void VXMenuChartCtrl::OnOK() {
  // Close gets -1 for both OK and Cancel, so m_result alone tells them apart.
  m_result = 1;
  Close(-1);
}

void VXMenuChartCtrl::OnCancel() {
  m_result = 2;
  Close(-1);
}

int VXMenuChartCtrl::OnLButtonDown(unsigned int flags, const vxPoint& point) {
  VXUIContext* context = GetLayoutManager();
  // Only a press that starts within the chart begins a drag and widens the redraw area to the full
  // screen.
  if (m_pChartWnd && context && StrictlyInside(m_pChartWnd->GetRect(), point)) {
    const vxRect full = GetIScreenInfo()->GetFullScreenRect();
    context->SetExtDrawRect(&full);
    m_bDragging = true;
  }
  return CVXMenu2::OnLButtonDown(flags, point);
}

int VXMenuChartCtrl::OnLButtonUp(unsigned int flags, const vxPoint& point) {
  // The base handles the release while the wide redraw area is still set. The drag flag then keeps
  // a release that began outside the chart from clearing an area this dialog never set.
  const int result = CVXMenu2::OnLButtonUp(flags, point);
  VXUIContext* context = GetLayoutManager();
  if (m_bDragging && context) {
    context->SetExtDrawRect(nullptr);
    m_bDragging = false;
  }
  return result;
}

bool VXMenuChartCtrl::LIB_ProcessMessage(const tagSystemMsg& msg) {
  // Presses and releases count wherever they fall on the screen, not just on the chart; returning
  // false lets other handlers see them too.
  if (IsTouch(msg.code) && m_pVXView) m_pVXView->SetInterrupt(1);
  return false;
}
