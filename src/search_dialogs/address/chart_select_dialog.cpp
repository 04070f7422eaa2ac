// VXChartSelDlg: the preselected map, the marked map taken and the ways
// out; the atlas's choice-list seam.
#include "search_dialogs/address/chart_select_dialog.h"

#include "mapdata/catalog/map_catalog.h"
#include "platform/command_interface.h"
#include "search_dialogs/address/chart_page.h"

namespace {

// The slot is null until a fill function is registered; OnInitDialog then returns 0 without
// showing a list.
VxAtlasChoiceFill& ChoiceFill() {
  static VxAtlasChoiceFill fill = nullptr;
  return fill;
}

VxMapCatalog* CatalogWithMaps() {
  VxMapCatalog* catalog = GetCommandProcessor()->GetVxMapCatalog();
  return catalog != nullptr && catalog->GetMapsNumber() > 0 ? catalog : nullptr;
}

}  // namespace

void VxSetAtlasChoiceFill(VxAtlasChoiceFill fill) { ChoiceFill() = fill; }

VXChartSelDlg::VXChartSelDlg(const VXString& layout, void* parent) : COptionsDlg(parent, layout.c_str(), false) {}

// Group and item text are joined without a separator, so "Norway" and "South" look up
// "NorwaySouth". The registered fill must build its table keys in exactly this way.
int VXChartSelDlg::MapOf(const VXSetting& group, const VXSetting& item) const {
  const auto found = m_names.find(group.key + item.key);
  return found == m_names.end() ? -1 : int(found->second);
}

int VXChartSelDlg::OnInitDialog() {
  // Both tables are emptied first, so a second run of the same dialog object does not start from
  // the marks and names of the first.
  m_groups.clear();
  m_names.clear();
  if (ChoiceFill() == nullptr || !ChoiceFill()(&m_groups, &m_names)) return 0;
  SetSettings(&m_groups);
  VxMapCatalog* catalog = CatalogWithMaps();
  if (m_strPreselPath.empty() || catalog == nullptr) return COptionsDlg::OnInitDialog();
  unsigned group = 0;
  int item = -1;
  for (; group < m_groups.Size() && item == -1; ++group) {
    VXSetingsList& items = m_groups[group].children;
    for (unsigned i = 0; i < items.size() && item == -1; ++i) {
      const int map = MapOf(m_groups[group], items[i]);
      const vxchar* path = map == -1 ? nullptr : catalog->GetMapPath(uint32_t(map));
      if (path == nullptr || m_strPreselPath != path) continue;
      items[i].checked = true;
      item = int(i);
    }
  }
  // The loop's own increment runs once more after the hit: a map found in group 2 leaves group at
  // 3, and this brings it back to 2.
  if (item != -1) --group;
  SetOpenGroup(int(group));
  if (!COptionsDlg::OnInitDialog()) return 0;
  // The list index is one above the item's: item 4 gives 5, and 0 is used when the preselected map
  // was not found.
  if (m_list) m_list->SetActiveIndex(item + 1);
  return 1;
}

// With keys the row under the cursor is marked first.
void VXChartSelDlg::OnPressReturn() {
  COptionsDlg::OnPressReturn();
  if (m_RuleByKeys) OnCmdNext();
}

// m_changed is what tells the caller that nothing was accepted. m_Result is not cleared and may
// still hold the preselected map.
void VXChartSelDlg::Refuse() {
  m_changed = false;
  COptionsDlg::OnCmdClose();
}

// The catalog is dereferenced unchecked, so callers must first make sure that CatalogWithMaps is
// not null, as OnCmdNext does.
void VXChartSelDlg::Take(const VXSetting& item, unsigned map) {
  VxSetChosenMap(m_Result, *CatalogWithMaps(), map);
  m_Result.Text1 = item.key;
  m_changed = true;
}

// A group's mark is the user's choice in it: the preselected map alone,
// the map already searched, is taken but not accepted.
void VXChartSelDlg::OnCmdNext() {
  if (CatalogWithMaps() == nullptr) return Refuse();
  for (unsigned g = 0; g < m_groups.Size(); ++g) {
    const VXSetting& group = m_groups[g];
    for (unsigned i = 0; i < group.children.size(); ++i) {
      if (!group.children[i].checked) continue;
      const int map = MapOf(group, group.children[i]);
      if (map == -1) return Refuse();
      Take(group.children[i], unsigned(map));
      // A marked item in a group without a mark or change is taken, but the scan goes on: with the
      // preselected map in group 0 and the user's choice in group 2, the second Take overwrites
      // the first. If no such group follows, Refuse resets m_changed.
      if (group.checked || group.changed) return COptionsDlg::OnCmdClose();
    }
  }
  Refuse();
}

void VXChartSelDlg::OnCmdBack() {
  if (m_list && m_list->IsGroupOpen()) {
    m_list->CloseGroup();
    return;
  }
  Refuse();
}
