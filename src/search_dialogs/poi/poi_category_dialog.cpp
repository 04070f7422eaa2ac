// VXPOICatDlg: loading the map's POI indexes and their dictionary, the rows
// of both modes, the choice in search mode, the draw switches in display
// mode, the all-switch, and the display-mode run over the screen centre.
#include "search_dialogs/poi/poi_category_dialog.h"

#include "controller/search_data/search_utils.h"
#include "gui/language/lang_manager.h"
#include "gui/lists/settings/settings_models.h"
#include "mapdata/catalog/catalog_coverage.h"
#include "mapdata/catalog/map_catalog.h"
#include "platform/command_interface.h"
#include "platform/dialog_runs.h"
#include "resources/object_dictionary.h"
#include "resources/resource_catalog.h"
#include "search/search_index.h"

namespace {

// Builds a settings list from a POI dictionary and turns the user's work on it into a chosen entry
// or into draw switches in that dictionary. OnInitDialog resets the last result and calls
// InitBySettings, which marks the kinds used by the map's index and the user's index and adds a
// row per category. Next, Back and ShowAll meet in OnCmdNext, which applies the switches or takes
// the focused row, depending on the mode; OnCloseDlg bypasses it. The caller must set m_pSearch
// before the run, and m_strMapFile too unless the index is already loaded. ProcessPOICatDlg does
// this for display mode and redraws the map afterwards.
const vxchar kAllKey[] = u"@search_poi_cat_all";
const vxchar kBack[] = u"menu_back";

bool IsBack(const VXString& command) { return command == VXString(kBack); }

}  // namespace

VXPOICatDlg::VXPOICatDlg(const VXString& layout, void* parent, bool displayMode)
    : COptionsDlg(parent, layout.c_str(), false), m_bDisplayMode(displayMode) {
  RegisterHandler(u"ShowAll", [this] { OnShowAll(); });
  // The command name is built from the all row's key, so the handler follows that key if it
  // changes.
  RegisterHandler((VXString(u"set_changed_") + kAllKey).c_str(), [this] { OnCmdSelAll(); });
}

VXPOICatDlg::~VXPOICatDlg() = default;

bool VXPOICatDlg::LoadIndex(VX_MAP_PROPERTY res) {
  VxMapCatalog* catalog = GetCommandProcessor()->GetVxMapCatalog();
  if (catalog == nullptr) return false;
  int map = catalog->GetMapInd(m_strMapFile.c_str());
  // A negative position means the catalog does not know the path yet. AddMap then supplies the
  // position, and a negative one from it ends the load.
  const bool added = map < 0;
  if (added) {
    map = catalog->AddMap(m_strMapFile.c_str());
    if (map < 0) return false;
  } else if (!catalog->UpLoadMap(static_cast<uint32_t>(map))) {
    return false;
  }
  const uint32_t at = static_cast<uint32_t>(map);
  const int loaded = catalog->InitSearchByRes(at, res, m_pSearch, 1);
  // A map the catalog did not know is opened only now that it holds it.
  if (added) catalog->UpLoadMap(at);
  return loaded != 0;
}

// Callers get true only after m_pDict is set and the index's kinds are marked. With
// m_bSearchLoaded set, the index in m_pSearch is used as it stands and no map is opened.
bool VXPOICatDlg::Init(VX_MAP_PROPERTY res) {
  if (m_pSearch == nullptr) return false;
  if (!m_bSearchLoaded && !LoadIndex(res)) return false;
  const vxchar* topic = m_pSearch->GetTopicName();
  if (topic == nullptr || *topic == 0) return false;
  VxDictionary* dict = VxTopicDictionary(topic);
  if (dict == nullptr) return false;
  m_pDict = dict;
  VxMarkUsedKinds(dict, m_pSearch, res, m_resByIndex);
  return true;
}

// The index reports object codes, while byEntry is keyed by dictionary position, hence the
// translation for each code. A code without an entry is skipped, and a position recorded earlier
// takes the newer res.
void VxMarkUsedKinds(VxDictionary* dict, VxSearch* search, VX_MAP_PROPERTY res, VxKindsByEntry& byEntry) {
  uint16_t* codes = nullptr;
  const uint32_t count = search->GetUsedObjects(&codes);
  if (codes == nullptr) return;
  dict->AddUsedObjs(count, codes);
  for (uint32_t i = 0; i < count; ++i) {
    const int index = dict->GetIndByObjCode(codes[i]);
    if (index >= 0) byEntry[static_cast<unsigned>(index)] = res;
  }
}

// The controller answers none unless an application hands its own out;
// the resources then hold the dictionary of every topic the maps name.
VxDictionary* VxTopicDictionary(const vxchar* topic) {
  CVxCommand* commands = GetCommandProcessor();
  if (commands == nullptr || topic == nullptr || *topic == 0) return nullptr;
  VxDictionary* dict = nullptr;
  if (commands->GetDict4Poi(&dict, topic) && dict) return dict;
  VxResources* resources = commands->GetVxResources();
  // Cleared again because the controller's failed lookup may have written to it.
  dict = nullptr;
  return resources && resources->GetDictionary(topic, &dict) ? dict : nullptr;
}

// An index of -1 cast to unsigned is never a key, since only positions from 0 up are recorded, so
// a failed lookup ends as 66.
VX_MAP_PROPERTY VxKindOfEntry(const VxKindsByEntry& byEntry, unsigned index) {
  const auto found = byEntry.find(index);
  return found == byEntry.end() ? VXPOICatDlg::kPoiRes : found->second;
}

// The argument is a dictionary position, not an object code.
VX_MAP_PROPERTY VXPOICatDlg::GetResNameByObjCode(unsigned index) const { return VxKindOfEntry(m_resByIndex, index); }

vxchar* VXPOICatDlg::GetImageName(vxchar* buf, const vxchar* acronym) const {
  return VXSearchUtils::GetPOIImgName(buf, acronym);
}

int VXPOICatDlg::InitMapObjImgs() const { return VXSearchUtils::InitMapPOIImgs(); }

// Must run before the categories are added: OnCmdSelAll looks for the check box in row 0, and
// ApplySwitches starts at row 1.
void VXPOICatDlg::AddAllRow() {
  if (m_bDisplayMode) {
    m_rows.AddBool(kAllKey, false, false);
    m_rows[m_rows.Size() - 1].second_text = u"Boolean_leftcheckbox";
  } else {
    m_rows.AddAction(kAllKey, kAllKey, false, u"Action_info_rightimage", u"@search_poi_cat_all_info");
  }
}

void VXPOICatDlg::AddCategory(int cat) {
  const bool usedOnly = !m_bAllCategories;
  const vxchar* acronym = m_pDict->GetAcronByInd(cat);
  if (acronym == nullptr) return;
  vxchar image[VXSearchUtils::kPoiImgNameSize] = {0};
  VXSetingsList* children = nullptr;
  if (m_bDisplayMode) {
    const vxulong marks = m_pDict->GetStatusMarks(cat);
    // The draw mark wins over the mixed one: with both set the value is 1, with only the mixed
    // mark 2, with neither 0. ApplySwitches reads the same three values back.
    const int value = (marks & VX_MARK_DRAW) ? 1 : (marks & VX_MARK_DRAW_MIXED) ? 2 : 0;
    children = &m_rows.AddAdvCheckList(acronym, value, false);
  } else {
    GetImageName(image, acronym);
    children = &m_rows.AddImageList(acronym, image, false, m_bAllCategories ? u"" : u"ImageListSel");
  }
  // A category without a child gives -1, so the loop does not run and the category stays as a row
  // without sub-rows.
  const int first = m_pDict->GetIndChild(cat);
  for (int obj = first < 0 ? -1 : m_pDict->GetIndFirstObj(first, usedOnly); obj >= 0;
       obj = m_pDict->GetIndNextObj(obj, usedOnly)) {
    const vxchar* kind = m_pDict->GetAcronByInd(obj);
    if (kind == nullptr) continue;
    if (m_bDisplayMode) {
      children->AddChild(kind, (m_pDict->GetStatusMarks(obj) & VX_MARK_DRAW) != 0, u"");
    } else {
      // One buffer serves the category and its kinds; emptying it keeps the previous row's image
      // name from carrying over.
      image[0] = 0;
      GetImageName(image, kind);
      children->AddChild(kind, false, image);
    }
  }
}

int VXPOICatDlg::InitBySettings() {
  m_rows.clear();
  m_resByIndex.clear();
  // Both kinds are tried before either result is tested, and one success is enough. The order
  // matters: an entry used by both indexes is recorded as 66 and then overwritten with 77.
  const bool poi = Init(kPoiRes);
  const bool user = Init(kUserPoiRes);
  if ((!poi && !user) || m_pDict == nullptr) return 0;
  // Every category is listed for an index that uses none yet (the user's
  // own, still empty): only a list of used ones would be empty.
  if (m_pDict->GetIndFirstCat(!m_bAllCategories) < 0) return 0;
  if (!m_bAllCategories) AddAllRow();
  const bool usedOnly = !m_bAllCategories;
  for (int cat = m_pDict->GetIndFirstCat(usedOnly); cat >= 0; cat = m_pDict->GetIndNextCat(cat, usedOnly))
    AddCategory(cat);
  SetSettings(&m_rows);
  return 1;
}

// A dialog run again (the edit dialog's, once per category change) starts
// without the last run's choice.
int VXPOICatDlg::OnInitDialog() {
  m_bOk = false;
  m_data = VXSearchPOICatData();
  if (!m_bDisplayMode) InitMapObjImgs();
  if (!InitBySettings()) return 0;
  return COptionsDlg::OnInitDialog();
}

// A sub-row's model names its list item and the child's place; the item's
// own row has a group model (or, for an action row, none of children).
VXSetting* VXPOICatDlg::FocusedRow(int& child) const {
  child = -1;
  VXWindow* row = m_list ? m_list->GetActiveRow() : nullptr;
  auto* model = row ? dynamic_cast<VXSettingsDataModel*>(row->GetDataModel()) : nullptr;
  if (model == nullptr) return nullptr;
  if (dynamic_cast<VXSettingsGroupModel*>(model) == nullptr && model->GetSetting() &&
      !model->GetSetting()->children.empty())
    child = model->GetIndex();
  int index = -1;
  return GetFocusedSetting(index);
}

void VXPOICatDlg::ChooseFocused() {
  int child = -1;
  VXSetting* row = FocusedRow(child);
  if (row == nullptr || m_pDict == nullptr) return;
  if (row->kind == kSetImageList) {
    // A child position outside the row's children counts as the row itself, so the category is
    // chosen.
    const bool onRow = child < 0 || child >= static_cast<int>(row->children.size());
    const VXString acronym = onRow ? row->key : row->children[static_cast<unsigned>(child)].key;
    m_data.acronym = acronym;
    m_data.title = GetLangManager()->GetString((VXString(u"@") + acronym).c_str());
    // Categories are searched first, so an acronym known as both a category and an object gives
    // the category's position.
    int index = m_pDict->GetIndByCatAcron(acronym.c_str());
    if (index == -1) index = m_pDict->GetIndByObjAcron(acronym.c_str());
    m_data.index = index;
    m_data.res = GetResNameByObjCode(static_cast<unsigned>(index));
    m_bOk = true;
  } else if (row->kind == kSetAction) {
    // Index -1 marks the all entry, as no single dictionary position stands for it.
    m_data.acronym = u"ALLOBJ";
    m_data.title = GetLangManager()->GetString(u"@search_poi_cat_all_info");
    m_data.index = -1;
    m_data.res = kPoiRes;
    m_bOk = true;
  }
}

// Writes the rows into the dictionary. Value 1 or 0 needs one call for the category; value 2 needs
// one per kind, so three kinds ticked on, off, on give three calls with true, false, true. Row 0
// is skipped as the all-switch.
void VXPOICatDlg::ApplySwitches() {
  if (m_pDict == nullptr) return;
  for (unsigned i = 1; i < m_rows.Size(); ++i) {
    const VXSetting& row = m_rows[i];
    const int cat = m_pDict->GetIndByCatAcron(row.key.c_str());
    if (row.int_value == 1) {
      m_pDict->SwitchOnDraw(cat, true);
    } else if (row.int_value == 2) {
      for (unsigned c = 0; c < row.children.size(); ++c) {
        const VXSetting& kind = row.children[c];
        m_pDict->SwitchOnDraw(m_pDict->GetIndByObjAcron(kind.key.c_str()), kind.checked);
      }
    } else {
      m_pDict->SwitchOnDraw(cat, false);
    }
  }
  m_bOk = true;
}

void VXPOICatDlg::OnCmdNext() {
  if (m_bDisplayMode)
    ApplySwitches();
  else
    ChooseFocused();
  COptionsDlg::OnCmdClose();
}

bool VXPOICatDlg::HasOpenGroup() const { return m_list && m_list->IsGroupOpen(); }

// Back closes an open group first and ends the dialog only when none is open. It then goes through
// OnCmdNext, so the switches are applied or the focused row is taken here too, and the result text
// is what tells Back from Next.
void VXPOICatDlg::OnCmdBack() {
  if (HasOpenGroup()) {
    m_list->CloseGroup();
    return;
  }
  m_resultText = kBack;
  OnCmdNext();
}

// Ends without OnCmdNext, so ticks changed in the rows do not reach the dictionary. m_bOk is
// cleared because OnCmdSelAll may already have set it.
void VXPOICatDlg::OnCloseDlg() {
  if (HasOpenGroup()) {
    m_list->CloseGroup();
    return;
  }
  m_bOk = false;
  COptionsDlg::OnCmdClose();
}

void VXPOICatDlg::OnShowAll() {
  // Set before OnCmdNext, whose ChooseFocused fills the other result fields one by one and leaves
  // this flag alone.
  m_data.showAll = true;
  OnCmdNext();
}

// Copies the all-switch to the rows only; the dictionary changes later in ApplySwitches. A mixed
// row with value 2 becomes 1 or 0 with its children set alike, so no row stays mixed.
void VXPOICatDlg::OnCmdSelAll() {
  if (m_rows.empty() || m_rows[0].kind != kSetBool || !m_rows[0].changed || !m_bDisplayMode) return;
  const bool on = m_rows[0].int_value != 0;
  for (unsigned i = 1; i < m_rows.Size(); ++i) {
    VXSetting& row = m_rows[i];
    row.int_value = on ? 1 : 0;
    for (unsigned c = 0; c < row.children.size(); ++c) row.children[c].checked = on;
    row.changed = true;
  }
  m_bOk = true;
  if (m_list) m_list->UpdateChildsContent();
}

int VXPOICatDlg::OnPaint() {
  int child = -1;
  VXSetting* row = FocusedRow(child);
  // ShowAll is enabled only while a kind inside a category has the focus, which is narrower than
  // ChooseFocused, where the category row itself also counts.
  const bool valid = row && row->kind == kSetImageList && child >= 0 && child < static_cast<int>(row->children.size());
  if (VXUIContext* context = GetLayoutManager()) context->EnableByInvoke(u"ShowAll", valid);
  return COptionsDlg::OnPaint();
}

int ProcessPOICatDlg(void* parent, VXString* outCommand) {
  CVxCommand* commands = GetCommandProcessor();
  GEO_POINT centre{};
  VxMapCatalog* catalog = commands ? commands->GetVxMapCatalog() : nullptr;
  if (catalog == nullptr || !commands->GetScreenCenterGeoPoint(centre)) return 1;
  const int map = VxMapCoverage(catalog).PickUpForOnePoint(&centre);
  const vxchar* path = map >= 0 ? catalog->GetMapPath(static_cast<uint32_t>(map)) : nullptr;
  if (path == nullptr) return 1;
  // Declared outside the dialog's block because the dialog keeps a plain pointer to it: the dialog
  // is destroyed first, then the index is closed.
  VxSearch search;
  VXString command;
  {
    VXPOICatDlg dlg(VXString(u"POI_catDlg"), parent, true);
    dlg.m_pSearch = &search;
    dlg.m_strMapFile = path;
    dlg.DoModal();
    command = dlg.GetResultText();
  }
  search.Close();
  // The map is refreshed however the dialog ended, since Back applies switches as well. Inside the
  // command menu the redraw is only requested.
  if (commands->IsInCommandMenu())
    commands->SetNeedDrawMap(true);
  else
    commands->RedrawAll(true);
  // An empty command gives 1. Back gives 0 and leaves outCommand untouched, so a caller that must
  // tell Back from a command has to look at outCommand.
  if (command.empty()) return 1;
  if (IsBack(command)) return 0;
  if (outCommand) *outCommand = command;
  return 0;
}

void VxRegisterPoiCatDialog() {
  VxDialogRunTable().poiCatDlg = [](void* parent, VXString* out) { return ProcessPOICatDlg(parent, out); };
}
