// VXEditPoiDlg: the rows of one user POI from its dictionary object, the
// rows turned back into attributes, the replace in the index and the
// durable save of its text file; the run with the category dialog.
#include "search_dialogs/poi/poi_edit_dialog.h"

#include <cstring>

#include "datafiles/file_streams.h"
#include "foundation/geometry/geo_types.h"
#include "foundation/memory/memory_boundary.h"
#include "gui/dialogs/edit_dialog.h"
#include "gui/language/lang_manager.h"
#include "gui/menus/menu_page.h"
#include "mapdata/catalog/map_catalog.h"
#include "platform/command_interface.h"
#include "platform/dialog_runs.h"
#include "resources/object_dictionary.h"
#include "resources/resource_catalog.h"
#include "search/search_index.h"
#include "search_dialogs/poi/poi_category_dialog.h"

namespace {

// Edits one user POI as settings rows and writes it back to the index and its text file.
// OnInitDialog finds the dictionary and object code, and InitBySettings makes rows from the
// attributes, which come from m_attrs for a new POI and from the index for a stored one.
// FillMemBySettings goes the other way, building m_attrs over the text and list pools before
// StoreInIndex adds the record, removes the old one and saves. ProcessEditPoiDlg alternates this
// dialog with the category dialog for as long as a category is requested.
constexpr unsigned kPathMax = 256;
// Stands for a missing dictionary entry; FillMemBySettings skips rows whose key resolves to it.
constexpr uint16_t kNoCode = 0xFFFF;
constexpr int kMaxListValues = 256;
constexpr double kDegPerRad = 57.29577951308232;
constexpr unsigned kOneButton = 0;
const vxchar kCategoryKey[] = u"category";
const vxchar kBack[] = u"menu_back";

uint16_t CodeOf(const VxDictionary* dict, int entry) { return entry < 0 ? kNoCode : dict->GetCodeByInd(entry); }

// An acronym as a category's (its first used object then) or an object's.
// A category none of whose objects the index uses yet (any category of an
// empty user index) gives its first object.
uint16_t CodeOfAcronym(const VxDictionary* dict, const vxchar* acronym, bool categoryToObject) {
  // The acronym is tried as a category first, so one shared by a category and an object resolves
  // to the category.
  const int cat = dict->GetIndByCatAcron(acronym);
  if (cat < 0) return CodeOf(dict, dict->GetIndByObjAcron(acronym));
  if (!categoryToObject) return CodeOf(dict, cat);
  const int child = dict->GetIndChild(cat);
  if (child < 0) return kNoCode;
  const int used = dict->GetIndFirstObj(child, true);
  return CodeOf(dict, used >= 0 ? used : dict->GetIndFirstObj(child, false));
}

// Entries without an acronym are keyed by their name.
const vxchar* KeyOf(const VxDictionary* dict, int entry) {
  const vxchar* acronym = dict->GetAcronByInd(entry);
  return acronym && *acronym ? acronym : dict->GetNameByInd(entry);
}

const VX_ATTRIBUTE* FindAttribute(uint16_t count, const VX_ATTRIBUTE* attrs, uint16_t code) {
  for (uint16_t i = 0; attrs && i < count; ++i)
    if (attrs[i].code == code) return &attrs[i];
  return nullptr;
}

bool HasKind(const VX_ATTRIBUTE* a, vxulong kind) { return a && a->value.type == kind; }

// Copies the low 32 bits unchanged instead of converting the number: 0x3F800000 becomes 1.0.
// FloatToRaw is the reverse.
float RawToFloat(vxlong raw) {
  const uint32_t bits = static_cast<uint32_t>(raw);
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

vxlong FloatToRaw(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return static_cast<vxlong>(bits);
}

void Tell(const vxchar* id) { GetCommandProcessor()->Say(GetTranslateString(id).c_str(), kOneButton); }

// The last record of an index just rebuilt: the new POI, which was added
// after every other one; the compaction moved it, so its cookie is read
// again here.
uint32_t LastRecordCookie(VxSearch* search) {
  uint32_t pos = 0, before = 0, last = VXEditPoiDlg::kNewPoi;
  uint16_t code = 0;
  while (before = pos, search->GetNextPoi(&pos, nullptr, &code, nullptr, nullptr)) last = before | 0x80000000u;
  return last;
}

}  // namespace

VXEditPoiDlg::VXEditPoiDlg(const VXString& layout, void* parent) : COptionsDlg(parent, layout.c_str(), false) {}

VXEditPoiDlg::~VXEditPoiDlg() = default;

// The three are cleared together because text and list attributes point into the two pools.
void VXEditPoiDlg::ClearPoi() {
  m_attrs.clear();
  m_texts.clear();
  m_lists.clear();
}

void VXEditPoiDlg::SetNewName(const VXString& name) {
  ClearPoi();
  // The extra unit copies the terminator. The label then points straight into m_texts, so that
  // pool must not change while the attribute is in use.
  m_texts.assign(name.c_str(), name.c_str() + name.size() + 1);
  VX_ATTRIBUTE label{};
  label.code = m_pDict ? static_cast<uint16_t>(m_pDict->GetCodeAttrLabel()) : 0;
  label.value.type = VX_ATTR_TEXT;
  label.value.v.s = m_texts.data();
  m_attrs.push_back(label);
}

bool VXEditPoiDlg::FindDictionary() {
  const vxchar* topic = m_pSearch->GetTopicName();
  VxResources* resources = GetCommandProcessor()->GetVxResources();
  // Cleared first so that a failed lookup does not leave the dictionary of an earlier run in
  // place.
  m_pDict = nullptr;
  if (topic == nullptr || *topic == 0 || resources == nullptr) return false;
  VxDictionary* dict = nullptr;
  if (!resources->GetDictionary(topic, &dict)) return false;
  m_pDict = dict;
  return dict != nullptr;
}

uint16_t VXEditPoiDlg::CodeOfCategoryField() const {
  if (m_strCategory.empty()) return kNoCategoryCode;
  // A POI needs an object code, so a chosen category is replaced here by one of its objects.
  return CodeOfAcronym(m_pDict, m_strCategory.c_str(), true);
}

uint16_t VXEditPoiDlg::CodeOfCategoryRow() const {
  for (unsigned i = 0; i < m_rows.Size(); ++i) {
    const VXSetting& row = m_rows[i];
    if (row.key != VXString(kCategoryKey)) continue;
    // The row shows "@" plus the acronym, and Mid(1) takes the sign off again: "@ABC" is looked up
    // as "ABC".
    const VXString acronym = row.value_text.empty() ? row.value_text : row.value_text.Mid(1);
    return m_pDict ? CodeOfAcronym(m_pDict, acronym.c_str(), false) : kNoCode;
  }
  return kNoCategoryCode;
}

// The category request is taken first: a reopening that fails must not
// send its run back to the category dialog.
int VXEditPoiDlg::OnInitDialog() {
  const bool fromCategories = m_bCategoryRequested;
  m_bCategoryRequested = false;
  if (m_pSearch == nullptr || !FindDictionary()) return 0;
  // Set before the rows are built, since InitBySettings takes the object's attribute list from
  // this code.
  m_nObjCode = CodeOfCategoryField();
  if (fromCategories) {
    // The rows belong to the old category. Emptying them makes InitBySettings build new ones, for
    // a new POI from the attributes OnCmdEdit stored before closing.
    m_rows.clear();
  } else if (m_rows.empty() && m_nPoiIndex == kNewPoi) {
    // Reached on the first opening of a new POI; a return from the category dialog takes the
    // branch above, so the name is asked for once. Leaving the prompt ends the opening.
    ClearPoi();
    CEditDlg prompt(VXString(u"EditKbd_Dlg"), GetHwnd(), VXString(u"@Name"), u"", false);
    if (prompt.DoModal() != 1) return 0;
    SetNewName(prompt.GetText());
    InitTexts();
    InitMenuPage(m_pageName.c_str());
  }
  if (m_rows.empty() && !InitBySettings()) return 0;
  if (!COptionsDlg::OnInitDialog()) return 0;
  if (m_bEditAtOnce) {
    // Paints once by hand, so the dialog is drawn before the editor opens on top of it.
    CADMBaseDialog::OnPaint();
    OnCmdEdit();
  }
  return 1;
}

bool VXEditPoiDlg::CurrentAttributes(uint16_t& count, const VX_ATTRIBUTE*& attrs) {
  // A new POI has no record in the index yet, so its attributes are the dialog's own; the pointer
  // holds only until m_attrs changes.
  if (m_nPoiIndex == kNewPoi) {
    count = static_cast<uint16_t>(m_attrs.size());
    attrs = m_attrs.data();
    return true;
  }
  uint16_t code = kNoCode;
  VX_ATTRIBUTE* stored = nullptr;
  if (m_pSearch == nullptr || !m_pSearch->GetPoiInfoByIndex(m_nPoiIndex, &code, &count, &stored)) return false;
  attrs = stored;
  // The stored code applies only while no category has been chosen; otherwise it would undo the
  // choice.
  if (m_strCategory.empty()) m_nObjCode = code;
  return true;
}

int VXEditPoiDlg::InitBySettings() {
  m_rows.clear();
  m_valueMap.clear();
  uint16_t count = 0;
  const VX_ATTRIBUTE* attrs = nullptr;
  if (!CurrentAttributes(count, attrs)) return 0;
  // Without a dictionary no row can be named, but an empty list still counts as built.
  if (m_pDict == nullptr) {
    SetSettings(&m_rows);
    return 1;
  }
  const int label = m_pDict->GetCodeAttrLabel();
  const int object = m_pDict->GetIndByObjCode(m_nObjCode);
  VXString category = object < 0 ? VXString() : VXString(KeyOf(m_pDict, object));
  VXString labelKey, labelText;
  // Two entries are in play: e is the attribute as listed under this object, def its general
  // definition. Code, key and type come from def, while the values a list allows come from e.
  for (int e = object < 0 ? -1 : m_pDict->GetIndFirstAttrObj(object); e >= 0; e = m_pDict->GetIndNextAttrObj(e)) {
    const vxchar* acronym = m_pDict->GetAcronByInd(e);
    if (acronym == nullptr || *acronym == 0 || VXString(acronym) == VXString(u"OBJUSG")) continue;
    const int def = m_pDict->GetIndByAttrAcron(acronym);
    if (def < 0) continue;
    const uint16_t code = m_pDict->GetCodeByInd(def);
    const VX_ATTRIBUTE* value = FindAttribute(count, attrs, code);
    const VXString key = KeyOf(m_pDict, def);
    if (key.empty()) continue;
    // The label is held back so that it can be put in front of the other rows after the loop.
    if (code == label) {
      labelKey = key;
      labelText = HasKind(value, VX_ATTR_TEXT) && value->value.v.s ? value->value.v.s : u"";
    } else if (m_pDict->GetAttrTypeByInd(def) == 6) {
      AddListRow(def, e, key, value);
    } else {
      AddAttributeRow(def, key, value);
    }
  }
  if (labelKey.empty()) LabelOutsideTheObject(label, count, attrs, labelKey, labelText);
  // Both inserts go to position 0, so the later one ends up first: label, then category, then the
  // attributes in dictionary order.
  VXSetting row;
  row.kind = kSetString;
  if (!category.empty()) {
    row.key = kCategoryKey;
    row.value_text = VXString(u"@") + category;
    m_rows.insert(0, row);
  }
  if (!labelKey.empty()) {
    row.key = labelKey;
    row.value_text = labelText;
    m_rows.insert(0, row);
  }
  SetSettings(&m_rows);
  return 1;
}

// An object whose entry lists no label attribute (a kind of the map's own
// dictionary) still shows the name it has, or the name just typed, so that
// the save keeps it.
void VXEditPoiDlg::LabelOutsideTheObject(int label, uint16_t count, const VX_ATTRIBUTE* attrs, VXString& key,
                                         VXString& text) const {
  const VX_ATTRIBUTE* value = label < 0 ? nullptr : FindAttribute(count, attrs, static_cast<uint16_t>(label));
  const int def = value ? m_pDict->GetIndByAttrCode(static_cast<uint16_t>(label)) : -1;
  // No row is made when the name is missing, empty or not a text, leaving the object without a
  // label row.
  if (def < 0 || !HasKind(value, VX_ATTR_TEXT) || value->value.v.s == nullptr || *value->value.v.s == 0) return;
  key = KeyOf(m_pDict, def);
  text = value->value.v.s;
}

// The dictionary's type number selects the row, and the stored value is used only if its own kind
// agrees: type 2 expects raw float bits, type 3 a real. A missing or differing value shows as 0 or
// empty. A further type needs a case here and in AppendRowAttribute.
void VXEditPoiDlg::AddAttributeRow(int def, const VXString& key, const VX_ATTRIBUTE* value) {
  switch (m_pDict->GetAttrTypeByInd(def)) {
    case 1:
      m_rows.AddInt(key.c_str(), HasKind(value, VX_ATTR_INT) ? value->value.v.l : 0, true);
      break;
    case 2:
      m_rows.AddFloat(key.c_str(), HasKind(value, VX_ATTR_RAW4) ? RawToFloat(value->value.v.l) : 0.0, true);
      break;
    case 3:
      m_rows.AddFloat(key.c_str(), HasKind(value, VX_ATTR_REAL) ? value->value.v.d : 0.0, true);
      break;
    case 4:
      m_rows.AddString(key.c_str(), HasKind(value, VX_ATTR_TEXT) && value->value.v.s ? value->value.v.s : u"", true);
      break;
    default:
      break;
  }
}

// A value list's current values are a counted list: its first unit is the
// count.
void VXEditPoiDlg::AddListRow(int def, int entry, const VXString& key, const VX_ATTRIBUTE* value) {
  const vxchar* acronym = m_pDict->GetAcronByInd(def);
  if (acronym == nullptr || *acronym == 0) return;
  // From here on there must be no early return, because the item set has to be released at the
  // end.
  const int set = m_pDict->CrtListItemSet(acronym);
  if (set < 0) return;
  int values[kMaxListValues + 1];
  int n = m_pDict->GetListValuesByInd(entry, kMaxListValues, values);
  // Keeps the loop inside the buffer if more values are reported than were asked for.
  if (n > kMaxListValues) n = kMaxListValues;
  const vxchar* current = HasKind(value, VX_ATTR_COUNTED) ? value->value.v.s : nullptr;
  if (n > 0) {
    VXSetingsList& children = m_rows.AddCheckList(key.c_str(), true);
    for (int i = 0; i < n; ++i) {
      const vxchar* item = m_pDict->GetItemAcronByItenVal(set, values[i]);
      if (item == nullptr) continue;
      bool ticked = false;
      // A current list of 2, 5, 9 holds two values, so the items with values 5 and 9 are ticked.
      for (unsigned k = 1; current && k <= current[0]; ++k) ticked = ticked || current[k] == values[i];
      children.AddChild(item, ticked, u"");
      // Remembers the number behind the item's acronym, because the row itself keeps only the
      // acronym and AppendRowAttribute needs the number.
      m_valueMap[VXString(item)] = static_cast<uint16_t>(values[i]);
    }
  }
  m_pDict->RemoveListItemSet(set);
}

// Text and list values hold their pool position until every row is in:
// the pools move while they grow.
bool VXEditPoiDlg::AppendRowAttribute(const VXSetting& row, int def, uint16_t code) {
  VX_ATTRIBUTE a{};
  a.code = code;
  const int type = m_pDict->GetAttrTypeByInd(def);
  switch (row.kind) {
    case kSetString:
    case kSetLString:
      a.value.type = VX_ATTR_TEXT;
      // This is the text's offset in the pool for now; PointPoolValues replaces it with a pointer.
      a.value.v.l = static_cast<vxlong>(m_texts.size());
      m_texts.insert(m_texts.end(), row.value_text.c_str(), row.value_text.c_str() + row.value_text.size() + 1);
      break;
    case kSetCheckList: {
      if (type != 6) return false;
      vx_vector<vxchar> ticked;
      for (unsigned i = 0; i < row.children.size(); ++i) {
        const auto found = m_valueMap.find(row.children[i].key);
        if (row.children[i].checked && found != m_valueMap.end()) ticked.push_back(found->second);
      }
      // A list with nothing ticked adds no attribute at all, not an empty list.
      if (ticked.empty()) return false;
      a.value.type = VX_ATTR_COUNTED;
      // With four units already in the pool, ticks for 5 and 9 get offset 4 and append 2, 5, 9,
      // the counted form AddListRow reads.
      a.value.v.l = static_cast<vxlong>(m_lists.size());
      m_lists.push_back(static_cast<vxchar>(ticked.size()));
      m_lists.insert(m_lists.end(), ticked.begin(), ticked.end());
      break;
    }
    case kSetInt:
      a.value.type = VX_ATTR_INT;
      a.value.v.l = row.int_value;
      break;
    case kSetFloat:
      // Type 2 is narrowed to a float and kept as its bits, matching what AddAttributeRow expects;
      // other float rows keep the full double.
      if (type == 2) {
        a.value.type = VX_ATTR_RAW4;
        a.value.v.l = FloatToRaw(static_cast<float>(row.real_value));
      } else {
        a.value.type = VX_ATTR_REAL;
        a.value.v.d = row.real_value;
      }
      break;
    default:
      return false;
  }
  m_attrs.push_back(a);
  return true;
}

// Must follow the last append: a pool that grows later may move and leave these pointers dangling.
void VXEditPoiDlg::PointPoolValues() {
  for (VX_ATTRIBUTE& a : m_attrs) {
    if (a.value.type == VX_ATTR_TEXT) a.value.v.s = m_texts.data() + a.value.v.l;
    if (a.value.type == VX_ATTR_COUNTED) a.value.v.s = m_lists.data() + a.value.v.l;
  }
}

void VXEditPoiDlg::FillMemBySettings() {
  ClearPoi();
  if (m_pDict == nullptr) return;
  for (unsigned i = 0; i < m_rows.Size(); ++i) {
    const VXSetting& row = m_rows[i];
    // The category is no attribute; it travels as the record's object code instead.
    if (row.key == VXString(kCategoryKey)) continue;
    const int def = m_pDict->GetIndByAttrAcron(row.key.c_str());
    const uint16_t code = CodeOf(m_pDict, def);
    if (code != kNoCode) AppendRowAttribute(row, def, code);
  }
  PointPoolValues();
}

void VXEditPoiDlg::OnCmdEdit() {
  int index = -1;
  VXSetting* row = GetFocusedSetting(index);
  if (row == nullptr || row->key != VXString(kCategoryKey)) {
    COptionsDlg::OnCmdEdit();
    return;
  }
  // Tells the loop in ProcessEditPoiDlg to run the category dialog and then open this one again.
  m_bCategoryRequested = true;
  // If the category dialog then ends without a choice, the empty field lets a stored POI fall back
  // to its stored code in CurrentAttributes.
  m_strCategory.clear();
  // Keeps what has been typed so far in m_attrs, from which a new POI's rows are rebuilt on
  // return.
  FillMemBySettings();
  COptionsDlg::OnCmdClose();
}

void VXEditPoiDlg::OnCmdBack() {
  // With m_RuleByKeys set, Back saves just as Next does.
  if (m_RuleByKeys)
    OnCmdNext();
  else
    COptionsDlg::OnCmdBack();
}

// Gives the position in the array, not a code. An attribute with the label's code that is not a
// text does not count, and -1 means there is no name.
int VxLabelAttributePos(const VxDictionary* dict, unsigned count, const VX_ATTRIBUTE* attrs) {
  if (dict == nullptr || attrs == nullptr) return -1;
  const int label = dict->GetCodeAttrLabel();
  for (unsigned i = 0; i < count; ++i)
    if (attrs[i].code == label && attrs[i].value.type == VX_ATTR_TEXT) return static_cast<int>(i);
  return -1;
}

int VXEditPoiDlg::NameAttributeIndex() const {
  return VxLabelAttributePos(m_pDict, static_cast<unsigned>(m_attrs.size()), m_attrs.data());
}

bool VXEditPoiDlg::StoreInIndex() {
  double lat = 0, lon = 0;
  if (m_pPoint) {
    // The point is in radians and the index takes degrees: 0.5 becomes about 28.65. A position
    // read back by cookie is passed on unconverted.
    lat = m_pPoint->lat * kDegPerRad;
    lon = m_pPoint->lon * kDegPerRad;
  } else {
    const vxchar* name = nullptr;
    if (m_nPoiIndex == kNewPoi || !m_pSearch->GetItemByCookie(m_nPoiIndex, &name, &lat, &lon)) return false;
  }
  m_pSearch->StartEdit();
  const int64_t added = m_pSearch->AddNextPoi(lat, lon, m_nObjCode, static_cast<int>(m_attrs.size()), m_attrs.data(),
                                              NameAttributeIndex());
  // The old record goes only after the new one is accepted, so a refused add leaves the stored POI
  // in place.
  if (added >= 0 && m_nPoiIndex != kNewPoi) m_pSearch->RemovePoiByInd(m_nPoiIndex);
  // Called on the refused path too, so that an edit once started is also ended.
  const int rebuilt = m_pSearch->StopEdit();
  if (added < 0) return false;
  // The old cookie is of no use after the rebuild; the new one lets the same dialog replace this
  // record again.
  m_nPoiIndex = LastRecordCookie(m_pSearch);
  // The text file is written only after a successful rebuild. A failure here is reported to the
  // user, yet the result stays true because the index did accept the POI.
  if (!rebuilt || !SavePoi(m_pSearch)) Tell(u"@ERR_poi_not_saved");
  return true;
}

// A POI without a point stays where it was stored; a new one without a
// point, or one the index refuses, is not stored: the dialog ends as Back.
void VXEditPoiDlg::OnCmdNext() {
  if (m_pSearch == nullptr) return;
  m_nObjCode = CodeOfCategoryRow();
  FillMemBySettings();
  // Checked before StoreInIndex so that a new POI without a place ends quietly, without the
  // message for a refused one.
  if (m_pPoint == nullptr && m_nPoiIndex == kNewPoi) {
    m_resultText = kBack;
    COptionsDlg::OnCmdClose();
    return;
  }
  if (!StoreInIndex()) {
    Tell(u"@ERR_poi_not_added");
    m_resultText = kBack;
    COptionsDlg::OnCmdClose();
    return;
  }
  m_bSaved = true;
  m_resultValue = 1;
  COptionsDlg::OnCmdNext();
}

// Running out of memory is a failed save like any other: the old file stays.
bool VXEditPoiDlg::SavePoi(VxSearch* search) {
  CVxCommand* commands = GetCommandProcessor();
  VxMapCatalog* catalog = commands ? commands->GetVxMapCatalog() : nullptr;
  if (!search || !catalog) return false;
  // The lambda returns 1 only when path, file and writing all succeed, and running out of memory
  // also ends as something other than 1.
  return VxFailOnNoMemory("save the user's POI", [&] {
    vxchar path[kPathMax];
    if (!catalog->FormPathByMapProp(1, search->Property(), path)) return 0;
    VxStreamBinFile out;
    if (!out.SetSourceName(path, false)) return 0;
    return search->StoreToTextFile(&out, catalog->GetResources()) == 1 ? 1 : 0;
  }) == 1;
}

uint32_t ProcessEditPoiDlg(void* parent, VxSearch* search, jFL* point, uint32_t poiIndex, bool editAtOnce) {
  if (search == nullptr) return 0;
  VXEditPoiDlg edit(VXString(u"EditPOIDlg"), parent);
  edit.m_pPoint = point;
  edit.m_bEditAtOnce = editAtOnce;
  // One category dialog serves all rounds; its OnInitDialog drops the previous choice each time.
  VXPOICatDlg categories(VXString(u"EditPOI_catDlg"), parent, false);
  edit.m_pSearch = search;
  if (poiIndex != VXEditPoiDlg::kNewPoi) edit.m_nPoiIndex = poiIndex;
  categories.m_pSearch = search;
  // The index is already open, so the dialog needs no map file and leaves out its own loading.
  categories.m_bSearchLoaded = true;
  // Each round with a category request runs the category dialog and then the editor again. The
  // editor's OnInitDialog clears the request, so the loop ends once it closes without a new one.
  for (edit.DoModal(); edit.m_bCategoryRequested; edit.DoModal()) {
    // Lists unused categories as well, since the user's index may hold no POI yet. It also leaves
    // out the all row, so "ALLOBJ" cannot come back as a category.
    categories.m_bAllCategories = true;
    categories.DoModal();
    // Only the acronym is taken over; the editor looks it up in its own dictionary, so the two
    // dialogs need not share positions.
    if (categories.IsOk() && !categories.GetResult().acronym.empty())
      edit.m_strCategory = categories.GetResult().acronym;
  }
  return edit.GetResultText() == VXString(u"menu_back") ? 1 : 0;
}

void VxRegisterPoiEditDialog() {
  VxDialogRunTable().editPoiDlg = [](void* parent, VxSearch* search, jFL point) {
    // The point is the lambda's own copy, and its address stays valid because the dialogs run to
    // their end inside this call.
    return static_cast<int>(ProcessEditPoiDlg(parent, search, &point, VXEditPoiDlg::kNewPoi, false));
  };
}
