// VXChartPage: the rows of countries or maps, the preselected map, and the
// chosen map's frame and overview position.
#include "search_dialogs/address/chart_page.h"

#include "gui/language/lang_manager.h"
#include "mapdata/catalog/map_catalog.h"
#include "platform/command_interface.h"
#include "search/engine/search_engine.h"

namespace {

constexpr uint32_t kMapKind = 1;
constexpr double kRadPerDeg = 0.017453292519943295;
constexpr unsigned kTitleChars = 256;

VxMapCatalog* Catalog() { return GetCommandProcessor()->GetVxMapCatalog(); }

}  // namespace

// The frame is a value of the open map: a closed one would hand on an
// empty frame. The catalog lets it go again when nobody uses it.
void VxSetChosenMap(VXPropertyPageData& out, VxMapCatalog& catalog, uint32_t map) {
  // The catalog reports frame and centre in degrees and in the order right, top, left, bottom. The
  // record wants radians in corner pairs, so nw takes top and left, se bottom and right; a top of
  // 45 degrees becomes about 0.7854. A null path is stored as empty text.
  catalog.UpLoadMap(map);
  double right = 0, top = 0, left = 0, bottom = 0;
  GEO_POINT centre{0, 0};
  uint32_t scale = 0;
  catalog.GetMapGeoFrame(map, &right, &top, &left, &bottom);
  catalog.GetOverviewPosition(map, &centre, &scale);
  const vxchar* path = catalog.GetMapPath(map);
  out.Text0 = path ? path : u"";
  out.nw = jFL{top * kRadPerDeg, left * kRadPerDeg};
  out.se = jFL{bottom * kRadPerDeg, right * kRadPerDeg};
  out.point = jFL{centre.lat * kRadPerDeg, centre.lon * kRadPerDeg};
  out.nScale = int32_t(scale);
}

VXChartPage::VXChartPage(const VXString& layout, void* parent, const vxchar* titleKey)
    : VXPropertyPage(layout, parent, 17, false, true), m_strTitleKey(titleKey ? titleKey : u"") {}

// The pointer is kept, not a copy, so the input record must outlive the page's use of it: Init
// reads Text0 from it on each start.
int VXChartPage::SetData(VXPropertyPageData* in) {
  if (in == nullptr) return 0;
  m_pInData = in;
  return 1;
}

// The output is filled before the base acts on the command, so the chosen map is in GetData's
// record by the time the page is left. OnCmdDone keeps the same order.
void VXChartPage::OnCmdNext() {
  FillData();
  VXPropertyPage::OnCmdNext();
}

void VXChartPage::OnCmdDone() {
  FillData();
  VXPropertyPage::OnCmdDone();
}

int VXChartPage::OnInitDialog() {
  // Without maps Init has already closed the page, so no title is set and the base start is
  // skipped.
  if (!Init()) return 0;
  const VXString id = m_strTitleKey.empty() ? VXString(u"@map_title") : VXString(u"@") + m_strTitleKey;
  vxchar title[kTitleChars + 1] = {0};
  GetLangManager()->GetString(title, kTitleChars, id.c_str(), 0, nullptr);
  GetLangManager()->AddString(u"title", title);
  return VXPropertyPage::OnInitDialog();
}

// In maps mode a path ending in "/12_north.map" with the title "North" gives "12 North"; in
// countries mode, or when the file name has no leading digits, the title stands alone. A null
// title gives empty text. FillData strips this prefix again, so the two must agree on its form.
VXString VXChartPage::FormatChartName(const vxchar* path, const vxchar* title) const {
  if (title == nullptr) return VXString();
  VXString text;
  if (m_nMode == kMaps && path != nullptr) {
    const VXString file(path);
    for (size_t i = size_t(file.ReverseFind(u'/') + 1); i < file.size() && file[i] >= u'0' && file[i] <= u'9'; ++i)
      text += file[i];
    if (!text.empty()) text += u" ";
  }
  return text + title;
}

void VXChartPage::AddMapRow(VxMapCatalog& catalog, int map, int count, VXString& firstMapText) {
  // Maps that are switched off get no row. If map 0 is one of them, firstMapText stays empty.
  if (!catalog.IsSwitchedOn(uint32_t(map))) return;
  const VXString text = FormatChartName(catalog.GetMapPath(uint32_t(map)), catalog.GetMapName(uint32_t(map)));
  if (map == 0) firstMapText = text;
  // The row id is the map index plus one, because id 0 is reserved for the row of maps outside
  // countries: map 4 is stored as 5, and FillData subtracts the one again.
  AddItem2List(0, VXString(), text, VXString(), count, unsigned(map) + 1, 0);
}

int VXChartPage::Init() {
  VxMapCatalog* catalog = Catalog();
  if (catalog == nullptr || catalog->GetMapsNumber() == 0) {
    OnCmdClose();
    return 0;
  }
  ClearContent();
  // In maps mode -1 means "no country": an empty Text0 leads to the maps that belong to none.
  // Otherwise Text0 is the path of the map picked in the countries step, and its index selects the
  // country.
  int country = -1;
  if (m_nMode == kMaps && m_pInData != nullptr && !m_pInData->Text0.empty())
    country = catalog->GetMapInd(m_pInData->Text0.c_str());
  const bool outsideMaps = catalog->GetFirstNotCountryMap() != -1;
  // The total handed over with each row: 10 maps with some outside countries make 11 in countries
  // mode. It counts the whole catalog, so it can exceed the rows really added.
  const int count = int(catalog->GetMapsNumber()) + (m_nMode == kCountries && outsideMaps ? 1 : 0);
  VXString firstMapText;
  if (m_nMode == kCountries) {
    for (int m = catalog->GetFirstCountryMap(); m != -1; m = catalog->GetNextCountryMap(m))
      AddMapRow(*catalog, m, count, firstMapText);
    if (outsideMaps)
      AddItem2List(0, VXString(), VXString(u" ") + GetLangManager()->GetString(u"@search_chart_nocountry"),
                   VXString(), count, 0, 0);
  } else if (m_nMode == kMaps && country == -1) {
    for (int m = catalog->GetFirstNotCountryMap(); m != -1; m = catalog->GetNextNotCountryMap(m))
      AddMapRow(*catalog, m, count, firstMapText);
  } else if (m_nMode == kMaps) {
    for (int m = catalog->GetFirstMapInCountry(country); m != -1; m = catalog->GetNextMapInCountry(country, m))
      AddMapRow(*catalog, m, count, firstMapText);
  }
  SEngineData& rows = m_store->OwnData();
  CSearchEngine::Sort(&rows, rows.GetIndex(u"", true), 0);
  // Rows without their word lists match no typed text.
  CSearchEngine::InitEngineData(&rows, rows.GetIndex(u"", true));
  // Only without a saved selection is map 0 looked up, and by its text: the sort above may have
  // moved its row, so the position at which it was added says nothing.
  if (m_state.selRow == -1 && m_state.selItem == -1 && m_store->GetSize() > 0) {
    GetSelItemNdxsByName(firstMapText.c_str(), rows.GetIndex(u"", true), m_state.selItem, m_state.selRow, false);
    m_keep = true;
  }
  return 1;
}

void VXChartPage::FillData() {
  const SEngineDataItem* row = m_keyboard.GetSelectedItem();
  VxMapCatalog* catalog = Catalog();
  if (row == nullptr || catalog == nullptr) return;
  const VXString text(row->name ? row->name : u"");
  size_t skip = 0;
  // Skips the number and blank that FormatChartName put in front: for "12 North" Text1 becomes
  // "North", while Text3 keeps the full row text. In countries mode nothing is skipped.
  while (m_nMode == kMaps && skip < text.size() && (text[skip] == u' ' || (text[skip] >= u'0' && text[skip] <= u'9')))
    ++skip;
  // The row of maps outside countries names no map, so there is no path or frame to hand on, only
  // the kind.
  if (row->id == 0) {
    m_OutData.nKind = kMapKind;
    return;
  }
  // Valid ids run from 1 to the number of maps: with 10 maps, id 10 is map 9 and id 11 is ignored.
  if (row->id > catalog->GetMapsNumber()) return;
  m_OutData.nKind = kMapKind;
  VxSetChosenMap(m_OutData, *catalog, row->id - 1);
  m_OutData.Text1 = text.Mid(skip);
  m_OutData.Text3 = text;
}
