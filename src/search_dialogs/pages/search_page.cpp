// VXSearchPage: the input it accepts, finding the map and loading its index
// into the keyboard, the failure messages, and the chosen entry as output.
#include "search_dialogs/pages/search_page.h"

#include "gui/language/lang_manager.h"
#include "mapdata/catalog/map_catalog.h"
#include "platform/command_interface.h"
#include "search/search_index.h"

namespace {

// Runs a search step from its input record to its output record. SetData keeps the input, Init
// finds the map in the catalog, resets the keyboard, loads the index for the wanted property and
// narrows it to a region. When the user moves on, FillData writes the selected entry to m_OutData
// before the base page acts. Derived pages change the region rule or the output by overriding
// SetRegion4Search and FillData.
constexpr uint32_t kMapKind = 1, kTownKind = 2, kFoundKind = 3;
constexpr double kRadPerDeg = 0.017453292519943295;
// The map's POI side files: the keyboard keeps whatever index it was given.
constexpr VX_MAP_PROPERTY kFirstSideFile = 74, kLastSideFile = 76;
// Loaded quietly: its caller tells the user itself.
constexpr VX_MAP_PROPERTY kQuietProperty = 77;
constexpr unsigned kMessageChars = 256;

}  // namespace

VXSearchPage::VXSearchPage(const VXString& layout, void* parent) : VXSearchPage(layout, parent, 0, false, false) {}

VXSearchPage::VXSearchPage(const VXString& layout, void* parent, unsigned long options, bool plainMenu, bool t9)
    : VXPropertyPage(layout, parent, options, plainMenu, t9) {}

int VXSearchPage::SetData(VXPropertyPageData* in) {
  // Kinds 1, 2 and 3 pass; 4 does not, as 4 & 3 is 0. A record with the town bit alone passes
  // here, yet this class's Init closes the page for it.
  if (in == nullptr || (in->nKind & (kMapKind | kTownKind)) == 0) return 0;
  m_pInData = in;
  return 1;
}

void VXSearchPage::OnCmdNext() {
  FillData();
  VXPropertyPage::OnCmdNext();
}

void VXSearchPage::OnCmdDone() {
  FillData();
  VXPropertyPage::OnCmdDone();
}

void VXSearchPage::OnPressAction() {
  FillData();
  VXPropertyPage::OnPressAction();
}

bool VXSearchPage::Init(VX_MAP_PROPERTY prop, VXString& title) {
  if (m_pInData == nullptr || (m_pInData->nKind & kMapKind) == 0) {
    OnCmdClose();
    return false;
  }
  // For these properties nothing is loaded: the page runs only if the keyboard already has an
  // index.
  if (prop >= kFirstSideFile && prop <= kLastSideFile) {
    PrepareKeyboard(prop);
    return m_keyboard.GetPoiSearch() != nullptr;
  }
  // Stays -1 when the index was given by the caller, and FillData then leaves the map path in
  // Text2 empty.
  m_nMapNdx = -1;
  Source source;
  if (!m_bGivenIndex && !FindMap(title, source)) return false;
  PrepareKeyboard(prop);
  if (m_bGivenIndex) return true;
  // A map path without a folder names the map by the folder alone: an empty
  // file name would make the path end in a separator and never open.
  int result = LoadPoiSearchByFileName(source.folder.c_str(), source.file.empty() ? nullptr : source.file.c_str(), prop);
  // The region can only be set on an index that loaded; both steps share one result code, so
  // either failure ends in LoadFailed.
  if (result == 0) result = SetRegion4Search(prop, source.region.c_str(), source.mode);
  if (result == 0) return true;
  LoadFailed(prop, result);
  return false;
}

bool VXSearchPage::FindMap(VXString& title, Source& source) {
  CVxCommand* commands = GetCommandProcessor();
  VxMapCatalog* catalog = commands->GetVxMapCatalog();
  VXString path;
  // The town bit decides how the texts are read: with it Text2 is the map's title and Text0 the
  // town, without it Text0 is the map's path.
  if (m_pInData->nKind & kTownKind) {
    m_nMapNdx = catalog ? commands->GetMapCtlgMapNdxByTitle(m_pInData->Text2.c_str()) : -1;
    if (m_nMapNdx < 0) {
      // Replaces the whole saved keyboard state with a fresh one, where LoadFailed clears just the
      // wildcard.
      commands->SetVKBDStateCity4Street(CVxCommand::VKeyboardStateStruct());
      OnCmdClose();
      return false;
    }
    const vxchar* mapPath = catalog->GetMapPath(static_cast<uint32_t>(m_nMapNdx));
    path = mapPath ? mapPath : u"";
    title = m_pInData->Text0;
    source.region = m_pInData->Text0;
    source.mode = m_pInData->nItemNdx;
  } else {
    path = m_pInData->Text0;
    m_nMapNdx = catalog ? commands->GetMapCtlgMapNdxByFName(path.c_str()) : -1;
    if (m_nMapNdx < 0) {
      OnCmdClose();
      return false;
    }
    const vxchar* name = catalog->GetMapName(static_cast<uint32_t>(m_nMapNdx));
    title = name ? name : u"";
  }
  // "a/b.map" splits into folder "a" and file "b.map"; "b.map" has no slash, so it becomes the
  // folder and the file stays empty.
  const int slash = path.ReverseFind(u'/');
  source.folder = slash < 0 ? path : path.Left(slash);
  if (slash >= 0) source.file = path.Mid(slash + 1);
  return true;
}

void VXSearchPage::PrepareKeyboard(VX_MAP_PROPERTY prop) {
  // State left from an earlier search is dropped before the new property and index arrive.
  m_keyboard.DropState();
  m_keyboard.SetProperty(prop);
  m_keyboard.SetPoiAddress(m_pInData->nOption == 1);
}

void VXSearchPage::LoadFailed(VX_MAP_PROPERTY prop, int reason) {
  CVxCommand* commands = GetCommandProcessor();
  // Reasons 1 and 2 have a message; any other, such as the 3 from VXCityPage::SetRegion4Search,
  // fails without one.
  const vxchar* id = reason == 1 ? u"@ERR_incorrect_chart4search" : reason == 2 ? u"@ERR_unable2extract" : nullptr;
  if (prop != kQuietProperty && id != nullptr) {
    // Zeroed and one longer than the length passed on, so a text of 256 characters still ends in a
    // null.
    vxchar text[kMessageChars + 1] = {0};
    GetLangManager()->GetString(text, kMessageChars, id, 0, nullptr);
    commands->Say(text, 0);
  }
  m_pageResult = kLoadFailed;
  CVxCommand::VKeyboardStateStruct state = commands->GetVKBDStateCity4Street();
  state.wildcard.clear();
  commands->SetVKBDStateCity4Street(state);
}

void VXSearchPage::FillData() {
  const SEngineDataItem* item = m_keyboard.GetSelectedItem();
  VxSearch* search = m_keyboard.GetPoiSearch();
  if (item == nullptr || search == nullptr) return;
  const vxchar* name = nullptr;
  double lat = 0, lon = 0;
  // The row's id is the cookie of its entry, and the index supplies the coordinates in degrees. A
  // failed lookup returns before any field is written, so the output is never half filled.
  if (!search->GetItemByCookie(item->id, &name, &lat, &lon)) return;
  m_OutData.nKind = kFoundKind;
  m_OutData.point = jFL{lat * kRadPerDeg, lon * kRadPerDeg};
  // The frame starts as the point itself; VXStreetPage::FillData widens it when the street's
  // extent is known.
  m_OutData.nw = m_OutData.se = m_OutData.point;
  m_OutData.Text0 = item->name ? item->name : u"";
  VxMapCatalog* catalog = GetCommandProcessor()->GetVxMapCatalog();
  const vxchar* path = catalog && m_nMapNdx != -1 ? catalog->GetMapPath(static_cast<uint32_t>(m_nMapNdx)) : nullptr;
  m_OutData.Text2 = path ? path : u"";
  m_OutData.nItemNdx = static_cast<int32_t>(item->id);
}
