// The map atlas dialog: its groups and name table, the buttons and the loop
// with the map information dialog.
#include "panels/dialogs/map_atlas_dialog.h"

#include "gui/language/lang_manager.h"
#include "gui/lists/settings/settings_models.h"
#include "mapdata/catalog/map_catalog.h"
#include "panels/dialogs/map_info_dialogs.h"
#include "panels/dialogs/message_box.h"
#include "platform/command_interface.h"
#include "platform/dialog_runs.h"
#include "search_dialogs/address/chart_select_dialog.h"

namespace {

// A missing controller and a controller without a catalog both come back as null, so callers test
// one pointer.
VxMapCatalog* Catalog() {
  CVxCommand* controller = GetCommandProcessor();
  return controller ? controller->GetVxMapCatalog() : nullptr;
}

// The search's map chooser lists the atlas's switched-on maps.
int FillAtlasChoice(VXSetingsList* groups, vx_map<VXString, unsigned>* names) {
  // This dialog object is never run: it is built for its two tables alone, so it gets an empty
  // layout and no parent. When the build fails, neither output is written.
  VXChartAtlasDlg atlas(VXString(), nullptr);
  if (!atlas.InitBySettings(false)) return 0;
  *groups = atlas.GetMapList();
  *names = atlas.GetNameTable();
  return 1;
}

VXString NameOf(VxMapCatalog& catalog, int map) {
  return VXChartAtlasDlg::FormatChartName(catalog.GetMapPath(uint32_t(map)), catalog.GetMapName(uint32_t(map)));
}

}  // namespace

VXChartAtlasDlg::VXChartAtlasDlg(const VXString& layout, void* parent) : COptionsDlg(parent, layout.c_str(), false) {
  RegisterHandler(u"info", [this] { OnCmdInfo(); });
}

VXString VXChartAtlasDlg::FormatChartName(const vxchar* path, const vxchar* name) {
  if (!name) return VXString();
  VXString digits;
  const VXString file(path ? path : u"");
  const int slash = file.ReverseFind(u'/');
  // Only digits directly after the last slash count, so "maps/77_moscow.vxmap" gives "77" and
  // "maps/moscow.vxmap" gives none. A path without a slash adds no number either, and the plain
  // name is returned.
  if (path && slash >= 0)
    for (size_t i = size_t(slash) + 1; i < file.size() && file[i] >= u'0' && file[i] <= u'9'; ++i) digits += file[i];
  return digits.empty() ? VXString(name) : digits + u" " + name;
}

VXChartAtlasDlg::Group VXChartAtlasDlg::AddGroup(const VXString& title, int value, bool checkMode) {
  // The size is read before the row is appended, so it is the index the new group row is about to
  // get. AddMapRow and FinishGroup reach the row again through this index.
  Group group{m_maps.Size(), title};
  if (checkMode)
    m_maps.AddAdvCheckList(title.c_str(), value, true);
  else
    m_maps.AddRadioList(title.c_str(), false);
  return group;
}

void VXChartAtlasDlg::AddMapRow(Group& group, VxMapCatalog& catalog, int map, const VXString& name, bool checkMode) {
  // The map is counted before the early return below, so a switched-off map marks its group even
  // in choice mode, where it gets no row.
  const bool on = catalog.IsSwitchedOn(uint32_t(map)) != 0;
  (on ? group.on : group.off) = true;
  if (!checkMode && !on) return;
  VXSetingsList& rows = m_maps[group.item].children;
  if (checkMode) {
    VxMapCtlgInfo info = catalog.GetMapCtlgInfo(uint32_t(map));
    VXString detail;
    detail.Format(u"%s %d.%d", GetLangManager()->GetString(u"@chart_version").c_str(), info.Version(),
                  info.SubVersion());
    rows.AddChild(name.c_str(), on, detail.c_str());
  } else {
    rows.AddChild(name.c_str(), false, nullptr);
  }
  // The group title is part of the key, so equal map names in different groups stay apart.
  // OnCmdInfo and OnCmdNext rebuild the same key from the group's and the row's texts; a change to
  // either text here must be made there too.
  m_names[group.title + name] = unsigned(map);
}

// A group with a map on shows 2 when one is off too, 1 when none is.
void VXChartAtlasDlg::FinishGroup(const Group& group) {
  // With no map on, the value given to AddGroup stays. A group with three maps on and two off gets
  // 2.
  if (group.on) m_maps[group.item].int_value = group.off ? 2 : 1;
}

int VXChartAtlasDlg::InitBySettings(bool checkMode) {
  // Both tables are emptied first, because the atlas loop runs the same dialog object again and
  // old rows would otherwise pile up.
  m_maps.clear();
  m_names.clear();
  VxMapCatalog* catalog = Catalog();
  if (!catalog || catalog->GetMapsNumber() == 0) return 0;
  CLangManager* lm = GetLangManager();
  if (catalog->GetFirstGeneralMap() >= 0) {
    Group group = AddGroup(lm->GetString(u"@search_chart_global"), 0, checkMode);
    // A negative index ends the walk, here and in the country and no-country walks below.
    for (int m = catalog->GetFirstGeneralMap(); m >= 0; m = catalog->GetNextGeneralMap(m))
      AddMapRow(group, *catalog, m, NameOf(*catalog, m), checkMode);
    FinishGroup(group);
  }
  for (int country = catalog->GetFirstCountryMap(); country >= 0; country = catalog->GetNextCountryMap(country)) {
    const vxchar* name = catalog->GetMapName(uint32_t(country));
    const VXString title(name ? name : u"");
    const bool on = catalog->IsSwitchedOn(uint32_t(country)) != 0;
    Group group = AddGroup(title, checkMode && on ? 1 : 0, checkMode);
    // The bare title leads to the country's own map. AddMapRow adds a second entry for the same
    // map under title plus title, the key its row is found by.
    m_names[title] = unsigned(country);
    // In choice mode a country whose own map is off keeps its group row but gets no children, and
    // its other maps are not visited.
    if (!checkMode && !on) continue;
    AddMapRow(group, *catalog, country, title, checkMode);
    for (int m = catalog->GetFirstMapInCountry(country); m >= 0; m = catalog->GetNextMapInCountry(country, m))
      AddMapRow(group, *catalog, m, NameOf(*catalog, m), checkMode);
    FinishGroup(group);
  }
  if (catalog->GetFirstNotCountryMap() >= 0) {
    Group group = AddGroup(lm->GetString(u"@search_chart_nocountry"), 0, checkMode);
    for (int m = catalog->GetFirstNotCountryMap(); m >= 0; m = catalog->GetNextNotCountryMap(m))
      AddMapRow(group, *catalog, m, NameOf(*catalog, m), checkMode);
    FinishGroup(group);
  }
  // The list is handed over by address, and OnCmdNext later reads the check marks back from
  // m_maps.
  SetSettings(&m_maps);
  return 1;
}

int VXChartAtlasDlg::OnInitDialog() {
  // The tables have to be filled before the base initialisation. Without a catalog or maps the 0
  // is returned and the base step is skipped.
  if (!InitBySettings(true)) return 0;
  return COptionsDlg::OnInitDialog();
}

// Only a map row counts: the group row of an advanced check list has its
// own model, whose index would otherwise read as a child's.
void VXChartAtlasDlg::OnCmdInfo() {
  VXWindow* row = m_list ? m_list->GetActiveRow() : nullptr;
  auto* model = row ? dynamic_cast<VXSettingsDataModel*>(row->GetDataModel()) : nullptr;
  if (!model || model->GetType() == kSetAdvCheckList) return;
  int child = -1;
  VXSetting* group = GetFocusedSetting(child);
  // A child index outside the group's rows, the initial -1 included, ends the command with the
  // dialog still open and no selection made.
  if (!group || group->kind != kSetAdvCheckList || child < 0 || unsigned(child) >= group->children.size()) return;
  const VXString& text = group->children[unsigned(child)].key;
  auto found = m_names.find(group->key + text);
  if (found == m_names.end()) return;
  m_selection = int(found->second);
  m_selectionTitle = text;
  // This closes without passing through OnCmdNext, so no switch is written to the catalog here.
  // The selection just set makes ProcessChartAtlasDlg open the information dialog.
  OnCmdClose();
}

void VXChartAtlasDlg::OnCmdNext() {
  if (VxMapCatalog* catalog = Catalog()) {
    for (unsigned g = 0; g < m_maps.Size(); ++g) {
      VXSetting& group = m_maps[g];
      // Untouched groups are skipped, but in a changed group every row found in the name table is
      // written, whether or not that row itself was changed.
      if (!group.changed) continue;
      for (unsigned i = 0; i < group.children.size(); ++i) {
        auto found = m_names.find(group.key + group.children[i].key);
        if (found != m_names.end()) catalog->SwitchOn(found->second, group.children[i].checked ? 1 : 0);
      }
    }
  }
  m_changed = true;
  OnCmdClose();
}

void VXChartAtlasDlg::OnCmdEdit() {
  m_selection = -1;
  OnCmdNext();
}

void VXChartAtlasDlg::OnCmdBack() {
  if (m_list && m_list->IsGroupOpen()) {
    m_list->CloseGroup();
    return;
  }
  // The result text is set before closing so that VxDialogResult can turn it into 0. Going on
  // through OnCmdNext means that back applies the changed groups as well.
  SetResultText(u"menu_back");
  OnCmdNext();
}

void VXChartAtlasDlg::StartPass() {
  m_selection = -1;
  m_selectionTitle.clear();
  SetResultText(u"");
}

// Every pass starts from no selection and empty results, so what the user
// chose in this pass alone decides whether the loop goes on.
int ProcessChartAtlasDlg(void* parent, VXString* out) {
  // Both dialogs are built once and reused by every pass, so their selection and result texts
  // survive a run unless they are cleared.
  VXChartAtlasDlg atlas(u"ChartAtlas_Dlg", parent);
  VXChartInfoDlg info(u"ChartInfo_Dlg", parent);
  bool withMap = false;
  for (;;) {
    atlas.StartPass();
    // A "menu_back" left from an earlier pass would otherwise send the loop round again after the
    // information dialog was closed in another way.
    info.SetResultText(u"");
    atlas.DoModal();
    if (atlas.GetSelection() == -1) break;
    info.SetMapIndex(atlas.GetSelection());
    info.SetTitle(atlas.GetSelectionTitle());
    info.DoModal();
    if (info.GetResultText() != VXString(u"menu_back")) {
      withMap = true;
      break;
    }
  }
  CVxCommand* controller = GetCommandProcessor();
  if (controller && controller->IsInCommandMenu()) controller->SetNeedDrawMap(true);
  // After a map was left other than with back the answer is 1 and the output text is not written.
  return withMap ? 1 : VxDialogResult(atlas.GetResultText(), out);
}

void VxRegisterMapAtlasDialog() {
  VxDialogRunTable().chartAtlasDlg = &ProcessChartAtlasDlg;
  VxSetAtlasChoiceFill(&FillAtlasChoice);
}
