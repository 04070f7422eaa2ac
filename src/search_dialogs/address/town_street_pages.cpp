// The town and street pages: their index, their start and what a chosen
// row hands on.
#include "search_dialogs/address/town_street_pages.h"

#include "gui/language/lang_pack_loader.h"
#include "platform/command_interface.h"
#include "search/search_index.h"

namespace {

// Fills the address search's town and street steps and turns the chosen row into the record a
// later step can read. The town page loads either a country-wide town index or one map's towns,
// the street page a town's streets through the base page's Init. Moving on calls FillData, which
// copies the keyboard's selected row into m_OutData before the page ends.
constexpr uint32_t kMapKind = 1, kFoundKind = 3;
constexpr VX_MAP_PROPERTY kCountryTowns = 52, kStreets = 56, kMapTowns = 64;
constexpr double kRadPerDeg = 0.017453292519943295;

// Here id and secondId are the packed latitude and longitude of a town row; a street row's id is
// instead a cookie to look up in the index.
jFL RowPoint(const SEngineDataItem& row) {
  return jFL{PoiS_Uint2Deg(row.id) * kRadPerDeg, PoiS_Uint2Deg(row.secondId) * kRadPerDeg};
}

}  // namespace

bool VXCityPage::Init(VXString& title) {
  if (m_pInData == nullptr) return false;
  // Handled apart from the base Init, which closes the page when the map bit is missing. Text0
  // then names the folder, with no file name.
  if ((m_pInData->nKind & kMapKind) == 0) {
    m_keyboard.DropState();
    m_keyboard.SetPoiAddress(false);
    m_keyboard.SetProperty(kCountryTowns);
    return LoadPoiSearchByFileName(m_pInData->Text0.c_str(), nullptr, kCountryTowns) == 0 &&
           SetRegion4Search(kCountryTowns, nullptr, 0) == 0;
  }
  if (VXSearchPage::Init(kMapTowns, title)) return true;
  OnCmdBack();
  return false;
}

int VXCityPage::OnInitDialog() {
  VXString title;
  if (!Init(title)) {
    if (!Ended()) OnCmdClose();
    return 0;
  }
  return StartPage(title, u"s_city", true);
}

// The town list spans every region: the region the dialog passes narrows
// the streets, never the towns.
int VXCityPage::SetRegion4Search(VX_MAP_PROPERTY, const vxchar*, int) {
  VxSearch* search = m_keyboard.GetPoiSearch();
  if (search == nullptr || GetCommandProcessor()->GetVxMapCatalog() == nullptr) return 3;
  search->AddAllRegionsInSearch(1);
  return 0;
}

void VXCityPage::OnCmdNext() {
  FillData();
  VXSearchPage::OnCmdNext();
}

void VXCityPage::OnCmdDone() {
  FillData();
  VXSearchPage::OnCmdDone();
}

void VXCityPage::FillData() {
  const SEngineDataItem* row = m_keyboard.GetSelectedItem();
  if (row == nullptr) return;
  // Kind 3 holds the map bit (1) and the town bit (2), so FindMap, given such a record, finds the
  // map by Text2 and narrows to the town in Text0.
  m_OutData.nKind = kFoundKind;
  m_OutData.point = RowPoint(*row);
  m_OutData.nw = m_OutData.se = m_OutData.point;
  m_OutData.Text0 = row->name ? row->name : u"";
  m_OutData.Text2 = row->area ? row->area : u"";
  m_OutData.nItemNdx = static_cast<int32_t>(row->flags & 0xFF);
}

// The address dialog keeps its state on Back: whatever made the street
// index fail, the page goes back to the town.
int VXStreetPage::OnInitDialog() {
  VXString title;
  if (!Init(kStreets, title)) {
    if (Ended()) m_pageResult = kBack;
    else OnCmdBack();
    return 0;
  }
  return StartPage(title, u"s_street", true);
}

void VXStreetPage::FillData() {
  VXSearchPage::FillData();
  const SEngineDataItem* row = m_keyboard.GetSelectedItem();
  VxSearch* search = m_keyboard.GetPoiSearch();
  const vxchar* name = nullptr;
  double lat = 0, lon = 0;
  if (row == nullptr || search == nullptr || !search->GetItemByCookie(row->id, &name, &lat, &lon)) return;
  m_OutData.Text0 = row->area ? row->area : u"";
  m_OutData.Text1 = row->name ? row->name : u"";
  double north = 0, west = 0, south = 0, east = 0;
  // Without a frame, nw and se keep the street's point set by the base.
  if (!search->GetStreetInfo(row->id, &north, &west, &south, &east, nullptr, nullptr)) return;
  m_OutData.nw = jFL{north * kRadPerDeg, west * kRadPerDeg};
  m_OutData.se = jFL{south * kRadPerDeg, east * kRadPerDeg};
}
