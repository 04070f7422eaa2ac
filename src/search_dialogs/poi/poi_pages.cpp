// VXPoiPage: the categories searched, the title, the spatial search and the
// usage order it sets on the index, the keyboard shown or hidden, the chosen
// row's text; VXDistancePage: its rows and the chosen radius.
#include "search_dialogs/poi/poi_pages.h"

#include <cmath>

#include "controller/main_command.h"
#include "gui/language/lang_manager.h"
#include "mapview/workspace/work_space.h"
#include "platform/command_interface.h"
#include "resources/object_attribute.h"
#include "resources/object_dictionary.h"
#include "search/search_index.h"
#include "search_dialogs/poi/poi_category_dialog.h"

namespace {

// The page data holds its point in radians and the index is given degrees; pi becomes 180.
constexpr double kDegPerRad = 57.29577951308232;
constexpr uint16_t kNoCode = 0xFFFF;
// The distance page's keyboard options.
constexpr unsigned long kDistanceOptions = 17;
constexpr int kDistanceRows = 10;
// Radii in metres, one row each after the "everywhere" row.
const int kRadii[] = {500, 1000, 2000, 3000, 4000, 5000, 10000, 15000, 20000};

// The pages' layouts show the page title as the text "title".
void ShowPageTitle(const VXString& title) { GetLangManager()->AddString(u"title", title.c_str()); }

// Null when the command processor is not a CMainCommand or has no workspace; the search then runs
// without category tags.
VxCatSearchTags* CategoryTags() {
  auto* controller = dynamic_cast<CMainCommand*>(GetCommandProcessor());
  VxWorkSpace* workSpace = controller ? controller->WorkSpace() : nullptr;
  return workSpace ? workSpace->GetCatSearchTags() : nullptr;
}

}  // namespace

VXPoiPage::VXPoiPage(const VXString& layout, void* parent, const vxchar* topic)
    : VXSearchPage(layout, parent), m_strTopic(topic ? topic : u"") {}

VXPoiPage::~VXPoiPage() = default;

// The dictionary is chosen and given to the keyboard before the index is prepared. Text3, when
// filled, replaces the title, else a subtitle is made from the topic. Having no POI index still
// counts as success.
bool VXPoiPage::Init(VX_MAP_PROPERTY prop, VXString& title) {
  if (!VXSearchPage::Init(prop, title)) return false;
  VxDictionary* dict = ChooseCategories(prop);
  if (m_pInData && !m_pInData->Text3.empty())
    title = m_pInData->Text3;
  else
    title = GetMenuSubTitle(title.c_str(), m_strTopic.c_str());
  VxSearch* search = m_keyboard.GetPoiSearch();
  if (search == nullptr) return true;
  PlaceSpatialSearch(search);
  if (m_pInData && (m_pInData->nKind & kByUsage) && dict) ResortByUsage(search, dict);
  return true;
}

VxDictionary* VXPoiPage::ChooseCategories(VX_MAP_PROPERTY prop) {
  const vxchar* topic = m_keyboard.GetTopicName(prop);
  if (topic == nullptr) m_keyboard.SetDictionary(nullptr);
  VxDictionary* dict = VxTopicDictionary(topic);
  if (dict == nullptr) return nullptr;
  // A single category needs both the flag and an index other than -1; otherwise the whole
  // dictionary is searched.
  const bool one = m_pInData && (m_pInData->nKind & kCategory) && m_pInData->nItemNdx != -1;
  if (one) {
    // All categories go off before the one goes on, so a choice left from an earlier search does
    // not stay active.
    dict->SwitchAllOnSearch(false);
    dict->SwitchOnSearch(m_pInData->nItemNdx, true);
  } else {
    dict->SwitchAllOnSearch(true);
  }
  // The tags apply just to the search over all categories; a single chosen category replaces them.
  m_keyboard.SetSearchByTags(one ? nullptr : CategoryTags());
  m_keyboard.SetDictionary(dict);
  return dict;
}

// Each path either sets or resets the spatial search, so one left by an earlier page does not
// linger. Metres become kilometres: 500 is passed as 0.5. A category without a distance still
// passes its point, with radius 0.
void VXPoiPage::PlaceSpatialSearch(VxSearch* search) const {
  if (m_pInData == nullptr) {
    search->ResetPoiSpaceSearch();
    return;
  }
  const double lat = m_pInData->point.lat * kDegPerRad, lon = m_pInData->point.lon * kDegPerRad;
  if (m_pInData->nDist >= 1)
    search->SetPoiSpaceSearch(lat, lon, m_pInData->nDist / 1000.0);
  else if (m_pInData->nKind & kCategory)
    search->SetPoiSpaceSearch(lat, lon, 0);
  else
    search->ResetPoiSpaceSearch();
}

// The most used first.
void VXPoiPage::ResortByUsage(VxSearch* search, const VxDictionary* dict) {
  const uint16_t code = dict->GetCodeByInd(dict->GetIndByAttrAcron(u"OBJUSG"));
  // Without a code for the usage attribute the index keeps its order.
  if (code == kNoCode) return;
  VX_ATTRIBUTE attr{};
  attr.code = code;
  attr.value.type = VX_ATTR_INT;
  search->SetResorting(&attr, 0);
}

int VXPoiPage::OnInitDialog() {
  VXString title;
  // The null test here lets the rest of the method use m_pInData freely. On failure the page goes
  // back before it returns 0.
  if (m_pInData == nullptr || !Init(static_cast<VX_MAP_PROPERTY>(m_pInData->nPoiRes), title)) {
    OnCmdBack();
    return 0;
  }
  ShowPageTitle(title);
  if (!m_t9) m_keyboard.SetLetterMinimum(0);
  if (!HasSavedState() && m_state.selItem < 0) m_keep = true;
  const int base = VXPropertyPage::OnInitDialog();
  if (!base) return base;
  // A page opened afresh starts at the first row with the keyboard's current T9 mode; a saved
  // state is not overwritten.
  if (!HasSavedState()) {
    m_state.selRow = m_state.selItem = 0;
    m_state.page = 0;
    m_state.t9 = m_keyboard.GetT9Mode();
    RestoreState();
  }
  m_keyboard.SetKbdControls(u"KBD_Control_shown", u"KBD_Control_hidden");
  // The keyboard is hidden for a usage list or a radius around a map point: a map point with
  // distance 500 hides it, with distance 0 and no usage flag it is shown.
  const bool radius = (m_pInData->nKind & kMapPoint) && m_pInData->nDist >= 1;
  if ((m_pInData->nKind & kByUsage) || radius)
    m_keyboard.HideKbd();
  else
    m_keyboard.ShowKbd();
  return base;
}

void VXPoiPage::FillData() {
  VXSearchPage::FillData();
  const SEngineDataItem* item = m_keyboard.GetSelectedItem();
  // Runs after the base has filled the data, so the area replaces its Text1. A null area gives an
  // empty text; with no selection the base's text stays.
  if (item != nullptr) m_OutData.Text1 = item->area ? item->area : u"";
}

VXDistancePage::VXDistancePage(const VXString& layout, void* parent)
    : VXPropertyPage(layout, parent, kDistanceOptions, false, true) {}

VXDistancePage::~VXDistancePage() = default;

int VXDistancePage::SetData(VXPropertyPageData* in) {
  // Keeps the pointer, not a copy, so the data must outlive its use by the page. Data without the
  // map point flag is ignored, though the result is 1 as well.
  if (in != nullptr && (in->nKind & VXPoiPage::kMapPoint)) m_pInData = in;
  return 1;
}

int VXDistancePage::Init() {
  // Emptied first, so running Init again does not double the rows.
  ClearContent();
  CLangManager* lm = GetLangManager();
  AddItem2List(0, VXString(), lm->GetString(u"@everywhere"), VXString(), kDistanceRows, 0, 0);
  const VXString within = lm->GetString(u"@within");
  int id = 1;
  for (int metres : kRadii) {
    const double km = metres / 1000.0;
    VXString number, text;
    // Below one kilometre a decimal is shown: 500 gives "0.5", while 1000 gives "1" and 15000
    // gives "15".
    if (metres < 1000)
      number.Format(u"%.1lf", km);
    else
      number.Format(u"%d", static_cast<int>(std::lround(km)));
    // The language text serves as the format string, so each translation must keep its one place
    // for the number.
    text.Format(within.c_str(), number.c_str());
    AddItem2List(id++, VXString(), text, VXString(), kDistanceRows, static_cast<unsigned>(metres), 0);
  }
  if (!HasSavedState()) {
    m_state.selRow = m_state.selItem = 0;
    m_keep = true;
  }
  return 1;
}

int VXDistancePage::OnInitDialog() {
  // The rows and the start selection must be ready before the base initialises the page.
  Init();
  ShowPageTitle(GetLangManager()->GetString(u"@s_distance"));
  return VXPropertyPage::OnInitDialog();
}

void VXDistancePage::FillData() {
  // The whole input is copied first and just the distance replaced, so the point and the other
  // search settings pass on unchanged.
  if (m_pInData != nullptr) m_OutData = *m_pInData;
  const SEngineDataItem* item = m_keyboard.GetSelectedItem();
  if (item != nullptr) m_OutData.nDist = static_cast<int32_t>(item->id);
}

void VXDistancePage::OnCmdNext() {
  // Must precede the base call, so that the chosen distance is in m_OutData when the base moves
  // on.
  FillData();
  VXPropertyPage::OnCmdNext();
}

void VXDistancePage::OnCmdDone() {
  // As with Next, the distance is stored before the base finishes.
  FillData();
  VXPropertyPage::OnCmdDone();
}
