// CMainCommand's settings persistence: "settings.ini" read and written,
// factory settings, the paging client's files, the clean-up of cached data.
#include <dirent.h>
#include <sys/stat.h>

#include <cmath>
#include <string>

#include "controller/main_command.h"
#include "controller/search_data/stored_degrees.h"
#include "foundation/checksums/secret_store.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/storage/settings_file.h"
#include "foundation/storage/wide_file.h"
#include "gui/language/lang_manager.h"
#include "mapdata/document/map_document.h"
#include "mapview/workspace/neighbour_services.h"
#include "mapview/workspace/work_space.h"
#include "platform/folders.h"

namespace {

const vxchar kSettingsFile[] = u"settings.ini";
const vxchar kPasswordKey[] = u"subset_password";
const vxchar kCoordsLat[] = u"COO_point_lat";
const vxchar kCoordsLon[] = u"COO_point_lon";
// The help page is a deployment's choice: it lives in "settings.ini" and is
// written back only when it is not the built-in page.
const vxchar kHelpAddressKey[] = u"HelpAddress";
const vxchar kServiceAddressKey[] = u"ServiceAddress";
const double kMillionths = 1000000.0;

// The unset coordinate-search point (100, 100 radians) and anything else no
// place has: its millionths of a degree would not even fit 32 bits.
bool IsRealPoint(double latDegrees, double lonDegrees) {
  return std::fabs(latDegrees) <= 90.0 && std::fabs(lonDegrees) <= 180.0;
}

// The list is the save's own copy: its password item takes the protected
// text. Without a key none can be made, and the item is then not written
// at all rather than in the clear.
bool ProtectPassword(VXSetingsList& list) {
  VXSetting* item = list._find(kPasswordKey);
  if (!item || item->value_text.empty()) return true;
  VXString stored = VxProtectSecret(item->value_text.c_str());
  item->value_text.assign(item->value_text.size(), u'\0');
  item->value_text.swap(stored);
  if (!item->value_text.empty()) return true;
  item->stored = false;
  return false;
}

void UnprotectPassword(VXSetingsList& list) {
  VXSetting* item = list._find(kPasswordKey);
  if (!item) return;
  VXString plain = VxUnprotectSecret(item->value_text.c_str());
  item->value_text.assign(item->value_text.size(), u'\0');
  item->value_text.swap(plain);
}

VXString DocumentsFile(const vxchar* name) {
  vxchar path[VX_PATH_UNITS];
  AddDocumentsFolder(path, name);
  return VXString(path);
}

// The file names the clean-up removes: the caches and downloads the program
// makes again; compared exactly, so "A.RSR" stays.
bool IsCachedData(const VXString& path) {
  static const vxchar* const kExtensions[] = {u"dcm", u"bpic", u"poi", u"jvs",  u"ndx",
                                              u"upd", u"jam",  u"rsr", u"bxml", u"atlas"};
  const VXString name = ExtractFileNameWithExt(path.c_str(), u'/');
  if (name.find(u'.') != VXString::npos) {
    const VXString extension = ExtractFileExt(name.c_str(), u'.');
    for (const vxchar* known : kExtensions)
      if (extension == known) return true;
  }
  return name.compare(0, 6, u"ta.bin") == 0;
}

}  // namespace

void CMainCommand::LoadSettings() {
  VxFailOnNoMemory("load the settings", [&] {
    VXSetingsList list;
    InitVXSettings(list, false);
    InitAdditionalSettings(list);
    if (list.LoadFromRegistry(u"", kSettingsFile)) UnprotectPassword(list);
    ProcessVXSettings(list, true);
    ProcessAdditionalSettings(list);
    return 1;
  });
  if (GetFirstRun(nullptr)) {
    trace("first run: the factory settings are applied");
    FirstRun();
  }
  LoadSearchStates();
  ReadCoordsPoint();
  ReadWebAddresses();
}

void CMainCommand::LoadSearchStates() {
  if (!IsAtlasChanged()) {
    if (VXAddrSearchData* address = GetAddrSearchData()) address->LoadFromReg(u"");
    if (VXPOISearchData* poi = GetPOISearchData()) poi->LoadFromReg(u"", u"POI");
  }
  if (VXPOISearchData* bookmarks = GetBookmarksSearchData()) bookmarks->LoadFromReg(u"", u"BKM");
}

// A stored value that is no place keeps the current point.
void CMainCommand::ReadCoordsPoint() {
  jFL* point = GetCoordsSearchData();
  if (!point) return;
  TSettingsRegistry registry(kSettingsFile);
  if (!registry.Open(u"")) return;
  const double lat = registry.ReadInt(kCoordsLat, INT32_MIN) / kMillionths;
  const double lon = registry.ReadInt(kCoordsLon, INT32_MIN) / kMillionths;
  if (!IsRealPoint(lat, lon)) return;
  const jFL read = VxDegreesToRadians(GEO_POINT{lat, lon});
  SetCoordsSearchData(&read);
}

// Out of memory keeps the pages already known.
void CMainCommand::ReadWebAddresses() {
  VxFailOnNoMemory("read the web addresses", [&] {
    TSettingsRegistry registry(kSettingsFile);
    const bool open = registry.Open(u"");
    VXString help = open ? registry.ReadString(kHelpAddressKey, kBuiltInHelpAddress) : VXString();
    VXString service = open ? registry.ReadString(kServiceAddressKey, kBuiltInServiceAddress) : VXString();
    if (help.empty()) help = kBuiltInHelpAddress;
    if (service.empty()) service = kBuiltInServiceAddress;
    m_helpAddress.swap(help);
    m_serviceAddress.swap(service);
    return 1;
  });
}

// The changed flag is cleared only once "settings.ini" was written, so a
// failed write is tried again by the next save.
void CMainCommand::SaveSettings(bool force) {
  if (!GetSettingsChanged() && !force) return;
  if (WriteSettingsFile()) SetSettingsChanged(false);
  GetSetList().clear();
  CloseRoadComp();
  SavePagerFiles();
  if (!force) return;
  if (m_view && m_saveRoutePoints) m_saveRoutePoints(m_view);
  if (m_workSpace) m_workSpace->SaveState();
  if (m_document) m_document->SaveState();
}

// Everything goes to the settings object first and the list's save writes
// the file once, so a save that dies leaves the old file or the new one.
bool CMainCommand::WriteSettingsFile() {
  return VxFailOnNoMemory("save the settings", [&] {
    TSettingsRegistry registry(kSettingsFile);
    if (!registry.OpenForSaving(u"")) return 0;
    int taken = 1;
    if (VXAddrSearchData* address = GetAddrSearchData()) taken &= address->WriteToReg(registry);
    if (VXPOISearchData* poi = GetPOISearchData()) taken &= poi->WriteToReg(registry, u"POI");
    if (VXPOISearchData* bookmarks = GetBookmarksSearchData()) taken &= bookmarks->WriteToReg(registry, u"BKM");
    taken &= WriteCoordsPoint(registry);
    if (m_helpAddress.compare(kBuiltInHelpAddress) != 0) taken &= registry.WriteString(kHelpAddressKey, m_helpAddress.c_str());
    if (m_serviceAddress.compare(kBuiltInServiceAddress) != 0)
      taken &= registry.WriteString(kServiceAddressKey, m_serviceAddress.c_str());
    if (!taken) return 0;  // a part missing: the old file stays
    VXSetingsList list;
    if (GetSetList().empty())
      InitVXSettings(list, false);
    else
      static_cast<VXSetListVec&>(list) = GetSetList();
    InitAdditionalSettings(list);
    if (!ProtectPassword(list)) trace("settings: the password cannot be protected and is not saved");
    return list.SaveToRegistry(u"");
  }) != 0;
}

// Only a real point is written: the unset marker would come back clamped,
// looking like a place.
int CMainCommand::WriteCoordsPoint(TSettingsRegistry& registry) {
  const jFL* point = GetCoordsSearchData();
  if (!point) return 1;
  const GEO_POINT degrees = VxRadiansToDegrees(*point);
  if (!IsRealPoint(degrees.lat, degrees.lon)) return 1;
  return VxWriteStoredPoint(registry, u"COO_point", degrees);
}

void CMainCommand::SavePagerFiles() {
  VXPagingClient* pager = GetPager();
  if (!pager) return;
  VxFailOnNoMemory("save the paging client's files", [&] {
    pager->GetMessageHistory().SaveToFile(DocumentsFile(u"messhistory.txt").c_str());
    pager->GetMonitoringContainer().SaveToFile(DocumentsFile(u"logins.txt").c_str());
    pager->GetInformationProfile().SaveToFile(DocumentsFile(u"profile.dat").c_str());
    pager->GetAlarmZones().SaveToFile(DocumentsFile(u"zones.dat").c_str());
    return 1;
  });
}

VXPagingClient* CMainCommand::GetPager() { return m_workSpace ? m_workSpace->GetPagingClient() : nullptr; }

// Without "default.ini" the built-in defaults follow the current values in
// the same list, so applying it in order ends at the defaults.
int CMainCommand::OnDefault(bool ask) {
  if (ask) {
    const VXString text = GetLangManager()->GetString(u"@ask_restore_defaults").substr(0, 256);
    if (Say(text.c_str(), 4) != 6) return 0;
  }
  VxFailOnNoMemory("restore the default settings", [&] {
    VXSetingsList list;
    InitVXSettings(list, false);
    if (list.LoadFromRegistry(u"", u"default.ini"))
      UnprotectPassword(list);
    else
      InitVXSettings(list, true);
    ProcessVXSettings(list, true);
    return 1;
  });
  // The defaults hold a settings version ("1.0" built in), not the program's:
  // kept, it would make the next start a first run that resets every setting
  // changed after the restore.
  SetFirstRun(false);
  // The shared settings go back to the user's file, so the next save never
  // writes into "default.ini".
  TSettingsRegistry back(kSettingsFile);
  return 1;
}

namespace {

// Every file below the folder, subfolders too, but none whose name begins
// with "." (as the file search skips them). The file search's mask "*.*"
// would only match names holding ".*" and so find nothing to clean.
void CollectFiles(const std::string& folder, vx_vector<VXString>& out) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.empty() || name[0] == '.') continue;
    const std::string path = folder + "/" + name;
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) continue;
    if (S_ISDIR(info.st_mode))
      CollectFiles(path, out);
    else if (S_ISREG(info.st_mode))
      out.push_back(VXString(widen(path)));
  }
  closedir(dir);
}

}  // namespace

void CMainCommand::CleanUp() {
  vxchar documents[VX_PATH_UNITS];
  GetDocumentsDir(documents);
  VxFailOnNoMemory("clean up the documents folder", [&] {
    vx_vector<VXString> files;
    std::string folder = VxPathToSystem(documents);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    CollectFiles(folder, files);
    for (const VXString& path : files)
      if (IsCachedData(path)) VXDeleteFile(path.c_str());
    return 1;
  });
}
