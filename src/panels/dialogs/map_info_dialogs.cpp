// The map and jam information dialogs: their rows, "show" and the run
// functions.
#include "panels/dialogs/map_info_dialogs.h"

#include "controller/search_data/search_utils.h"
#include "foundation/time/local_clock.h"
#include "foundation/time/tick_clock.h"
#include "gui/language/lang_manager.h"
#include "mapdata/catalog/map_catalog.h"
#include "platform/command_interface.h"
#include "platform/dialog_runs.h"
#include "search_dialogs/point_info/point_info.h"

namespace {

// Degrees times this give radians: 180 becomes about 3.14159.
constexpr double kRadPerDeg = 0.017453292519943295;
constexpr VX_MAP_PROPERTY kIssueDate = static_cast<VX_MAP_PROPERTY>(33);

// The key goes in as the row's text with an empty value. Finish uses the same helper with an empty
// key for the closing row.
void AddHeader(VXSetingsList& rows, const vxchar* key) { rows.AddAction(key, u"", true, u"ListHeader", nullptr); }
void AddText(VXSetingsList& rows, const VXString& text) {
  rows.AddAction(text.c_str(), u"", true, u"ListInfo", nullptr);
}

// A header with its date row.
void AddDate(VXSetingsList& rows, const vxchar* header, unsigned seconds) {
  AddHeader(rows, header);
  AddText(rows, VxInfoDateText(seconds));
}

// The catalog of the controller while it holds maps; null otherwise.
VxMapCatalog* CatalogWithMaps() {
  CVxCommand* controller = GetCommandProcessor();
  VxMapCatalog* catalog = controller ? controller->GetVxMapCatalog() : nullptr;
  return catalog && catalog->GetMapsNumber() != 0 ? catalog : nullptr;
}

void JamDates(int map, unsigned& jamTime, unsigned& updateTime) {
  jamTime = updateTime = 0;
  CVxCommand* controller = GetCommandProcessor();
  // The times are cleared again on failure, so a call that fails after writing one of them still
  // leaves two zeros, which VxInfoDateText shows as "N/A".
  if (!controller || !controller->GetChartUpdInfo(static_cast<unsigned>(map), jamTime, updateTime))
    jamTime = updateTime = 0;
}

// The list handed over; true when it has more than its closing row.
bool Finish(COptionsDlg& dialog, VXSetingsList& rows) {
  AddHeader(rows, u"");
  dialog.SetSettings(&rows);
  // The closing row is counted too, so a list without any other row has size 1 and gives false.
  return rows.Size() > 1;
}

const vxchar* StateKey(int state) {
  static const vxchar* const kKeys[] = {u"jam_info_state_off", u"jam_info_state_ok", u"jam_info_state_err",
                                        u"jam_info_state_busy"};
  // State 2 gives the "err" key; a state outside 0 to 3, such as 4 or -1, gives the plain text
  // "N/A".
  return state >= 0 && state < 4 ? kKeys[state] : u"N/A";
}

const vxchar* ErrorKey(int code) {
  static const vxchar* const kKeys[] = {
      u"jam_info_upderr_unknown", u"jam_info_upderr_memory", u"jam_info_upderr_socket",
      u"jam_info_upderr_accesdenied", u"jam_info_upderr_db", u"jam_info_upderr_file",
      u"jam_info_upderr_logic", u"jam_info_upderr_invaliddata", u"jam_info_upderr_nodata"};
  // Codes start at 1 and the table at 0, so code 3 picks the socket text. For 0, 10 or a negative
  // code the null tells AddStateRows to add no error row.
  return code >= 1 && code <= 9 ? kKeys[code - 1] : nullptr;
}

// After a close other than back the map is drawn again.
int Finished(const COptionsDlg& dialog) {
  // Back answers 0 and skips the redraw; any other result text, the empty one included, counts as
  // a normal close.
  if (dialog.GetResultText() == VXString(u"menu_back")) return 0;
  if (CVxCommand* controller = GetCommandProcessor()) controller->RedrawAll(false);
  return 1;
}

}  // namespace

void GetCurrentDeviceTime4Info(long time, int* year, int* month, int* day, int* hour, int* minute, int* second) {
  GetCurrentDeviceTime(static_cast<int64_t>(time), year, month, day, hour, minute, second);
}

void GetCurrentDeviceTime4Jams(long time, int* year, int* month, int* day, int* hour, int* minute, int* second) {
  GetCurrentDeviceTime(static_cast<int64_t>(time), year, month, day, hour, minute, second);
}

VXString VxInfoDateText(unsigned seconds) {
  // Zero stands for an unknown time, so it is not printed as a date in 1970.
  if (seconds == 0) return VXString(u"N/A");
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  GetCurrentDeviceTime4Info(static_cast<long>(seconds), &year, &month, &day, &hour, &minute, &second);
  VXString text;
  // The year arrives counted from 1900, so 2024 comes in as 124 and is printed as 24.
  text.Format(u"%02d.%02d.%02d %02d:%02d", day, month, year % 100, hour, minute);
  return text;
}

VXString VxJamCountdownText(uint64_t remainingMs) {
  const uint64_t seconds = remainingMs / 1000;
  VXString text;
  // 125000 ms are 125 seconds and give 2:05 followed by the quote mark. Whole hours drop out, so
  // 3725000 ms give the same text, and a rest below one second shows as 0:00.
  text.Format(u"%d:%02d\"", static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
  return text;
}

// ---- the map information dialog ----

VXChartInfoDlg::VXChartInfoDlg(const vxchar* layout, void* parent) : COptionsDlg(parent, layout, false) {
  RegisterHandler(u"show", [this] { OnCmdShow(); });
}

void VXChartInfoDlg::AddPointRows() {
  AddHeader(m_rows, u"coords");
  AddText(m_rows, VXSearchUtils::GetLatStr(m_point.lat) + u" : " +
                      VXSearchUtils::GetLonStr(m_point.lon));
  CVxCommand* controller = GetCommandProcessor();
  VXPointInfo info(controller ? controller->GetVxMapCatalog() : nullptr,
                   controller ? controller->GetVxProjection() : nullptr);
  VXPointInfoAddrRes found;
  const unsigned radius = VXPointInfo::POINT_INFO_DEF_SEARCH_DIST;
  // Finding no address is not an error: the coordinate rows added above stay and the address
  // header is left out.
  if (!info.GetNearestAddr(m_point, found, 10 * radius, radius)) return;
  AddHeader(m_rows, u"address");
  const VXString first =
      VXPointInfoAddrRes::AddNextAddrStr(found.Country, found.Town.empty() ? found.MapName : found.Town);
  const VXString second = VXPointInfoAddrRes::AddNextAddrStr(found.Street, found.House);
  if (!first.empty()) AddText(m_rows, first);
  if (!second.empty()) AddText(m_rows, second);
}

bool VXChartInfoDlg::AddMapRows() {
  // The result is used unchecked because InitBySettings calls this method only after it has found
  // a catalog with maps and a map index other than -1.
  VxMapCatalog* catalog = CatalogWithMaps();
  const uint32_t map = static_cast<uint32_t>(m_map);
  const vxchar* path = catalog->GetMapPath(map);
  const vxchar* name = catalog->GetMapName(map);
  // Both texts are tested before any map row is added. The false passes through InitBySettings and
  // makes OnInitDialog return 0.
  if (!path || !name) return false;
  VxMapCtlgInfo info = catalog->GetMapCtlgInfo(map);
  CLangManager* lm = GetLangManager();
  AddHeader(m_rows, u"map_title");
  VXString text;
  text.Format(u"%s %d.%d", name, info.Version(), info.SubVersion());
  AddText(m_rows, text);
  const VXString file(path);
  const int slash = file.ReverseFind(u'/');
  // Only the part after the last slash is shown, "77_moscow.vxmap" for "maps/77_moscow.vxmap"; a
  // path without a slash is shown whole.
  AddText(m_rows, slash < 0 ? file : file.Mid(slash + 1));
  const vxchar* copyright = catalog->GetMapCopyRight(map);
  AddText(m_rows, lm->GetString(u"@chart_info_copyright") + (copyright ? copyright : u""));
  // The map's texts are 8-bit, in its code page.
  const vxchar* issued = catalog->UpLoadMap(map) ? catalog->GetPropUStr(map, kIssueDate) : nullptr;
  if (issued) AddText(m_rows, lm->GetString(u"@chart_info_releasedate") + issued);
  unsigned jamTime = 0, updateTime = 0;
  JamDates(m_map, jamTime, updateTime);
  AddDate(m_rows, u"chart_info_jam", jamTime);
  AddDate(m_rows, u"chart_info_upd", updateTime);
  return true;
}

bool VXChartInfoDlg::InitBySettings() {
  m_rows.clear();
  // Both coordinates start at kNoPoint, so a dialog whose SetPoint was not called shows no point
  // rows.
  if (m_point.lat < kNoPoint && m_point.lon < kNoPoint) AddPointRows();
  // With no maps or no map chosen the list is handed over with the point rows alone, without the
  // closing row, and the answer is true even when it is empty.
  if (!CatalogWithMaps() || m_map == -1) {
    SetSettings(&m_rows);
    return true;
  }
  if (!AddMapRows()) return false;
  return Finish(*this, m_rows);
}

int VXChartInfoDlg::OnInitDialog() {
  // The title string is registered before the base initialisation; without a title set by the
  // caller the general key is used.
  GetLangManager()->AddString(u"ChartInfo_title", m_title.empty() ? u"@inform" : m_title.c_str());
  if (!InitBySettings()) return 0;
  return COptionsDlg::OnInitDialog();
}

void VXChartInfoDlg::OnCmdShow() {
  VxMapCatalog* catalog = CatalogWithMaps();
  CVxCommand* controller = GetCommandProcessor();
  if (!catalog || m_map == -1 || !controller) return;
  GEO_POINT centre{0, 0};
  uint32_t scale = 0;
  catalog->GetOverviewPosition(static_cast<uint32_t>(m_map), &centre, &scale);
  // The overview position is in degrees while the controller is given radians, so a latitude of 60
  // is passed on as about 1.0472.
  controller->centerGeoPoint(centre.lat * kRadPerDeg, centre.lon * kRadPerDeg);
  controller->SetScale(static_cast<double>(scale));
  OnCmdClose();
}

int ProcessChartInfoDlg(unsigned int mapIndex, void* parent, jFL* point, const vxchar* layout) {
  VXChartInfoDlg dialog(layout ? layout : u"", parent);
  // The cast turns an index of 0xFFFFFFFF into -1, the value InitBySettings and OnCmdShow treat as
  // no map.
  dialog.SetMapIndex(static_cast<int>(mapIndex));
  if (point) dialog.SetPoint(*point);
  dialog.DoModal();
  return Finished(dialog);
}

// ---- the jam information dialog ----

VXJamInfoDlg::VXJamInfoDlg(const vxchar* layout, void* parent) : COptionsDlg(parent, layout, false) {}

// The countdown's tick difference is taken modulo 2^32, so a tick count
// that wrapped since the record was made still counts down.
void VXJamInfoDlg::AddStateRows() {
  const int state = static_cast<int>(m_info->state);
  AddHeader(m_rows, u"jam_info_state");
  AddText(m_rows, StateKey(state));
  if (state == 2) {
    // The value is read as an error code only in state 2; a code without a text leaves just the
    // state row.
    if (const vxchar* error = ErrorKey(m_info->value)) AddText(m_rows, error);
  }
  // A next update is announced only in states 1 and 2, so the off and busy states end here.
  if (state != 1 && state != 2) return;
  // With a record made at tick 0xFFFFFF00 and a count now at 0x100, the 32-bit difference is
  // 0x200, so 512 ms have passed.
  const uint64_t elapsed = static_cast<uint32_t>(VXGetTickCount() - m_info->tick);
  // An expired span must stop here, as the unsigned subtraction below would wrap to a huge
  // countdown. A span of 60000 with 15000 elapsed leaves 45 seconds.
  if (elapsed >= m_info->span) return;
  AddHeader(m_rows, u"jam_info_nextupd");
  AddText(m_rows, VxJamCountdownText(m_info->span - elapsed));
}

bool VXJamInfoDlg::InitBySettings() {
  m_rows.clear();
  unsigned jamTime = 0, updateTime = 0;
  JamDates(m_map, jamTime, updateTime);
  // Both dates add their rows even when unknown, so the list passed to Finish is never down to its
  // closing row.
  AddDate(m_rows, u"chart_info_jam", jamTime);
  AddDate(m_rows, u"chart_info_upd", updateTime);
  if (m_info) AddStateRows();
  return Finish(*this, m_rows);
}

int VXJamInfoDlg::OnInitDialog() {
  if (!InitBySettings()) return 0;
  return COptionsDlg::OnInitDialog();
}

int ProcessJamInfoDlg(unsigned int mapIndex, c_inet_info* info, void* parent) {
  VXJamInfoDlg dialog(u"JamInfo_Dlg", parent);
  dialog.SetMapIndex(static_cast<int>(mapIndex));
  dialog.SetInetInfo(info);
  dialog.DoModal();
  return Finished(dialog);
}

void VxRegisterMapInfoDialogs() {
  VxDialogRuns& runs = VxDialogRunTable();
  runs.chartInfoDlg = &ProcessChartInfoDlg;
  runs.jamInfoDlg = [](unsigned map, const CJamManager* jams, void* parent) {
    if (!jams) return 0;
    // The dialog keeps only a pointer to the record, so this local copy has to live until the
    // modal run returns. The rows show the connection as it was when the dialog was opened.
    c_inet_info info = jams->GetInetInfo();
    return ProcessJamInfoDlg(map, &info, parent);
  };
}
