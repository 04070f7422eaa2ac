// VXPoiCatPage: the map's POI dictionary made the keyboard's, one level's
// rows (categories first, each group in dictionary order, sorted by the
// name search engine), the walk down and up with the kept keyboard state
// and the breadcrumb, and the chosen entry as output.
#include "search_dialogs/poi/poi_category_page.h"

#include "gui/language/lang_manager.h"
#include "mapdata/catalog/map_catalog.h"
#include "resources/object_dictionary.h"
#include "resources/resource_catalog.h"
#include "search/engine/search_engine.h"
#include "search/search_index.h"

namespace {

// Shows one level of the POI dictionary as rows of the search keyboard and moves between levels.
// OnInitDialog finds the dictionary through the map named in the input data, clears its used
// marks, lets Init add those of both indexes, and calls FillByInd. FillByInd rebuilds the rows for
// a parent entry, sorts them and sets the selection; the hierarchy commands call it with another
// parent and adjust the breadcrumb in m_strTitle. FillData turns the selected row into the page's
// output. Each row carries its dictionary position and a category flag, on which these steps rely.
constexpr VX_MAP_PROPERTY kPoiRes = 66, kUserPoiRes = 77;
constexpr unsigned kMessageChars = 256;
// The search page layouts show their title under this text id.
const vxchar kTitleId[] = u"EditKbd_title";
// OnCmdHierarchyUp cuts the title at the last occurrence of this text, so it has to match the
// separator GetMenuSubTitle puts between the parts.
const vxchar kCrumb[] = u" \u203A ";

// The category an entry lies in; -1 at the top, under the objects' root.
int ParentCategory(const VxDictionary* dict, int entry) {
  const int parent = dict->GetIndParentCat(entry);
  // A parent that is not a category, such as the objects' root, becomes -1, which FillByInd reads
  // as the top level.
  return parent >= 0 && dict->IsCategory(parent) ? parent : -1;
}

// The controller's dictionary of the topic, else the resources' own: the
// controller answers none unless its owner gives one.
VxDictionary* TopicDictionary(CVxCommand* commands, const vxchar* topic) {
  VxDictionary* dict = nullptr;
  if (topic == nullptr || *topic == 0) return nullptr;
  if (commands->GetDict4Poi(&dict, topic) && dict != nullptr) return dict;
  VxResources* resources = commands->GetVxResources();
  if (resources == nullptr || !resources->GetDictionary(topic, &dict)) return nullptr;
  return dict;
}

}  // namespace

VXPoiCatPage::VXPoiCatPage(const VXString& layout, void* parent) : VXSearchPage(layout, parent) {
  RegisterHandler(u"HierarchyUp", [this] { OnCmdHierarchyUp(); });
  RegisterHandler(u"HierarchyDown", [this] { OnCmdHierarchyDown(); });
  RegisterHandler(u"setcheck", [this] { OnCmdSetCheck(); });
}

VXPoiCatPage::~VXPoiCatPage() = default;

// The base class's Init comes first, and only then is the keyboard asked for its search. False
// means this kind adds no marks; OnInitDialog goes on if the other kind succeeds.
bool VXPoiCatPage::Init(VX_MAP_PROPERTY res, VXString& title) {
  if (!VXSearchPage::Init(res, title)) return false;
  VxSearch* search = m_keyboard.GetPoiSearch();
  if (search == nullptr) return false;
  VxDictionary* dict = TopicDictionary(GetCommandProcessor(), search->GetTopicName());
  // Set before the null test, so the keyboard does not keep an earlier dictionary when the topic
  // has none.
  m_keyboard.SetDictionary(dict);
  if (dict == nullptr) return false;
  VxMarkUsedKinds(dict, search, res, m_resByIndex);
  return true;
}

VX_MAP_PROPERTY VXPoiCatPage::GetResNameByObjCode(unsigned index) const { return VxKindOfEntry(m_resByIndex, index); }

int VXPoiCatPage::OnInitDialog() {
  m_resByIndex.clear();
  CVxCommand* commands = GetCommandProcessor();
  VxMapCatalog* catalog = commands->GetVxMapCatalog();
  const int map = catalog && m_pInData ? catalog->GetMapInd(m_pInData->Text0.c_str()) : -1;
  // The topic comes from the catalog because the dictionary is needed before either Init runs, to
  // clear its marks. Missing input data or an unknown map leaves it null and leads to the error
  // message.
  const vxchar* topic = map >= 0 ? catalog->GetPoiTopicName(kPoiRes, static_cast<uint32_t>(map)) : nullptr;
  VxDictionary* dict = TopicDictionary(commands, topic);
  if (dict == nullptr) {
    vxchar text[kMessageChars + 1] = {0};
    GetLangManager()->GetString(text, kMessageChars, u"@ERR_incorrect_chart4search", 0, nullptr);
    commands->Say(text, 0);
    OnCmdBack();
    return 0;
  }
  // Init only adds marks, so old ones must go first; otherwise kinds marked earlier would be
  // listed although this map does not use them.
  dict->CleanUsedObjs();
  // The user's index comes second, so an entry used by both is recorded as 77 and AddRow gives it
  // the user POI text.
  const bool poi = Init(kPoiRes, m_strTitle);
  const bool user = Init(kUserPoiRes, m_strTitle);
  if (!poi && !user) {
    OnCmdBack();
    return 0;
  }
  m_strTitle = GetMenuSubTitle(m_strTitle.c_str(), u"POI");
  ShowTitle();
  m_keyboard.SetCallButton(u"setcheck");
  if (!VXPropertyPage::OnInitDialog()) return 0;
  // m_nParentInd keeps its value between openings, so the page returns to the level it was left on
  // unless OnCmdBack has reset it.
  return FillByInd(m_nParentInd, nullptr);
}

void VXPoiCatPage::ShowTitle() { GetLangManager()->AddString(kTitleId, m_strTitle.c_str()); }

VXString VXPoiCatPage::GetNameByAcro(const vxchar* acronym, const vxchar* name) const {
  if (acronym != nullptr && *acronym != 0) {
    const VXString text = GetLangManager()->GetString((VXString(u"@") + acronym).c_str());
    // A text equal to the bare acronym counts as untranslated: if "@ABC" yields "ABC" or nothing,
    // the dictionary's name is used. A null name then gives an empty string.
    if (text != VXString(acronym) && !text.empty()) return text;
  }
  return name ? VXString(name) : VXString();
}

void VXPoiCatPage::AddRow(VxDictionary* dict, int entry, bool category) {
  const unsigned index = static_cast<unsigned>(entry);
  // Each row pushes two strings, the user POI text or an empty one and then the name; with six
  // strings held, this row's are at 4 and 5. The position and the flag 1 or 0 are what the
  // hierarchy commands and FillData read back.
  m_texts.push_back(GetResNameByObjCode(index) == kUserPoiRes ? GetTranslateString(u"@user_poi") : VXString());
  m_texts.push_back(GetNameByAcro(dict->GetAcronByInd(entry), dict->GetNameByInd(entry)));
  m_store->Add(m_texts[m_texts.size() - 2].c_str(), m_texts.back().c_str(), index, category ? 1 : 0, 0, 0);
}

// The level's used categories, then its used object kinds, each group in
// dictionary order; the rows added.
int VXPoiCatPage::AddLevelRows(VxDictionary* dict, int first) {
  // The count runs through both loops, so 100 categories leave room for 28 object kinds under the
  // limit of 128. The cut is made in dictionary order, before sorting.
  int rows = 0;
  for (int c = dict->GetIndFirstCat(first, true); c > 0 && rows < kMaxRows; c = dict->GetIndNextCat(c, true), ++rows)
    AddRow(dict, c, true);
  for (int o = dict->GetIndFirstObj(first, true); o > 0 && rows < kMaxRows; o = dict->GetIndNextObj(o, true), ++rows)
    AddRow(dict, o, false);
  return rows;
}

// Returns the position in the sorted result, not the store's own index; with equal names the first
// one wins.
int VXPoiCatPage::RowNamed(const vxchar* name) {
  for (int i = 0; i < m_store->GetSize(); ++i) {
    const SEngineDataItem* row = m_store->GetDataAt(m_store->GetIndexAt(i));
    if (row && VXString(row->name) == VXString(name)) return i;
  }
  return -1;
}

int VXPoiCatPage::FillByInd(int parentIndex, const vxchar* selectName) {
  ClearContent();
  m_keyboard.DropState();
  // The rows are the page's own, not the index's names.
  m_keyboard.SetSourceMode(false);
  VxDictionary* dict = Dictionary();
  if (dict == nullptr) return 0;
  m_nParentInd = parentIndex;
  const int first = parentIndex < 0 ? dict->GetIndFirstCat(true) : dict->GetIndChild(parentIndex);
  if (first < 0 || AddLevelRows(dict, first) == 0) return 0;
  SEngineData& data = m_store->OwnData();
  // Sorting must precede RowNamed, as the selection is kept as a position in the sorted rows.
  CSearchEngine::Sort(&data, data.GetIndex(u"", true), 0);
  m_keyboard.SetText(u"");
  bool restore = false;
  // A given name selects its row, and without a name or a saved state the first row is taken. A
  // name that is not found, or a saved state without a name, leaves m_state as it is.
  if (selectName != nullptr || !HasSavedState()) {
    const int row = selectName != nullptr ? RowNamed(selectName) : 0;
    if (row >= 0) {
      m_state.selRow = row;
      m_state.selItem = m_store->GetIndexAt(row);
      m_state.text.clear();
      m_state.page = 0;
      m_state.t9 = m_keyboard.GetT9Mode();
      restore = true;
    }
  }
  const vxRect rect = GetDlgRect();
  UpdateMenu(rect.right - rect.left, rect.bottom - rect.top);
  if (restore) RestoreState();
  return 1;
}

void VXPoiCatPage::OnCmdHierarchyDown() {
  const SEngineDataItem* row = Selected();
  if (row == nullptr || row->secondId != 1) return;
  const int category = static_cast<int>(row->id);
  // Position and name are copied out now because FillByInd clears the content that row points
  // into.
  const VXString name = row->name;
  SaveState();
  m_kbdState.text = m_keyboard.GetTypedText();
  m_kbdState.page = m_keyboard.GetCurrentPage();
  // SaveState has just filled m_state, so selRow is read before m_state is blanked for the new
  // level.
  m_kbdState.selected = m_state.selRow;
  m_state = SavedState();
  if (!FillByInd(category, nullptr)) return;
  m_strTitle = GetMenuSubTitle(m_strTitle.c_str(), name.c_str());
  ShowTitle();
}

void VXPoiCatPage::OnCmdHierarchyUp() {
  VxDictionary* dict = Dictionary();
  const SEngineDataItem* row = Selected();
  if (dict == nullptr || row == nullptr) return;
  // The level is found from the selected row: for row 40 in category 12, itself inside 5, the rows
  // of 5 are listed with 12 selected. At the top the parent is -1 and nothing happens.
  const int parent = ParentCategory(dict, static_cast<int>(row->id));
  if (parent < 0) return;
  m_keyboard.SetText(m_kbdState.text.c_str());
  // Built with the same function AddRow uses, since RowNamed compares displayed names.
  const VXString name = GetNameByAcro(dict->GetAcronByInd(parent), dict->GetNameByInd(parent));
  if (!FillByInd(ParentCategory(dict, parent), name.c_str())) return;
  const int crumb = m_strTitle.ReverseFind(kCrumb);
  if (crumb >= 0) m_strTitle = m_strTitle.Left(crumb);
  ShowTitle();
}

void VXPoiCatPage::FillData() {
  // The input is copied first so that its fields pass through; without a selected row the output
  // is that copy alone.
  if (m_pInData) static_cast<VXPropertyPageData&>(m_OutData) = *m_pInData;
  const SEngineDataItem* row = Selected();
  if (row == nullptr) return;
  m_OutData.Text3 = GetMenuSubTitle(m_strTitle.c_str(), row->name);
  m_OutData.nKind |= kCategoryKind;
  m_OutData.nItemNdx = static_cast<int32_t>(row->id);
  m_OutData.nDist = 0;
  // 0 tells the receiver that nItemNdx is a category, 1 that it is an object kind.
  m_OutData.nOption = row->secondId == 1 ? 0 : 1;
  m_OutData.nPoiRes = static_cast<int32_t>(GetResNameByObjCode(row->id));
}

// The next opening starts at the top again.
void VXPoiCatPage::OnCmdBack() {
  m_nParentInd = -1;
  VXSearchPage::OnCmdBack();
}
