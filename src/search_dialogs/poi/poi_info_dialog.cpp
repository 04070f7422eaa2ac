// The POI information dialog: the attribute texts gathered into their
// slots by the dictionary's acronyms, the rows built from them, the phone
// call and the web page of the tapped row, and the run function.
#include "search_dialogs/poi/poi_info_dialog.h"

#include <cstring>

#include "controller/search_data/search_utils.h"
#include "gui/language/lang_manager.h"
#include "platform/command_interface.h"
#include "resources/object_dictionary.h"
#include "resources/resource_catalog.h"
#include "search/search_index.h"

namespace {

// Turns the degrees read from the index into the radians passed to the coordinate formatters; 180
// becomes pi.
constexpr double kRadPerDeg = 0.017453292519943295;
constexpr unsigned kListTextSize = 256;
// Must equal the ", " that AddSubAddrStr inserts followed by kFaxHead, because OnCmdPhoneCall
// finds the fax part of a joined phone row by this text.
const vxchar kFaxTail[] = u", fax: ";
const vxchar kFaxHead[] = u"fax: ";

// The attribute slots in the order of their acronyms.
enum Slot { kLabel, kFullName, kPoiType, kTerritory, kRegion, kTown, kDistrict, kStreet, kNumber, kPhones, kFax,
            // kSlots stands last so that it is the number of slots; it sizes both kAcronyms and
            // Texts::slot. A new slot goes before it, with its acronym at the same position below.
            kWeb, kEmail, kOpenTime, kInform, kSlots };
const vxchar* const kAcronyms[kSlots] = {u"LABELS", u"FULNAM", u"POITYP", u"TERNAM", u"REGNAM",
                                        u"TWNNAM", u"DSTNAM", u"STRNAM", u"NUMBER", u"PHONES",
                                        u"FAXNUM", u"WEBPGE", u"EMAILS", u"OPTIME", u"INFORM"};

// Gives -1 for an acronym outside the table, and ReadAttributes then skips that attribute.
int SlotOf(const vxchar* acronym) {
  for (int i = 0; i < kSlots; ++i)
    if (VXString(acronym) == VXString(kAcronyms[i])) return i;
  return -1;
}

bool StartsWithNoCase(const VXString& text, const vxchar* prefix) {
  const int n = int(std::char_traits<vxchar>::length(prefix));
  return int(text.size()) >= n && text.Left(n).CompareNoCase(prefix) == 0;
}

// Needs a non-null search, which InitBySettings has checked. A missing topic, controller, resource
// set or dictionary gives null.
VxDictionary* DictionaryOf(VxSearch* search) {
  const vxchar* topic = search->GetTopicName();
  CVxCommand* controller = GetCommandProcessor();
  VxResources* resources = controller ? controller->GetVxResources() : nullptr;
  VxDictionary* dict = nullptr;
  if (!topic || !resources || !resources->GetDictionary(topic, &dict)) return nullptr;
  return dict;
}

}  // namespace

// Gathered by InitBySettings for one pass of row building. An empty string means the POI has no
// such text, and the row builders leave its row out.
struct VXPoiInfoDlg::Texts {
  VXString slot[kSlots];
  VXString objectName, objectAcronym, coords;
};

VXPoiInfoDlg::VXPoiInfoDlg(const VXString& layout, void* parent) : COptionsDlg(parent, layout.c_str(), false) {}

VXPoiInfoDlg::~VXPoiInfoDlg() = default;

// The rows are built before the base class initialises; without an index or dictionary the base is
// not called at all.
int VXPoiInfoDlg::OnInitDialog() {
  if (!InitBySettings()) return 0;
  return COptionsDlg::OnInitDialog();
}

// For the phone and web rows the key carries the text OnCmdEdit acts on, while the value is the
// tag it tests to choose the action.
void VXPoiInfoDlg::AddRow(const VXString& key, const vxchar* value, const vxchar* style) {
  m_rows.AddAction(key.c_str(), value, true, style, nullptr);
}

void VXPoiInfoDlg::FinishRows() {
  AddRow(VXString(), u"", u"ListHeader");
  SetSettings(&m_rows);
}

// m_pSearch and m_nPoiNdx must be set beforehand. Clearing the rows first keeps a second call from
// doubling them. A POI whose position or attributes cannot be read still gives 1, with fewer rows.
int VXPoiInfoDlg::InitBySettings() {
  if (!m_pSearch) return 0;
  m_rows.clear();
  m_pDict = DictionaryOf(m_pSearch);
  if (!m_pDict) return 0;
  Texts t;
  const vxchar* name = nullptr;
  double lat = 0, lon = 0;
  if (m_pSearch->GetItemByCookie(m_nPoiNdx, &name, &lat, &lon)) {
    // An empty name would leave the title blank: it gets the stand-in too.
    GetLangManager()->AddString(u"SearchPOI_info_title", name && *name ? name : u"@POI");
    // Filled just when the position was read, so an empty text later means no coordinates section.
    // A latitude of 55.5 degrees goes to the formatter as about 0.9687.
    t.coords = VXSearchUtils::GetLatStr(lat * kRadPerDeg) + u" : " + VXSearchUtils::GetLonStr(lon * kRadPerDeg);
  }
  ReadAttributes(t);
  AddNameRows(t);
  AddContactRows(t);
  if (!t.coords.empty()) {
    AddRow(VXString(u"coords"), u"", u"ListHeader");
    AddRow(t.coords, u"", u"ListInfo");
  }
  AddInfoRows(t);
  FinishRows();
  return 1;
}

// Later attributes of one slot replace earlier ones.
void VXPoiInfoDlg::ReadAttributes(Texts& t) {
  uint16_t code = 0, count = 0;
  VX_ATTRIBUTE* attrs = nullptr;
  if (!m_pSearch->GetPoiInfoByIndex(m_nPoiNdx, &code, &count, &attrs)) return;
  // A code unknown to the dictionary leaves both object texts empty, and the header falls back to
  // the label or the full name.
  const int object = m_pDict->GetIndByObjCode(code);
  if (object >= 0) {
    t.objectName = m_pDict->GetNameByInd(object);
    t.objectAcronym = m_pDict->GetAcronByInd(object);
  }
  for (uint16_t i = 0; attrs && i < count; ++i) {
    const int entry = m_pDict->GetIndByAttrCode(attrs[i].code);
    const vxchar* acronym = entry >= 0 ? m_pDict->GetAcronByInd(entry) : nullptr;
    const int slot = acronym ? SlotOf(acronym) : -1;
    // GetAttrStringVal clears the slot before writing, so a later attribute without a readable
    // value also blanks an earlier text.
    if (slot >= 0) GetAttrStringVal(&attrs[i], t.slot[slot], acronym);
  }
}

void VXPoiInfoDlg::AddNameRows(const Texts& t) {
  const VXString& label = t.slot[kLabel];
  const VXString& full = t.slot[kFullName];
  // The header is the label, else the object's name, else the full name.
  const VXString& header = !label.empty() ? label : !t.objectName.empty() ? t.objectName : full;
  if (!header.empty()) AddRow(header, header.c_str(), u"ListHeader");
  // Keeps the full name from appearing twice: label "Cafe" with full name "CAFE" gives no second
  // row, and neither does a full name that already became the header.
  const bool fullRow = !full.empty() && (label.empty() ? !t.objectName.empty() : full.CompareNoCase(label.c_str()) != 0);
  if (fullRow) AddRow(full, full.c_str(), u"ListInfo");
  if (!t.objectAcronym.empty()) AddRow(t.objectAcronym, t.objectAcronym.c_str(), u"ListInfo");
  if (!t.slot[kPoiType].empty()) AddRow(t.slot[kPoiType], t.slot[kPoiType].c_str(), u"ListInfo");
}

// Empty parts drop out of the joined address: no territory, region "R", town "T" and no district
// give "R, T".
void VXPoiInfoDlg::AddContactRows(const Texts& t) {
  VXString address = t.slot[kTerritory];
  for (int part : {kRegion, kTown, kDistrict}) AddSubAddrStr(address, t.slot[part]);
  VXString street = t.slot[kStreet];
  // The house number is added just behind a street; without one it is not shown.
  if (!street.empty()) AddSubAddrStr(street, t.slot[kNumber]);
  VXString phones = t.slot[kPhones];
  // Phones "123" and fax "456" become "123, fax: 456"; a fax alone becomes "fax: 456".
  // OnCmdPhoneCall takes both forms apart again.
  if (!t.slot[kFax].empty()) AddSubAddrStr(phones, kFaxHead + t.slot[kFax]);
  const VXString& web = t.slot[kWeb];
  const VXString& email = t.slot[kEmail];
  // Leaves before the header is added, so no "contacts" header stands without rows under it.
  if (address.empty() && street.empty() && phones.empty() && web.empty() && email.empty()) return;
  AddRow(VXString(u"contacts"), u"contacts", u"ListHeader");
  if (!address.empty()) AddRow(address, u"", u"ListInfo");
  if (!street.empty()) AddRow(street, u"", u"ListInfo");
  // This tag and the web row's tag below are compared in OnCmdEdit; change them in both places
  // together.
  if (!phones.empty()) AddRow(phones, u"PHONES_img", u"ListInfo");
  if (!web.empty()) AddRow(web, u"WEBPGE_img", u"ListInfo");
  if (!email.empty()) AddRow(email, u"", u"ListInfo");
}

void VXPoiInfoDlg::AddInfoRows(const Texts& t) {
  const VXString& times = t.slot[kOpenTime];
  const VXString& inform = t.slot[kInform];
  if (times.empty() && inform.empty()) return;
  AddRow(VXString(u"inform"), u"inform", u"ListHeader");
  if (!times.empty()) AddRow(times, u"", u"ListInfo");
  if (!inform.empty()) AddRow(inform, u"", u"ListInfoBig");
}

// The output is cleared first, so a null attribute, a null text or an unhandled type gives an
// empty string.
void VXPoiInfoDlg::GetAttrStringVal(const VX_ATTRIBUTE* attr, VXString& out, const vxchar* acronym) {
  out.clear();
  if (!attr) return;
  switch (attr->value.type) {
    // Narrowing to 32 signed bits makes a stored 0xFFFFFFFF print as -1.
    case VX_ATTR_INT: out.Format(u"%d", int(int32_t(attr->value.v.l))); break;
    case VX_ATTR_RAW4: {
      // The low 32 bits are a float's bit pattern, copied rather than converted: 0x3F800000 prints
      // as 1.000000, not as a large integer.
      const uint32_t bits = uint32_t(attr->value.v.l);
      float f;
      std::memcpy(&f, &bits, sizeof f);
      out.Format(u"%f", double(f));
      break;
    }
    case VX_ATTR_REAL: out.Format(u"%f", attr->value.v.d); break;
    case VX_ATTR_TEXT:
      if (attr->value.v.s) out = attr->value.v.s;
      break;
    case VX_ATTR_COUNTED: AddListText(attr, out, acronym); break;
    default: break;
  }
}

// Each value's list item names a language text; values without an item
// add nothing, not even a separator.
void VXPoiInfoDlg::AddListText(const VX_ATTRIBUTE* attr, VXString& out, const vxchar* acronym) {
  // The first element is the number of values and the values follow it: {2, 5, 7} holds 5 and 7.
  // This is why the loop starts at 1 and includes list[0].
  const vxchar* list = attr->value.v.s;
  if (!acronym || !list || list[0] == 0 || !m_pDict) return;
  // The set created here is removed after the loop, so an early return added in between would have
  // to remove it too.
  const int set = m_pDict->CrtListItemSet(acronym);
  if (set == -1) return;
  for (unsigned i = 1; i <= list[0]; ++i) {
    const vxchar* item = m_pDict->GetItemAcronByItenVal(set, list[i]);
    if (!item) continue;
    // Zeroed for each value, so one item's text cannot carry over into the next.
    vxchar text[kListTextSize] = {0};
    GetLangManager()->GetString(text, kListTextSize, (u"@" + VXString(item)).c_str());
    if (out.empty()) out = text;
    else out += u", " + VXString(text);
  }
  m_pDict->RemoveListItemSet(set);
}

void VXPoiInfoDlg::AddSubAddrStr(VXString& text, const VXString& part) {
  if (text.empty()) text = part;
  else if (!part.empty()) text += u", " + part;
}

// The row's value selects the action and its key supplies the number or address. Headers and plain
// rows carry neither tag and do nothing.
void VXPoiInfoDlg::OnCmdEdit() {
  int index = -1;
  const VXSetting* row = GetFocusedSetting(index);
  if (!row || row->kind != kSetAction) return;
  if (row->value_text == VXString(u"PHONES_img")) OnCmdPhoneCall(row->key.c_str());
  else if (row->value_text == VXString(u"WEBPGE_img")) OnCmdWWW(row->key.c_str());
}

void VXPoiInfoDlg::OnCmdPhoneCall(const vxchar* phones) {
  CVxCommand* controller = GetCommandProcessor();
  if (!phones || !controller) return;
  VXString number(phones);
  // "123, fax: 456" dials "123". With a fax alone there is no tail to cut, so the head is removed
  // instead and "fax: 456" dials "456".
  const int tail = number.Find(kFaxTail);
  if (tail >= 0) number = number.Left(tail);
  else if (StartsWithNoCase(number, kFaxHead)) number = number.Mid(int(std::char_traits<vxchar>::length(kFaxHead)));
  controller->PhoneCall(number.c_str());
}

void VXPoiInfoDlg::OnCmdWWW(const vxchar* address) {
  CVxCommand* controller = GetCommandProcessor();
  if (!address || !controller) return;
  VXString page(address);
  int blanks = 0;
  while (blanks < int(page.size()) && page[blanks] == u' ') ++blanks;
  // Blanks go before the scheme test; a leading blank would hide an existing scheme and a second
  // one would be put in front.
  page = page.Mid(blanks);
  if (!StartsWithNoCase(page, u"http://") && !StartsWithNoCase(page, u"https://")) page = u"http://" + page;
  controller->ShowWWW(page.c_str());
}

VXPoiInfoCall& VxLastPoiInfoCall() {
  // One record shared by all callers, created on first use; the returned reference shows later
  // requests as well.
  static VXPoiInfoCall call;
  return call;
}

int ProcessPoiInfoDlg(unsigned int poiIndex, VxSearch* search, void* parent, const vxchar* layout) {
  // The request is recorded before the dialog runs, so it counts even when the dialog fails to
  // open.
  VXPoiInfoCall& call = VxLastPoiInfoCall();
  call.poiIndex = poiIndex;
  call.search = search;
  call.parent = parent;
  call.layout = layout ? layout : u"";
  ++call.calls;
  VXPoiInfoDlg dialog(call.layout, parent);
  // Both members must be set before DoModal, because InitBySettings reads them.
  dialog.m_pSearch = search;
  dialog.m_nPoiNdx = poiIndex;
  dialog.DoModal();
  return dialog.GetResultText() == VXString(u"menu_back") ? 1 : 0;
}
