// The route legend dialog: the rows and their texts, the automatic walk on
// the dialog's timers, "show" and the run function.
#include "panels/dialogs/legend_dialog.h"

#include <cfloat>
#include <climits>

#include "gui/language/lang_manager.h"
#include "guidance/accessors/legend_access.h"
#include "guidance/route_info/route_legend.h"
#include "panels/dialogs/message_box.h"
#include "platform/command_interface.h"
#include "platform/dialog_runs.h"
#include "routing/jam_draw/jam_draw.h"

namespace {

constexpr double kRadPerDeg = 0.017453292519943295;
constexpr unsigned kUnitUnits = 18;

// The name before a road number given as " (...)".
VXString StreetKey(const vxchar* name) {
  // "Main St (A1)" becomes "Main St"; a name without " (" stays whole. The result is the row's
  // key, which WalkToTitle compares with the title.
  VXString key(name);
  const int cut = key.Find(u" (");
  return cut >= 0 ? key.Left(cut) : key;
}

// Negative, the largest double, NaN and values an int cannot hold are
// all missing: a cast of them would be undefined.
bool WholeValue(double value, int& out) {
  // The negated comparison also catches NaN, for which every ordered comparison is false. The
  // upper bound is INT_MAX plus one, so 2147483647.5 still passes and is cut to INT_MAX.
  if (!(value >= 0.0) || value == DBL_MAX || value >= static_cast<double>(INT_MAX) + 1.0) return false;
  out = static_cast<int>(value);
  return true;
}

}  // namespace

// Digits are cut, not rounded: 999 gives "999 m", 1999 gives "1.9 km" (1 from 1.999, then 19 % 10
// = 9), and 12900 gives "12 km".
void GenerateLegDistStrings(int metres, VXString& out, const vxchar* unitM, const vxchar* unitKM) {
  out.clear();
  if (metres < 0) return;
  if (metres < 1000)
    out.Format(u"%d %s", metres, unitM);
  else if (metres < 10000)
    out.Format(u"%d.%d %s", static_cast<int>(metres * 0.001), static_cast<int>(metres * 0.01) % 10, unitKM);
  else
    out.Format(u"%d %s", metres / 1000, unitKM);
}

// 3725 seconds are 1 hour and 62 % 60 = 2 minutes, so "1:02'". Leftover seconds are dropped, and
// 59 seconds show as "0:01'".
VXString VxLegendTimeText(int seconds) {
  const int hours = seconds / 3600;
  int minutes = (seconds / 60) % 60;
  if (hours == 0 && minutes == 0) minutes = 1;
  VXString text;
  text.Format(u"%d:%02d'", hours, minutes);
  return text;
}

const vxchar* VxLegendPicture(unsigned kind) {
  static const vxchar* const kPictures[] = {u"Leg_Start", u"Leg_Finish", u"Leg_Merge",
                                            u"Leg_Right", u"Leg_Left",   u"Leg_Uturn"};
  // The table order is tied to the kind numbers: 3 picks the first entry and 8 the last.
  // InitBySettings leaves out items whose kind gives null here.
  return kind >= 3 && kind <= 8 ? kPictures[kind - 3] : nullptr;
}

bool VxLegendDistance(double metres, int& out) { return WholeValue(metres, out); }

bool VxLegendTime(double seconds, int& out) { return seconds < 1e20 && WholeValue(seconds, out); }

VXString VxLegendRowText(const int* metres, const int* seconds, const vxchar* unitM, const vxchar* unitKM) {
  VXString distance;
  if (metres) GenerateLegDistStrings(*metres, distance, unitM, unitKM);
  if (!seconds) return distance;
  // The distance is also empty for a negative length, so a lone time appears without a leading
  // comma.
  if (distance.empty()) return VxLegendTimeText(*seconds);
  return distance + u", " + VxLegendTimeText(*seconds);
}

unsigned VxLegendSpeedColour(double metres, double seconds) {
  int m = 0, s = 0;
  // The last test works on the quotient itself, so the division below never has a zero divisor.
  if (!VxLegendDistance(metres, m) || !VxLegendTime(seconds, s) || !(seconds / 3600 > 0)) return 0;
  const double kmh = (metres / 1000) / (seconds / 3600);
  // A very short time can push the speed past the int range; it is capped before the cast, which
  // would otherwise be undefined. 50000 metres in 3600 seconds give 50.
  const int speed = kmh < static_cast<double>(INT_MAX) ? static_cast<int>(kmh) : INT_MAX;
  const unsigned colour = jamdraw_calc_speed2color_line(speed) & 0x00FFFFFFu;
  // Green stays in place while the outer bytes trade places: 0x112233 becomes 0x332211.
  return (colour & 0x00FF00u) | ((colour & 0xFFu) << 16) | ((colour >> 16) & 0xFFu);
}

CLegendDlg::CLegendDlg(void* parent, const vxchar* layout, bool flag) : COptionsDlg(parent, layout, flag) {
  RegisterHandler(u"show", [this] { OnCmdShow(); });
}

void CLegendDlg::AddRow(const CRouLegItem& item, const vxchar* picture, const vxchar* unitM, const vxchar* unitKM) {
  int metres = 0, seconds = 0;
  const bool hasDistance = VxLegendDistance(item.dist.value, metres);
  const bool hasTime = VxLegendTime(item.time.value, seconds);
  const VXString text = VxLegendRowText(hasDistance ? &metres : nullptr, hasTime ? &seconds : nullptr, unitM, unitKM);
  m_rows.AddAction(StreetKey(item.name).c_str(), picture, true, u"Action_legend", text.c_str());
  m_rows[m_rows.Size() - 1].int_value = static_cast<int>(VxLegendSpeedColour(item.dist.value, item.time.value));
  // Each row gets exactly one point, at the same index. OnCmdShow looks up the point by the
  // focused row's index, so neither list may grow without the other.
  m_points.push_back(item.point);
}

int CLegendDlg::InitBySettings() {
  if (m_legend == nullptr) return 0;
  m_rows.clear();
  m_points.clear();
  vxchar unitM[kUnitUnits] = {}, unitKM[kUnitUnits] = {};
  GetLangManager()->GetString(unitM, kUnitUnits, u"@legend_dist_M");
  GetLangManager()->GetString(unitKM, kUnitUnits, u"@legend_dist_KM");
  for (unsigned part = 0; part < m_legend->GetPartsCount(); ++part) {
    CRouLegPartInfo info;
    // Unreadable parts and items are skipped rather than ending the build, so a row's index can
    // differ from the item's index in the legend.
    if (!m_legend->GetPartInfo(part, info)) continue;
    for (unsigned i = 0; i < info.items; ++i) {
      CRouLegItem item;
      if (!m_legend->GetPartItems(part, i, 1, &item)) continue;
      if (const vxchar* picture = VxLegendPicture(item.kind)) AddRow(item, picture, unitM, unitKM);
    }
  }
  SetSettings(&m_rows);
  return m_rows.Size() > 0 ? 1 : 0;
}

int CLegendDlg::OnInitDialog() {
  // A legend without rows ends the initialisation before the base class runs and before a timer is
  // set.
  if (!InitBySettings()) return 0;
  const int result = COptionsDlg::OnInitDialog();
  if (!m_title.empty()) SetTimer(kWalkTimer, 2000);
  return result;
}

int CLegendDlg::OnTimer(unsigned int id) {
  if (id == kWalkTimer) {
    // The timer is stopped first, so the walk happens once; from then on the step timer moves one
    // row a second until StepRow or a tap stops it.
    KillTimer(kWalkTimer);
    WalkToTitle();
    SetTimer(kStepTimer, 1000);
    return 1;
  }
  if (id == kStepTimer) {
    StepRow();
    return 1;
  }
  return COptionsDlg::OnTimer(id);
}

// Walks down to the title's row, or to the last row when none matches. The
// walk ends where the selection stops moving forward: at the list's real
// end (the list loads further rows itself) and never round to the top.
void CLegendDlg::WalkToTitle() {
  if (!m_list) return;
  m_list->SelectFirst();
  int index = -1;
  int at = GetFocusedItemNdx();
  for (VXSetting* row = GetFocusedSetting(index); row; row = GetFocusedSetting(index)) {
    if (row->key.CompareNoCase(m_title.c_str()) == 0) break;
    m_list->SelectNext();
    const int next = GetFocusedItemNdx();
    // An index that stays the same or jumps back means the end was reached. Without this test a
    // title that matches no row could keep the loop running.
    if (next <= at) break;
    at = next;
  }
  if (GetFocusedSetting(index) == nullptr) {
    m_list->SelectFirst();
    return;
  }
  OnPaint();
  // Here "at" is the index of the matching row, or of the last row reached when none matched.
  m_list->SetActiveIndex(at);
  // Repainted through the dialog, so the frame reaches the screen: the
  // timers run with no input that would show it.
  Paint();
}

// One row on; the step ends on the last row, or when the selection can go
// no further.
void CLegendDlg::StepRow() {
  const int before = GetFocusedItemNdx();
  if (m_list) m_list->SelectNext();
  Paint();
  const int at = GetFocusedItemNdx();
  // Any of three things ends the steps: no list, a selection that did not advance, or the last
  // row. With 5 rows, index 4 meets the last test once the list has no further element.
  const bool last = !m_list || at <= before || (!m_list->HasNextElement() && at + 1 >= static_cast<int>(m_rows.Size()));
  if (last) KillTimer(kStepTimer);
}

int CLegendDlg::OnLButtonDown(unsigned int flags, const vxPoint& point) {
  // A tap can come before the walk or during the steps, so both timers are stopped, and the user
  // keeps control of the list. Without a title neither was started.
  if (!m_title.empty()) {
    KillTimer(kWalkTimer);
    KillTimer(kStepTimer);
  }
  return COptionsDlg::OnLButtonDown(flags, point);
}

void CLegendDlg::OnCmdShow() {
  int settingIndex = -1;
  VXSetting* row = GetFocusedSetting(settingIndex);
  const int index = GetFocusedItemNdx();
  // The index is checked against the points as well as the row, since it is used to address
  // m_points directly.
  if (row == nullptr || index < 0 || index >= static_cast<int>(m_points.size())) return;
  const GEO_POINT& point = m_points[static_cast<size_t>(index)];
  CVxCommand* controller = GetCommandProcessor();
  if (controller) {
    // Legend points are held in degrees and are converted to radians for both controller calls:
    // 180 degrees become about 3.14159.
    controller->AddMarker(point.lat * kRadPerDeg, point.lon * kRadPerDeg, row->key.c_str());
    controller->centerGeoPoint(point.lat * kRadPerDeg, point.lon * kRadPerDeg);
  }
  OnCmdNext();
}

int ProcessLegendDlg(void* parent, VXString* out, const IRouteLegend* legend, const vxchar* title) {
  if (legend == nullptr) return 1;
  CVxCommand* controller = GetCommandProcessor();
  // The draw flag is remembered, switched off while the dialog runs and then put back to its
  // earlier value, so a caller that had already turned drawing off finds it still off.
  const bool needDraw = controller && controller->GetNeedDrawMap();
  if (controller) controller->SetNeedDrawMap(false);
  CLegendDlg dlg(parent, u"LegendDlg", false);
  dlg.SetLegend(legend);
  if (title) dlg.SetTitle(title);
  dlg.DoModal();
  if (controller) controller->SetNeedDrawMap(needDraw);
  // This refers to text inside dlg, which lives until the function returns. Going back answers 0
  // and skips the redraw; other results redraw the map before they are translated.
  const VXString& result = dlg.GetResultText();
  if (result == VXString(u"menu_back")) return 0;
  if (controller) controller->RedrawAll(false);
  return VxDialogResult(result, out);
}

void VxRegisterLegendDialog() {
  VxDialogRunTable().legendDlg = [](void* parent, VXString* out, IRouteLegend* legend, const vxchar* street) {
    return ProcessLegendDlg(parent, out, legend, street);
  };
}
