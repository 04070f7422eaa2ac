// The controller's map catalog operations: lookups by title and file, the
// map and jam information dialogs, the jam indicator and dates, installing a
// downloaded map, the overview map, the first download offer and freeing
// map and menu memory.
#include "controller/map_catalog/map_catalog_commands.h"

#include <cstdint>

#include "controller/main_command.h"
#include "foundation/diagnostics/trace.h"
#include "foundation/storage/wide_file.h"
#include "foundation/time/tick_clock.h"
#include "gui/images/image_container.h"
#include "gui/language/lang_manager.h"
#include "gui/lists/scroll_list.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapdata/document/map_document.h"
#include "mapview/navi/navi_view.h"
#include "mapview/route_links/route_guidance.h"
#include "mapview/workspace/work_space.h"
#include "platform/dialog_runs.h"
#include "platform/folders.h"
#include "platform/memory_info.h"
#include "platform/platform_services.h"
#include "resources/resource_catalog.h"
#include "routing/jams/view_jams.h"

namespace {

// Clicks (jFL) are in radians and GEO_POINT is in degrees, so a click is multiplied by this before
// any map lookup.
constexpr double kDegPerRad = 57.29577951308232;
// 6 * 1024 * 1024; ResetChartMemory frees nothing while the smaller memory figure is above it.
constexpr unsigned kLowMemory = 6291456;

// The file name of a path: the text after its last "/", the whole path
// without one.
VXString FileNameOf(const VXString& path) {
  const int slash = path.ReverseFind(u'/');
  return slash < 0 ? path : path.Mid(slash + 1);
}

// The first map whose text equals wanted exactly; -1 without one.
int FindMap(VxMapCatalog* catalog, const vxchar* wanted, const vxchar* (VxMapCatalog::*text)(uint32_t) const) {
  if (!catalog || !wanted) return -1;
  for (uint32_t i = 0; i < catalog->GetMapsNumber(); ++i) {
    const vxchar* value = (catalog->*text)(i);
    // A map without the text is skipped. Wrapping the value in a VXString compares characters,
    // case included; two raw pointers would compare addresses.
    if (value && VXString(value) == wanted) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

unsigned VxDaySeconds(double day) {
  // Written as a negated comparison so that NaN also ends here as "no date".
  if (!(day >= 0.1)) return 0;
  // Day 25569 is 1970-01-01, so day 25570.5 gives 1.5 * 86400 = 129600. The range is checked on
  // the double, because converting an out-of-range value to unsigned is undefined.
  const double seconds = (day - 25569.0) * 86400.0;
  if (!(seconds >= 0.0) || seconds >= 4294967296.0) return 0;
  return static_cast<unsigned>(seconds);
}

VXString VxDownloadTarget(const VXString& path) {
  int cut = static_cast<int>(path.size());
  for (int dots = 0; dots < 4; ++dots) {
    // Each pass searches on from just left of the dot found before. In "/maps/a.b.c.d.e" the
    // fourth pass stops at the dot before "b", which leaves "/maps/a".
    cut = cut > 0 ? path.ReverseFind(u'.', cut - 1) : -1;
    if (cut < 0) return VXString();
  }
  const int slash = path.ReverseFind(u'/');
  // Refuses a fourth dot that lies in a folder name, as in "/a.b/c.d.e.f", and one that opens the
  // file name, which would leave a target with no name.
  if (cut <= slash + 1) return VXString();
  return path.Left(cut);
}

bool VxIsMapInFolders(const VXString& path, const vx_vector<VXString>& folders) {
  // Without a "/" the whole path becomes the name and the folder stays empty; no entry can equal
  // an empty folder, so the result is false.
  const int slash = path.ReverseFind(u'/');
  const VXString name = path.Mid(slash + 1);
  if (name.empty() || name == u"." || name == u"..") return false;
  for (vxchar c : name)
    if (c < 0x20 || c == 0x7F || c == u'\\' || c == u':') return false;
  const VXString folder = path.Left(slash + 1);
  for (VXString f : folders) {
    // An empty entry has no last character to look at, and with a "/" added it would stand for the
    // root folder.
    if (f.empty()) continue;
    if (f[f.size() - 1] != u'/') f += u"/";
    // The match is on the exact text, so a file in a subfolder or a folder spelled another way is
    // refused.
    if (f == folder) return true;
  }
  return false;
}

// The tick difference is taken modulo 2^32 and multiplied in 64 bits, so
// neither a wrapped tick count nor a long span overflows the grade.
int VxJamIndicator(const CJamManager::c_inet_info& info, uint32_t now) {
  switch (static_cast<int>(info.state)) {
    case 1: {
      // A zero span would divide by zero below, so it stays at the freshest grade.
      if (info.span == 0) return 1;
      const uint64_t elapsed = static_cast<uint32_t>(now - info.tick);
      // Thirds of the span: with a span of 30000, 9999 elapsed gives 1, 10000 gives 2 and 20000
      // gives 3. From 30000 on the sum is 4 or more and is capped at 3.
      const uint64_t grade = elapsed * 3 / info.span + 1;
      return grade > 3 ? 3 : static_cast<int>(grade);
    }
    case 2:
      return 6;
    case 3:
      return 5;
    default:
      return 7;
  }
}

// The controller's own document only: the view's is not "the document" here.
VxMapCatalog* CMainCommand::GetVxMapCatalog() { return m_document ? m_document->GetCatalog() : nullptr; }

// Tied to the controller's own document like GetVxMapCatalog: without one the result is null,
// whatever Resources() would give.
VxResources* CMainCommand::GetVxResources() { return m_document ? Resources() : nullptr; }

// The POI dialogs take a topic's dictionary from the controller's resources.
int CMainCommand::GetDict4Poi(VxDictionary** out, const vxchar* topic) {
  VxResources* resources = GetVxResources();
  // Cleared before the lookup, so a caller that gets 0 for a missing topic or missing resources
  // does not keep an old pointer.
  if (out) *out = nullptr;
  return out && topic && resources ? resources->GetDictionary(topic, out) : 0;
}

int CMainCommand::GetMapCtlgMapNdxByTitle(const vxchar* title) {
  return FindMap(GetVxMapCatalog(), title, &VxMapCatalog::GetMapName);
}

int CMainCommand::GetMapCtlgMapNdxByFName(const vxchar* path) {
  return FindMap(GetVxMapCatalog(), path, &VxMapCatalog::GetMapPath);
}

// Takes degrees. A negative result means no map, so callers must test it before using it as an
// unsigned index.
int CMainCommand::MapAtPoint(const GEO_POINT& point) {
  VxMapCatalog* catalog = MapCatalog();
  return catalog ? catalog->PickUpProperCoverageForOnePoint(&point) : -1;
}

int CMainCommand::OnMapInfo(void* parent, bool atClick) {
  VxMapCatalog* catalog = MapCatalog();
  if (!catalog || catalog->GetMapsNumber() == 0) return 0;
  GEO_POINT point{0, 0};
  // The click stays in radians for the dialog; only the copy in point is converted to degrees for
  // the lookup.
  jFL click = GetGeoClick();
  if (atClick) {
    point.lat = click.lat * kDegPerRad;
    point.lon = click.lon * kDegPerRad;
  } else if (!GetScreenCenterGeoPoint(point)) {
    return 0;
  }
  const int map = MapAtPoint(point);
  const VxDialogRuns& runs = VxDialogRunTable();
  // Tested before the cast below, which would turn -1 into 4294967295.
  if (map < 0 || !runs.chartInfoDlg) return 0;
  if (atClick) return runs.chartInfoDlg(unsigned(map), parent, &click, u"ChartInfoClick_Dlg");
  return runs.chartInfoDlg(unsigned(map), parent, nullptr, u"ChartInfo_Dlg");
}

CJamManager* CMainCommand::JamManager() const {
  // The cast gives null for a missing jam manager and for one of another type, so callers need
  // only the one null check.
  auto* jams = m_view ? dynamic_cast<VxViewJamManager*>(m_view->GetJamManager()) : nullptr;
  return jams ? &jams->Manager() : nullptr;
}

int CMainCommand::OnRsInfo(void* parent) {
  CJamManager* jams = JamManager();
  if (!jams) return 0;
  GEO_POINT centre{0, 0};
  // A missing centre or map does not stop this dialog, unlike OnMapInfo: the -1 is passed on as
  // 4294967295.
  const int map = GetScreenCenterGeoPoint(centre) ? MapAtPoint(centre) : -1;
  const VxDialogRuns& runs = VxDialogRunTable();
  return runs.jamInfoDlg ? runs.jamInfoDlg(unsigned(map), jams, parent) : 0;
}

bool CMainCommand::GetChartUpdInfo(unsigned map, unsigned& jamTime, unsigned& updateTime) {
  CJamManager* jams = JamManager();
  CJamManager::c_map_info info;
  // On false both output times keep the caller's values; on true a time of 0 means there is no
  // usable date.
  if (!jams || !jams->GetJamInfo(map, info)) return false;
  jamTime = VxDaySeconds(info.jamDateTime);
  updateTime = VxDaySeconds(info.updateDateTime);
  return true;
}

int CMainCommand::GetJamIndicator() {
  CJamManager* jams = JamManager();
  // Without a jam manager the button shows 7, the same as for an exchange state that has no case
  // of its own.
  return jams ? VxJamIndicator(jams->GetInetInfo(), VXGetTickCount()) : 7;
}

void CMainCommand::OnJamAhead() {
  if (CRouteManager* routes = RouteManager()) routes->Bypass();
}

// The download is renamed over the installed map in one step, so a kill or
// a refused rename leaves the old map or the new one, never neither. Only a
// plain name directly in one of the maps folders is replaced.
int CMainCommand::RepalceMap(const vxchar* path) {
  VxMapCatalog* catalog = MapCatalog();
  if (!catalog || !path) return 0;
  const VXString download(path);
  const VXString target = VxDownloadTarget(download);
  if (target.empty()) return 0;
  // Both refusals come before the atlas is closed, so a rejected path leaves the open maps
  // undisturbed.
  if (!VxIsMapInFolders(target, MapFolders())) {
    trace(u"RepalceMap: '%s' is not a map of the maps folders", target.c_str());
    return 0;
  }
  catalog->CloseAtlas();
  const bool renamed = RenameFile(download.c_str(), target.c_str());
  if (!renamed) trace(u"RepalceMap: '%s' not renamed to '%s'", download.c_str(), target.c_str());
  // Runs after a failed rename too, since the atlas was closed above and the old map has to be
  // opened again.
  if (m_document) m_document->CreateMapAtlas();
  return renamed ? 1 : 0;
}

// The document's folders and the platform's maps folders.
vx_vector<VXString> CMainCommand::MapFolders() const {
  // Entries may repeat, be empty or lack the closing "/"; VxIsMapInFolders copes with all three.
  vx_vector<VXString> folders;
  if (m_document) {
    folders.push_back(m_document->GetReadFolder());
    folders.push_back(m_document->GetWriteFolder());
  }
  vxchar buffer[VX_PATH_UNITS] = {};
  folders.push_back(AddMapsFolder(buffer, nullptr));
  folders.push_back(AddWriteMapsFolder(buffer, nullptr));
  return folders;
}

int CMainCommand::GetOverviewMapFilePathAndName(VXString& folder, VXString& name) {
  VxMapCatalog* catalog = MapCatalog();
  VxResources* resources = Resources();
  const vxchar* overview = nullptr;
  if (catalog && resources && resources->GetOverviewMap(&overview) && overview) {
    for (uint32_t i = 0; i < catalog->GetMapsNumber(); ++i) {
      const vxchar* raw = catalog->GetMapPath(i);
      if (!raw) continue;
      const VXString path(raw);
      const VXString file = FileNameOf(path);
      // Only the file name is compared, and without regard to case, unlike FindMap. The first
      // match wins: "/maps/World.x" gives the folder "/maps/" and the name "World.x".
      if (file.CompareNoCase(overview) != 0) continue;
      const int slash = path.ReverseFind(u'/');
      folder = slash < 0 ? VXString(u"/") : path.Left(slash + 1);
      name = file;
      return 1;
    }
  }
  // Both results are emptied on failure, so no earlier folder or name survives a 0.
  folder.clear();
  name.clear();
  return 0;
}

void CMainCommand::UpLoadMapsIfMapFolderIsEmpty() {
  VxMapCatalog* catalog = MapCatalog();
  // A missing catalog is not taken for an empty one: the offer needs a catalog that holds no maps.
  if (!catalog || catalog->GetMapsNumber() != 0) return;
  const VxDialogRuns& runs = VxDialogRunTable();
  const VXString text = GetLangManager()->GetString(u"@ask_upload_maps");
  const int answer = runs.showMessageBox ? runs.showMessageBox(nullptr, text.c_str(), 4) : kVxMessageBoxClosed;
  // Redraws the view once the question is closed, before the request puts up its own wait box.
  if (m_view) m_view->Render(VX_DRAW_FULL, 1, 0xFFFFFFFF);
  if (answer == 6) GetServerMapCatalog(0, true, vx_vector<unsigned>());
}

void CMainCommand::ResetChartMemory() {
  VxMapCatalog* catalog = MapCatalog();
  unsigned total = 0, used = 0;
  if (!catalog || !GetAvailableMemory(&total, &used)) return;
  // The smaller of the two figures decides. A failed memory query has already returned, so nothing
  // is unloaded on unknown numbers.
  if ((total < used ? total : used) > kLowMemory) return;
  catalog->ResetCache(0xFFFFFFFF);
  catalog->ResetPoiCache();
  catalog->UnLoadAllMaps();
  // Comes last, after the caches and maps have been let go.
  MemoryGarbageCollector();
}

void CMainCommand::ResetMenuMememory(bool all) {
  if (CImageContainer* images = GetImageContainer()) images->ClearMapBitmaps(all);
  VXScrollList::DeleteScrollBuff();
  // The display parameters are reset and set again only after the panels were reset; without an
  // active controller this part is skipped, while the bitmaps, scroll buffer and documents are
  // still handled.
  if (IVXPanelController* panels = GetActivePanelController()) {
    panels->ResetPanels();
    ResetMenuDispParams();
    SetVXMenuDispParams();
  }
  GetLangManager()->ResetAllDocs();
}
