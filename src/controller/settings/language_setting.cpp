// CMainCommand's interface language, stored into "settings.ini" at once, the
// best language of the device's list, and the trip computer's fuel figures
// the settings show.
#include "controller/main_command.h"
#include "foundation/diagnostics/trace.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/storage/settings_file.h"
#include "gui/language/lang_manager.h"
#include "gui/menus/menu_palette.h"
#include "gui/menus/quick_menu.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapview/workspace/cat_search_tags.h"
#include "resources/resource_catalog.h"
#include "mapview/stores/trip_computer.h"
#include "mapview/workspace/work_space.h"
#include "platform/device_data.h"
#include "platform/folders.h"

// The key goes into the shared copy of "settings.ini", which holds every
// other key as read, and the file is replaced whole; a file that exists but
// was not read is never written over.
void CMainCommand::SetLanguage(int id) {
  m_language = id;
  const int stored = VxFailOnNoMemory("store the language", [&] {
    TSettingsRegistry registry(u"settings.ini");
    return registry.OpenForSaving(u"") && registry.WriteInt(u"language_id", id) && registry.Flush() ? 1 : 0;
  });
  if (!stored) trace("settings.ini: the language %d was not stored", id);
  VxFailOnNoMemory("switch the language", [&] {
    GetLangManager()->SetDefaultCP(unsigned(id > 0 ? id : GetBestLanguage()));
    if (GetProgramLoaded()) {
      InitLayoutsMap();
      LoadQuickMenu();
    }
    if (m_workSpace) {
      vxchar folder[VX_PATH_UNITS];
      AddVoiceFolder(folder, u"/");
      m_workSpace->InitVoiceManager(folder);
    }
    if (id != m_poiTagsLanguage) RebuildPoiTags(id);
    return 1;
  });
}

// The category tags the POI search types against get the new language's
// words; tags are rebuilt only once per language.
void CMainCommand::RebuildPoiTags(int id) {
  VxCatSearchTags* tags = m_workSpace ? m_workSpace->GetCatSearchTags() : nullptr;
  VxResources* resources = m_workSpace ? m_workSpace->GetResources() : nullptr;
  const VX_MAP_PROPERTY kPoiDictionary = 66;
  const vxchar* topic = VxMapCatalog::GetTopicNameByMapProp(kPoiDictionary);
  VxDictionary* poi = nullptr;
  if (!tags || !resources || !resources->GetDictionary(topic, &poi) || !poi) return;
  tags->Initialize(poi);
  GetLangManager()->InitPOITags(tags, topic);
  tags->ProcessCatTags();
  m_poiTagsLanguage = id;
}

CMainCommand::FuelFigures CMainCommand::GetFuelFigures() {
  const VXRoadComputer* computer = GetRoadComputer();
  if (!computer) return FuelFigures();
  return FuelFigures{computer->consumption, computer->reserved, computer->fuelPrice};
}

void CMainCommand::SetFuelHighway(double litres) {
  if (VXRoadComputer* computer = GetRoadComputer()) computer->consumption = litres;
}

void CMainCommand::SetFuelCity(double litres) {
  if (VXRoadComputer* computer = GetRoadComputer()) computer->reserved = litres;
}

void CMainCommand::SetFuelCost(double price) {
  if (VXRoadComputer* computer = GetRoadComputer()) computer->fuelPrice = price;
}

namespace {

// A token of the device's list against a short name: same length and the
// same characters, case counting.
bool SameShortName(const std::string& token, const VXString& name) {
  if (name.size() != token.size()) return false;
  for (size_t i = 0; i < token.size(); ++i)
    if (name[i] != vxchar(static_cast<unsigned char>(token[i]))) return false;
  return true;
}

}  // namespace

// The device's languages in its order of preference, each against the
// pack's languages in theirs.
int CMainCommand::GetBestLanguage() {
  const std::string list = GetSystemLanguage();
  if (list.empty()) return int(GetLanguage());
  const vx_vector<SLangNameInfo>& languages = GetLangManager()->Languages();
  for (size_t start = 0;;) {
    const size_t comma = list.find(',', start);
    const std::string token = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    for (const SLangNameInfo& language : languages)
      if (SameShortName(token, language.shortName)) return int(language.codePage);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // "en": the letters as the high and the low byte.
  return GetLanguage() != 0 ? int(GetLanguage()) : 0x656E;
}
