// VXBookmarksSearchDlg: the bookmark list on the POI result page over the
// given index, the chosen bookmark's texts and detail lines, the commands
// and the "more" page, the usage counter, and the entry functions.
#include "search_dialogs/points/bookmarks_search_dialog.h"

#include <cmath>
#include <deque>
#include <iterator>

#include "controller/search_data/search_utils.h"
#include "foundation/memory/memory_boundary.h"
#include "gui/language/lang_manager.h"
#include "mapdata/catalog/map_catalog.h"
#include "platform/command_interface.h"
#include "resources/object_attribute.h"
#include "resources/object_dictionary.h"
#include "resources/resource_catalog.h"
#include "search/search_index.h"
#include "search_dialogs/actions/action_pages.h"
#include "search_dialogs/poi/poi_edit_dialog.h"
#include "search_dialogs/poi/poi_info_dialog.h"
#include "search_dialogs/poi/poi_pages.h"

namespace {

constexpr double kRadPerDeg = 0.017453292519943295;
constexpr double kDegPerRad = 57.29577951308232;
constexpr unsigned kOpeningScale = 30000;
// Marks "no record". Stored in the signed m_data.nPoiInd it becomes -1, so comparisons have to
// cast it the same way. A plain test for a negative index would not do, because FindRecord returns
// cookies with the top bit set, and those are negative as int32_t too.
constexpr uint32_t kNone = 0xFFFFFFFFu;
constexpr uint16_t kNoCode = 0xFFFF;
constexpr uint32_t kListKind = 0x11;
constexpr uint32_t kActionKind = 1, kInfoKind = 3;
const vxchar kActionsLayout[] = u"ActionsBookmarksDlg";

// The eleven texts the layout shows of the chosen bookmark.
const vxchar* const kTextIds[] = {
    u"search_bookmarks_cat_val",   u"search_bookmarks_val",       u"search_bookmarks_info_txt",
    u"search_bookmarks_attr1_img", u"search_bookmarks_attr1_val", u"search_bookmarks_attr2_img",
    u"search_bookmarks_attr2_val", u"search_bookmarks_attr3_img", u"search_bookmarks_attr3_val",
    u"search_bookmarks_attr4_img", u"search_bookmarks_attr4_val"};

// The index's topic name is the key to its dictionary among the resources. A missing index, topic,
// resource set or dictionary gives null; RunCurPOISearch then leaves the detail lines empty and
// AddCounted refuses the count.
VxDictionary* DictionaryOf(VxSearch* index) {
  const vxchar* topic = index ? index->GetTopicName() : nullptr;
  VxResources* resources = GetCommandProcessor()->GetVxResources();
  VxDictionary* dict = nullptr;
  if (topic == nullptr || resources == nullptr || !resources->GetDictionary(topic, &dict)) return nullptr;
  return dict;
}

// A record's attributes copied with their texts and lists, so that they
// outlive the index's own buffers while it is edited.
struct CopiedRecord {
  vx_vector<VX_ATTRIBUTE> attrs;
  // A deque keeps its elements in place when it grows at the end, so the pointers that Add puts
  // into attrs stay valid. In a vector, growth could move the strings and lists and leave earlier
  // attributes pointing at freed memory. For the same reason a filled record should not be copied:
  // the copy's attrs would still point into the source.
  std::deque<VXString> texts;
  std::deque<vx_vector<vxchar>> lists;

  void Add(VX_ATTRIBUTE a) {
    if (a.value.type == VX_ATTR_TEXT) {
      // A null text becomes an empty one, so no text attribute in the copy carries a null pointer.
      texts.emplace_back(a.value.v.s ? a.value.v.s : u"");
      a.value.v.s = texts.back().c_str();
    } else if (a.value.type == VX_ATTR_COUNTED && a.value.v.p) {
      // A counted list holds its length in the first element, which is not included in that
      // length. A list that starts with 3 is therefore copied as 4 elements, and the length
      // travels with the data.
      const vxchar* list = static_cast<const vxchar*>(a.value.v.p);
      lists.emplace_back(list, list + list[0] + 1);
      a.value.v.p = lists.back().data();
    }
    attrs.push_back(a);
  }
};

uint32_t Low32(const VX_ATTRIBUTE& a) { return uint32_t(a.value.v.l); }

// The record's attributes, every one kept, with the first "OBJUSG" count
// raised by one or a count of 1 added; the new count.
uint32_t CountedCopy(const VX_ATTRIBUTE* attrs, uint16_t count, uint16_t usageCode, CopiedRecord& record) {
  uint32_t usage = 0;
  bool counted = false;
  for (uint16_t i = 0; i < count; ++i) {
    VX_ATTRIBUTE a = attrs[i];
    // Entry 0 is the record's name and is passed over even if its code matched. The flag limits
    // the raise to the first count; a second one with the same code is copied as it is. An
    // "OBJUSG" that is not an integer does not match either, and a fresh count is then appended
    // after the loop.
    if (i > 0 && a.code == usageCode && a.value.type == VX_ATTR_INT && !counted) {
      usage = Low32(a) + 1;
      a.value.v.l = vxlong(usage);
      counted = true;
    }
    record.Add(a);
  }
  // With a name, a phone and a count of 4, the copy has the same three attributes and the result
  // is 5. With a name and a phone alone, the copy gains a third attribute holding 1 and the result
  // is 1.
  if (!counted) {
    usage = 1;
    record.Add(VX_ATTRIBUTE{usageCode, {VX_ATTR_INT, {1}}});
  }
  return usage;
}

}  // namespace

VXBookmarksSearchDlg::VXBookmarksSearchDlg(void* parent) : VXPointSearchDlg(parent, u"SearchBookmarksPage") {
  const struct {
    const vxchar* name;
    void (VXBookmarksSearchDlg::*handler)();
  } kCommands[] = {
      {u"SetStart", &VXBookmarksSearchDlg::OnCmdSetStart},
      {u"Start", &VXBookmarksSearchDlg::OnCmdSetStart},
      {u"SetFinish", &VXBookmarksSearchDlg::OnCmdSetFinish},
      {u"Finish", &VXBookmarksSearchDlg::OnCmdSetFinish},
      {u"SetPoint", &VXBookmarksSearchDlg::OnCmdSetPoint},
      {u"Point", &VXBookmarksSearchDlg::OnCmdSetPoint},
      {u"AddToBookmark", &VXBookmarksSearchDlg::OnCmdToBookmark},
      {u"2bookmarks", &VXBookmarksSearchDlg::OnCmdToBookmark},
      {u"Show", &VXBookmarksSearchDlg::OnCmdShow},
      {u"Edit", &VXBookmarksSearchDlg::OnCmdEdit},
      {u"Delete", &VXBookmarksSearchDlg::OnCmdDelete},
  };
  for (const auto& c : kCommands) {
    // The member pointer is copied into the lambda because kCommands is a local table that is gone
    // by the time a command runs.
    auto handler = c.handler;
    RegisterHandler(c.name, [this, handler] { (this->*handler)(); });
  }
}

VXBookmarksSearchDlg::~VXBookmarksSearchDlg() = default;

// To be called before the dialog is run, because OnInitDialog opens the list at once and gives up
// without an index. The index is borrowed: the dialog does not delete it, so it must outlive the
// dialog. The property is passed on later as the list page's nPoiRes.
void VXBookmarksSearchDlg::SetVxSearch(VxSearch* index, VX_MAP_PROPERTY property) {
  m_pSearch = index;
  m_data.resName = int32_t(property);
}

// The bookmark list runs modally inside the initialisation, so the dialog's own texts and map are
// filled only after a choice. A false result from RunCurPOISearch ends the opening with 0, and
// that includes a row action whose finish has already been set.
int VXBookmarksSearchDlg::OnInitDialog() {
  const int result = VXMenuChartCtrl::OnInitDialog();
  if (!result) return result;
  GEO_POINT centre{0, 0};
  GetCommandProcessor()->GetScreenCenterGeoPoint(centre);
  // The screen centre comes in degrees, while m_data.point is kept in radians: 45 degrees becomes
  // about 0.7854. The point is set before the list runs, since RunCurPOISearch hands it to the
  // page.
  m_data.point = jFL{centre.lat * kRadPerDeg, centre.lon * kRadPerDeg};
  m_data.scale = int32_t(kOpeningScale);
  if (!RunCurPOISearch()) {
    // This names the base class's OnClose, so the override below is bypassed and m_data is not
    // handed to the controller on this path.
    VXMenuChartCtrl::OnClose();
    return 0;
  }
  ProcessSearchData();
  MoveChartByNewData();
  return result;
}

bool VXBookmarksSearchDlg::RunCurPOISearch() {
  if (m_pSearch == nullptr) return false;
  VXPoiPage page(VXString(u"SearchBookmarks_bookmarksDlg"), GetHwnd(), u"POI");
  page.Keyboard().SetPoiSearch(m_pSearch);
  page.SetGivenIndex(true);
  page.SetRowTemplate(VXString(u"SearchListElement_action"));
  VXPropertyPageData in;
  in.nKind = kListKind;
  in.point = m_data.point;
  in.nw = m_data.nw;
  in.se = m_data.se;
  in.nPoiRes = m_data.resName;
  in.nItemNdx = -1;
  page.SetData(&in);
  page.DoModal();
  const int result = page.GetPageResult();
  // The result belongs to the page, which is a local object, so what is needed is copied into
  // m_data before this method returns.
  const VXPropertyPageData* out = page.GetData();
  page.Keyboard().SetPoiSearch(nullptr);
  // Back is recorded for the entry function, and the method then returns before m_data is touched.
  // The bookmark chosen earlier therefore stays current.
  if (result == VXPropertyPage::kBack) m_resultCommand = u"menu_back";
  if (result != VXPropertyPage::kNext && result != VXPropertyPage::kDone && result != VXPropertyPage::kAction)
    return false;
  // A page that ends normally but without a name counts as no choice. The title and the index are
  // dropped, and kLeftEmpty is set; as it is neither 0 nor kChosen, ProcessSearchData then places
  // the marker but leaves the texts and buttons alone.
  if (out == nullptr || out->Text0.empty()) {
    m_data.PoiTitle.clear();
    m_data.nPoiInd = int32_t(kNone);
    m_data.res = kLeftEmpty;
    return false;
  }
  m_data.PoiTitle = out->Text0;
  if (!out->Text1.empty()) m_data.CatTitle = out->Text1;
  m_data.nPoiInd = out->nItemNdx;
  m_data.point = out->point;
  m_data.nw = out->nw;
  m_data.se = out->se;
  m_data.scale = int32_t(ViewScale(VX_SCALE_BUILD, kOpeningScale));
  m_data.res = kChosen;
  // FillDetailLines writes to the first empty line, so values left from the previous bookmark
  // would keep their places and crowd out the new ones.
  for (VXString* text : {&m_data.Attr1Val, &m_data.Attr1Img, &m_data.Attr2Val, &m_data.Attr2Img, &m_data.Attr3Val,
                         &m_data.Attr3Img})
    text->clear();
  VxDictionary* dict = DictionaryOf(m_pSearch);
  if (dict == nullptr) return true;
  FillDetailLines(dict);
  if (result != VXPropertyPage::kAction) return true;
  // The row's own action sets the finish and closes the dialog through Invoke. The false that
  // follows tells OnInitDialog and RunMorePage that there is no bookmark to show.
  Invoke(u"search_action_finish");
  return false;
}

// Works in two passes: the attributes are first collected by acronym, whatever their order in the
// record, and then placed in a fixed order. A record with PHONES "555", NUMBER "7" and STRNAM
// "Main" gives "Main, 7" and then "555", with the third line empty. Without a street the number is
// not shown and the phone moves up to the first line.
void VXBookmarksSearchDlg::FillDetailLines(VxDictionary* dict) {
  uint16_t code = 0, count = 0;
  VX_ATTRIBUTE* attrs = nullptr;
  if (!m_pSearch->GetPoiInfoByIndex(uint32_t(m_data.nPoiInd), &code, &count, &attrs) || attrs == nullptr) return;
  VXString street, number, phone, web;
  for (uint16_t i = 0; i < count; ++i) {
    const int at = dict->GetIndByAttrCode(attrs[i].code);
    // A negative position means that the dictionary does not know the code. Such attributes are
    // skipped, as are those that hold no text, before the acronym or the text pointer is used.
    if (at < 0 || attrs[i].value.type != VX_ATTR_TEXT || attrs[i].value.v.s == nullptr) continue;
    const VXString acronym = dict->GetAcronByInd(at) ? dict->GetAcronByInd(at) : u"";
    VXString* slot = acronym == u"STRNAM" ? &street : acronym == u"NUMBER" ? &number
                   : acronym == u"PHONES" ? &phone : acronym == u"WEBPGE" ? &web : nullptr;
    // The first non-empty value of a kind wins; a second phone, for example, is ignored.
    if (slot && slot->empty()) *slot = attrs[i].value.v.s;
  }
  std::pair<VXString*, VXString*> lines[] = {{&m_data.Attr1Val, &m_data.Attr1Img},
                                             {&m_data.Attr2Val, &m_data.Attr2Img},
                                             {&m_data.Attr3Val, &m_data.Attr3Img}};
  auto place = [&](const VXString& value, const vxchar* image) {
    for (auto& line : lines) {
      if (!line.first->empty()) continue;
      *line.first = value;
      *line.second = image;
      return;
    }
  };
  if (!street.empty()) place(number.empty() ? street : street + u", " + number, u"@poi_address");
  if (!phone.empty()) place(phone, u"@PHONES_img");
  if (!web.empty()) place(web, u"@WEBPGE_img");
}

void VXBookmarksSearchDlg::ProcessSearchData() {
  ClearFocus();
  CLangManager* lm = GetLangManager();
  VXUIContext* context = GetLayoutManager();
  // There are three cases. With 0 nothing has been picked, so the marker goes and the texts are
  // emptied. With kChosen the page is filled and its buttons enabled. With another value, such as
  // kLeftEmpty, just the marker is set.
  if (m_data.res != 0) {
    SetMarker(&m_data.point, false);
    if (m_data.res == kChosen) {
      // This table runs parallel to kTextIds, so the two must keep the same order and length. The
      // null in third place stands for the info line, which gets a fixed language string instead
      // of a value from m_data.
      const VXString* values[] = {&m_data.CatTitle, &m_data.PoiTitle, nullptr, &m_data.Attr1Img, &m_data.Attr1Val,
                                  &m_data.Attr2Img, &m_data.Attr2Val, &m_data.Attr3Img, &m_data.Attr3Val,
                                  &m_data.Attr4Img, &m_data.Attr4Val};
      for (size_t i = 0; i < std::size(kTextIds); ++i)
        lm->AddString(kTextIds[i], values[i] ? values[i]->c_str() : u"@search_poi_show_info_txt");
      if (context) {
        for (const vxchar* command : {u"search_bookmarks_cat", u"search_bookmarks", u"search_bookmarks_info"})
          context->EnableByInvoke(command, true);
      }
      ActivateActionButtons(true);
      VXSearchUtils::ShowPoiOnChart(m_pSearch, &m_data, GetCommandProcessor()->GetVxMapCatalog());
    }
  } else {
    SetMarker(nullptr, false);
    for (const vxchar* id : kTextIds) lm->AddString(id, u"");
    if (context) {
      context->EnableByInvoke(u"search_bookmarks", false);
      context->EnableByInvoke(u"search_bookmarks_info", false);
    }
    ActivateActionButtons(false);
  }
  InitTexts();
}

void VXBookmarksSearchDlg::MoveChartByNewData() {
  OnPaint();
  SetScaleAndPosition(unsigned(m_data.scale), m_data.point, false);
}

int VXBookmarksSearchDlg::OnClose() {
  CVxCommand* controller = GetCommandProcessor();
  controller->SetBookmarksSearchData(&m_data);
  controller->SetSettingsChanged(true);
  return VXMenuChartCtrl::OnClose();
}

int VXBookmarksSearchDlg::Invoke(const vxchar* command) {
  // A null command becomes an empty name that matches none of the cases, and the original pointer
  // goes on to InvokeBase. Names are compared without regard to case.
  const VXString name(command ? command : u"");
  if (name.CompareNoCase(u"search_bookmarks") == 0) {
    // The result is not needed here, because the page is redrawn from m_data in either case. After
    // Back that is still the earlier bookmark.
    RunCurPOISearch();
    ProcessSearchData();
    MoveChartByNewData();
    return 1;
  }
  if (name.CompareNoCase(u"search_bookmarks_info") == 0) {
    // A nonzero result keeps this dialog open and reports 0; a zero result closes it.
    if (ProcessPoiInfoDlg(unsigned(m_data.nPoiInd), m_pSearch, GetHwnd(), u"SearchPOI_infoDlg")) return 0;
    OnCancel();
    return 1;
  }
  if (name.CompareNoCase(u"search_action_finish") == 0) {
    ProcessFinish();
    OnCancel();
    return 1;
  }
  if (name.CompareNoCase(u"search_action_more") == 0) return RunMorePage();
  if (name.CompareNoCase(u"closedlg") == 0) {
    // The question is put only while a bookmark is chosen. Whatever the answer, the dialog closes;
    // a yes sets the finish first.
    if (m_data.res == kChosen && AskFinish()) ProcessFinish();
    OnCancel();
    return 1;
  }
  return InvokeBase(command);
}

void VXBookmarksSearchDlg::FillPageData(VXPropertyPageDataAction& data, uint32_t kind) const {
  FillAction(data, kind, m_data.PoiTitle, m_data.CatTitle, m_data.point);
  data.nw = m_data.nw;
  data.se = m_data.se;
  data.nPoiNdx = m_data.nPoiInd;
  // The flag tells the action page that nPoiNdx names a real record, so it is left off while the
  // index is the "no record" mark.
  if (m_data.nPoiInd != int32_t(kNone)) data.nFlags |= VXPropertyPageDataAction::kPoiOfIndex;
}

int VXBookmarksSearchDlg::RunMorePage() {
  VXActionInfoPage page(VXString(kActionsLayout), GetHwnd());
  VXPropertyPageDataAction data;
  FillPageData(data, kInfoKind);
  page.SetData(&data);
  page.Keyboard().SetPoiSearch(m_pSearch);
  const int result = RunOverDialog(page);
  page.Keyboard().SetPoiSearch(nullptr);
  // Any other ending, Back among them, returns to this dialog with the bookmark and its counter
  // unchanged.
  if (result != VXPropertyPage::kNext && result != VXPropertyPage::kDone) return RestoreAfterPage();
  if (page.EditRequested()) ProcessEditPoiDlg(GetHwnd(), m_pSearch, &m_data.point, uint32_t(m_data.nPoiInd), false);
  if (page.SearchAroundRequested()) {
    m_bSearchAtPoint = true;
    AddUsage2POI(uint32_t(m_data.nPoiInd));
    OnCancel();
    return 1;
  }
  // A change can renumber the records, so the bookmark is picked again from the list instead of
  // trusting the old index. If the list ends without a bookmark to show, the dialog closes, unless
  // an edit was requested, in which case it stays open. No use is counted on this path.
  if (page.DataChanged()) {
    if (RunCurPOISearch() || page.EditRequested()) {
      ProcessSearchData();
      MoveChartByNewData();
      return RestoreAfterPage();
    }
    OnCancel();
    return 1;
  }
  AddUsage2POI(uint32_t(m_data.nPoiInd));
  OnCancel();
  return 1;
}

void VXBookmarksSearchDlg::RunPointAction(void (VXActionPage::*command)()) {
  VXPropertyPageDataAction data;
  FillPageData(data, kActionKind);
  RunPointPage(data, command);
  OnCancel();
}

// The page is not run modally here; its command is called directly, so the data and the index must
// be set beforehand. An edit takes two steps, since the page notes the request and
// ProcessEditPoiDlg carries it out, whereas a delete needs nothing after the page's own command.
// The index is withdrawn again before the page goes out of scope.
void VXBookmarksSearchDlg::RunInfoAction(bool edit) {
  VXActionInfoPage page(VXString(kActionsLayout), GetHwnd());
  VXPropertyPageDataAction data;
  FillPageData(data, kInfoKind);
  page.SetData(&data);
  page.Keyboard().SetPoiSearch(m_pSearch);
  if (edit) {
    page.OnCmdEdit();
    if (page.EditRequested())
      ProcessEditPoiDlg(GetHwnd(), m_pSearch, &m_data.point, uint32_t(m_data.nPoiInd), false);
  } else {
    page.OnCmdDelete();
  }
  page.Keyboard().SetPoiSearch(nullptr);
  OnCancel();
}

void VXBookmarksSearchDlg::OnCmdSetStart() { RunPointAction(&VXActionPage::OnCmdSetStart); }
void VXBookmarksSearchDlg::OnCmdSetPoint() { RunPointAction(&VXActionPage::OnCmdSetPoint); }
void VXBookmarksSearchDlg::OnCmdToBookmark() { RunPointAction(&VXActionPage::OnCmdToBookmark); }
void VXBookmarksSearchDlg::OnCmdShow() { RunPointAction(&VXActionPage::OnCmdShow); }
void VXBookmarksSearchDlg::OnCmdEdit() { RunInfoAction(true); }
void VXBookmarksSearchDlg::OnCmdDelete() { RunInfoAction(false); }

// Unlike the other point commands this one bypasses RunPointAction, because ProcessFinish also
// raises the usage counter.
void VXBookmarksSearchDlg::OnCmdSetFinish() {
  ProcessFinish();
  OnCancel();
}

void VXBookmarksSearchDlg::ProcessFinish() {
  VXPropertyPageDataAction data;
  FillPageData(data, kActionKind);
  RunPointPage(data, &VXActionPage::OnCmdSetFinish);
  // The result is ignored: a count that cannot be written does not undo the finish. Without a
  // chosen record AddCounted returns before it touches the index.
  AddUsage2POI(uint32_t(m_data.nPoiInd));
}

// The record is added again before the old one goes, and the old one goes
// only once the new one is in: a refused add leaves the bookmark as it was.
// A failed allocation is a refused count; an edit begun is always ended.
bool VXBookmarksSearchDlg::AddUsage2POI(unsigned index) {
  // Declared outside the callback so that its editing flag survives when AddCounted is cut short
  // by a failed allocation. The flag, not the return value, decides whether StopEdit is due.
  CountedRecord counted;
  const int added = VxFailOnNoMemory("count a bookmark's use", [&] { return AddCounted(index, counted); });
  // Without an edit there is nothing to end or save. A dictionary that has no counter is a
  // success, while a record that could not be read is a failure.
  if (!counted.editing) return added == kNothingToCount;
  const int rebuilt = VxFailOnNoMemory("rebuild the bookmarks", [&] { return m_pSearch->StopEdit(); });
  if (rebuilt != 1 || added != 1) return false;
  // The old index is void after the rebuild, so it is replaced before the save. If the record is
  // not found, the index becomes kNone, which later calls treat as no bookmark.
  m_data.nPoiInd = int32_t(FindRecord(counted.code, counted.lat, counted.lon, counted.usageCode, counted.usage));
  return VXEditPoiDlg::SavePoi(m_pSearch) != 0;
}

// The counted copy added in edit mode and the old record removed: 1; 0
// when refused; kNothingToCount when the dictionary has no count.
int VXBookmarksSearchDlg::AddCounted(unsigned index, CountedRecord& counted) {
  VxDictionary* dict = DictionaryOf(m_pSearch);
  if (index == kNone || dict == nullptr) return 0;
  uint16_t count = 0;
  VX_ATTRIBUTE* attrs = nullptr;
  const vxchar* name = nullptr;
  if (!m_pSearch->GetPoiInfoByIndex(index, &counted.code, &count, &attrs) || attrs == nullptr || count == 0 ||
      !m_pSearch->GetItemByCookie(index, &name, &counted.lat, &counted.lon))
    return 0;
  counted.usageCode = dict->GetCodeByInd(dict->GetIndByAttrAcron(u"OBJUSG"));
  if (counted.usageCode == kNoCode) return kNothingToCount;
  CopiedRecord record;
  counted.usage = CountedCopy(attrs, count, counted.usageCode, record);
  // The name comes first in every record read; it stays the record's name.
  const int nameIndex = record.attrs[0].value.type == VX_ATTR_TEXT ? 0 : -1;
  // Everything needed from the old record has been copied by now; the attribute pointers read
  // above lead into the index's own buffers and are not to be used once editing starts.
  if (!m_pSearch->StartEdit()) return 0;
  // Set before the add, so that a refusal or a failed allocation there still leads AddUsage2POI to
  // StopEdit.
  counted.editing = true;
  if (m_pSearch->AddNextPoi(counted.lat, counted.lon, counted.code, int(record.attrs.size()), record.attrs.data(),
                            nameIndex) < 0)
    return 0;
  m_pSearch->RemovePoiByInd(index);
  return 1;
}

// The rebuild moves every record: the bookmark is the one at the same
// place, of the same kind, with the count just written.
uint32_t VXBookmarksSearchDlg::FindRecord(uint16_t code, double lat, double lon, uint16_t usageCode,
                                          uint32_t usage) const {
  // Places are compared with a tolerance, so a small rounding in the rebuild does not lose the
  // bookmark.
  constexpr double kSamePlace = 1e-6;
  uint32_t pos = 0;
  // GetNextPoi moves pos past the record it reads, so the start of that record is kept in at. If
  // the first call moves pos from 0 to 40, the body examines the record at 0 and the next round
  // the one at 40.
  for (uint32_t at = pos; m_pSearch->GetNextPoi(&pos, nullptr, nullptr, nullptr, nullptr); at = pos) {
    // The top bit turns a position into the cookie form that both lookups below are given: 0x40
    // becomes 0x80000040. The caller stores the result in this form as well.
    const uint32_t cookie = at | 0x80000000u;
    uint16_t kind = 0, count = 0;
    VX_ATTRIBUTE* attrs = nullptr;
    const vxchar* name = nullptr;
    double y = 0, x = 0;
    if (!m_pSearch->GetItemByCookie(cookie, &name, &y, &x) || std::fabs(y - lat) > kSamePlace ||
        std::fabs(x - lon) > kSamePlace || !m_pSearch->GetPoiInfoByIndex(cookie, &kind, &count, &attrs) || kind != code)
      continue;
    // Starts at 1 because entry 0 is the name, as in CountedCopy. The count tells apart bookmarks
    // of one kind at one place; if even that is equal, the first match is taken.
    for (uint16_t i = 1; i < count; ++i)
      if (attrs[i].code == usageCode && attrs[i].value.type == VX_ATTR_INT && Low32(attrs[i]) == usage) return cookie;
  }
  return kNone;
}

int ProcessBookmarksSearch(void* window, bool) {
  CVxCommand* controller = GetCommandProcessor();
  VxMapCatalog* catalog = controller->GetVxMapCatalog();
  // The index is fetched anew for each run and lent to the dialog. Without one the function
  // returns 0 before a dialog or a search view is set up.
  VxSearch* index = catalog ? catalog->GetSearchPtr(VXBookmarksSearchDlg::kBookmarkProperty, kNone) : nullptr;
  if (index == nullptr) return 0;
  VXBookmarksSearchDlg dlg(window);
  dlg.SetVxSearch(index, VXBookmarksSearchDlg::kBookmarkProperty);
  return VxRunOnSearchView([&](VxView* view) {
    dlg.SetVXView(view);
    dlg.DoModal();
    const bool back = dlg.EndedWithBack();
    if (back) controller->SetKeepMenuPanelOnScreen(true);
    VXSearchUtils::SetSearchView(nullptr);
    controller->RedrawAll(false);
    return back ? 0 : 1;
  });
}

bool ProcessBookmarksSearchDlg(void* window) {
  VXBookmarksSearchDlg dlg(window);
  return VxRunOnNaviView(dlg);
}
