// CSearchKeyboard: filtering the page's rows or enumerating an index as the
// text changes, the T9 combinations, POI row texts, paging that fetches
// more rows and never wraps in source mode, and the idle hiding.
#include "gui/search_keyboard/search_keyboard.h"

#include <algorithm>

#include "foundation/text/text_case.h"
#include "foundation/time/tick_clock.h"
#include "gui/context/t9_keys.h"
#include "gui/language/lang_manager.h"
#include "gui/language/lang_pack_loader.h"
#include "resources/object_dictionary.h"
#include "search/engine/t9_index.h"

namespace {

const unsigned kNone = 0xFFFFFFFFu;
// The flag bit a town row carries when the source reports a main item.
const uint32_t kMainItem = 2;

bool IsTownList(VX_MAP_PROPERTY p) { return p == 52 || p == VX_PROP_MAP_TOWNS; }
bool IsPoiLayer(VX_MAP_PROPERTY p) { return p == 66 || p == 74 || p == 75 || p == 76; }

VXString LangString(const VXString& id) {
  vxchar buffer[256] = {0};
  GetLangManager()->GetString(buffer, 256, id.c_str(), 0, nullptr);
  return buffer;
}

void LowerInPlace(VXString& text) {
  for (vxchar& c : text) c = VXCharLower(c);
}

}  // namespace

CSearchKeyboard::CSearchKeyboard()
    : m_metreUnit(LangString(u"@distance_M")), m_kilometreUnit(LangString(u"@distance_KM")) {}

// Letters and count are remembered only when both are valid, while the base class gets the call
// either way.
void CSearchKeyboard::SetActualLetters(const vxchar* letters, int n) {
  if (letters != nullptr && n >= 0) {
    m_letters = letters;
    m_letterCount = n;
  }
  CVirtKeyboard::SetActualLetters(letters, n);
}

// The list hands out rows only as it scrolls to them: the selection walks
// down from the top, over rows laid out now when the page replaced them.
void CSearchKeyboard::SelectResult(int row) {
  if (m_list && !m_list->IsLayoutValid()) m_list->Update();
  ClearSelection();
  // From a cleared selection row 0 takes one step and row 2 takes three; the walk stops early when
  // the rows run out.
  for (int i = 0; i <= row; ++i)
    if (!IncrementIndex()) return;
}

// Only stores the pointers; the next enumeration uses them. Call it before SetDictionary, since
// the source forwards the dictionary to the multi-map search it has at that moment.
void CSearchKeyboard::SetMultMapSearch(VxMultMapSearch* search, VxRouteGeometry* geometry, CStateOnRoute* state) {
  m_source.m_pMultMapSearch = search;
  m_source.m_pRouteGeometry = geometry;
  m_source.m_pStateOnRoute = state;
}

void CSearchKeyboard::SetDictionary(VxDictionary* dictionary) {
  m_dictionary = dictionary;
  m_source.SetDictionary(dictionary);
}

// On a route the selected row may come from a map the enumeration has already left, so its id is
// used to find the index; without a selection it is the current one.
VxSearch* CSearchKeyboard::GetPoiSearch() {
  const SEngineDataItem* item = GetSelectedItem();
  if (item == nullptr) return m_source.GetPOISearch(nullptr);
  unsigned id = item->id;
  return m_source.GetPOISearch(&id);
}

void CSearchKeyboard::ResetList() {
  m_pageStart = 0;
  ClearSelection();
}

int CSearchKeyboard::RowCount() const { return m_store ? m_store->OwnData().items.getNum() : 0; }

long CSearchKeyboard::CreateRegularMenu(const vxRect& rect, unsigned long flags) {
  const long result = CVirtKeyboard::CreateRegularMenu(rect, flags);
  if (!m_layoutReady) m_listAttached = false;
  return result;
}

void CSearchKeyboard::SetT9Mode(bool on) {
  CVirtKeyboard::SetT9Mode(on);
  if (on) VXFillT9IndexFromRegistry(GetT9Index());
}

// Rows attached anew were never filtered by the last text: it runs again.
void CSearchKeyboard::SetStore(const di::IntrusivePtr<VXSearchEngineStore>& store) {
  m_listAttached = true;
  m_anyTextRuns = true;
  CVirtKeyboard::SetStore(store);
  if (m_store && RowCount() == 0 && ResultCount() == 0) {
    ResetList();
    m_store->RemoveAll();
  }
}

void CSearchKeyboard::SetResultList(SEngineData* data, const vxchar* area, VKeyboardItemCheck* checks) {
  m_listAttached = true;
  CVirtKeyboard::SetResultList(data, area, checks);
  if (m_sourceMode && m_store && RowCount() == 0 && ResultCount() == 0) {
    ResetList();
    m_store->RemoveAll();
  }
}

void CSearchKeyboard::DropState() {
  // The flag makes the next text run even if it is empty and so equal to the cleared m_typed.
  m_anyTextRuns = true;
  m_typed.clear();
  if (m_store) {
    ResetList();
    m_store->RemoveAll();
    m_categoryTexts.clear();
  }
  m_sourceMode = true;
  // This ends the pointers Keep gave out, so the rows added with them are removed first.
  m_texts.clear();
}

// "***" used to stand for "no text yet", but it can be typed: the flag
// alone says that the next text runs.
void CSearchKeyboard::SetWildcard(const vxchar* text) {
  const VXString typed(text ? text : u"");
  const bool same = !m_anyTextRuns && typed == m_typed;
  // The drawn count and a pending hide are dropped even for an unchanged text, which is why both
  // lines stand before the return.
  SetResultsNum4Draw(kNone, kNone, false);
  m_hideTick = 0;
  if (same) return;
  m_typed = typed;
  m_anyTextRuns = false;
  if (m_sourceMode) RunSource(typed);
  else RunEngine(typed);
}

void CSearchKeyboard::RunEngine(const VXString& text) {
  ResetList();
  // With a minimum of 3, "ab" leaves all letters enabled ("*") and "abc" asks the store which
  // letters can follow. A negative minimum turns the narrowing off.
  const bool all = m_letterMinimum < 0 || static_cast<int>(text.size()) < m_letterMinimum;
  m_nextLetters = all ? u"*" : u"";
  unsigned match = 0;
  // Digits typed in T9 mode stand for their keys' letters; with empty
  // tables they match as they stand.
  if (m_store) m_store->SetKeys(GetT9Mode() ? &GetT9Index() : nullptr);
  if (m_store)
    m_store->SetWildcard(text.c_str(), m_areaFilter.empty() ? nullptr : m_areaFilter.c_str(),
                         all ? nullptr : &m_nextLetters, &match, 20);
  // The first row is selected only once something was typed; an empty text shows the rows without
  // a selection.
  if (!text.empty()) {
    if (m_list && !m_list->IsLayoutValid()) m_list->Update();
    IncrementIndex();
  }
  LowerInPlace(m_nextLetters);
  SetActualLetters(m_nextLetters.c_str(), m_letterMinimum);
  // Without a store the count is -1, which becomes kNone when cast to unsigned and makes
  // HideByCount do nothing.
  const int count = m_store ? ResultCount() : -1;
  SetBGTextOverride(nullptr);
  SetBGText(count == 0 ? kNone : match, 0);
  SetResultsNum4Draw(static_cast<unsigned>(count), static_cast<unsigned>(SearchLimit()), false);
  HideByCount(count);
  CheckEnableNextButton();
  UpdateRegularMenu();
}

// One to 8 results hide the keyboard at once, 9 to 20 start the delay that OnTimer ends, and 0 or
// more than 20 leave it open.
void CSearchKeyboard::HideByCount(int count) {
  if (count >= 1 && count <= 8) HideKbd();
  // 0 is the clock's "not running": a start at tick 0 counts from 1.
  else if (count >= 9 && count <= 20) m_hideTick = VXGetTickCount() | (VXGetTickCount() == 0 ? 1u : 0u);
}

int CSearchKeyboard::StartEnum(const vxchar* text, int* more) {
  *more = 0;
  const bool all = m_letterMinimum < 0 || static_cast<int>(VXString(text).size()) < m_letterMinimum;
  const vxchar* letters = nullptr;
  const int n = m_source.InitItemEnum(text, more, all ? nullptr : &letters);
  // The source gives null letters when route parts remain after the index; "*" then keeps all keys
  // enabled instead of none.
  m_nextLetters = all || letters == nullptr ? u"*" : letters;
  LowerInPlace(m_nextLetters);
  return n;
}

void CSearchKeyboard::RunSource(const VXString& text) {
  if (!m_store) return;
  ResetList();
  m_store->RemoveAll();
  vxchar combination[kComboBuffer] = {0};
  const bool t9 = GetT9Mode();
  // The typed digits are spread into letter combinations and the first one is searched. When there
  // is none, the typed text itself is searched as it stands.
  if (t9) GetT9Index().SetWildCard(text.c_str());
  const bool expanded = t9 && GetT9Index().GetNextStr(combination);
  int more = 0;
  // The count n belongs to this first enumeration: one combination and, on a route, one index.
  const int n = StartEnum(expanded ? combination : text.c_str(), &more);
  SetActualLetters(m_nextLetters.c_str(), m_letterMinimum);
  SetResultsNum4Draw(static_cast<unsigned>(n), static_cast<unsigned>(SearchLimit()), more != 0);
  HideByCount(n);
  // The old rows are gone and the new ones not yet added, so this is the point where no row needs
  // the kept texts.
  m_texts.clear();
  // Steps past the combination just started. AddNextItems first draws that one's results through
  // continueCurrent, and NextT9Item then goes on with the second instead of repeating the first.
  if (t9) GetT9Index().CalcNextStr(0);
  // Two pages are fetched so that the one after the visible page is already there.
  AddNextItems(2 * m_perPage, n != 0);
  if (!GetTypedText().empty()) {
    if (m_list && !m_list->IsLayoutValid()) m_list->Update();
    IncrementIndex();
  }
  CheckEnableNextButton();
  UpdateRegularMenu();
  if (GetTypedText().empty()) ResetList();
}

bool CSearchKeyboard::AddEnumItem(const Item& item) {
  const vxchar* name = item.name ? item.name : u"";
  // The tag is the number of leading characters to leave out: 4 turns "The Mill" into "Mill". The
  // limit keeps a tag longer than the name at its end, giving an empty text.
  const vxchar* shown = name + std::min<size_t>(item.tag, VXString(name).size());
  int added = 0;
  if (IsTownList(m_property)) {
    const vxchar* area = m_source.GetAreaName(item.region);
    const unsigned flags = m_source.IsMainItem() ? kMainItem : 0;
    // A town row carries its position in the two number fields, a POI row its index in the first.
    // A missing area is passed as an empty text, because null would select the POI branch of
    // AddItem2List.
    added = AddItem2List(area ? area : u"", shown, PoiS_Deg2Uint(item.lat), PoiS_Deg2Uint(item.lon), flags, nullptr);
  } else {
    added = AddItem2List(nullptr, shown, item.index, 0, 0, m_source.GetRegionName(item.region));
  }
  if (!added) return false;
  SetBGTextOverride(name);
  // The word position of the first row alone goes to the background text, while the override above
  // follows the latest row.
  if (RowCount() == 1) SetBGText(item.wordPos, item.tag);
  return true;
}

// A batch never stops between two rows of the same name while more can be read. With count 10, if
// rows 9, 10 and 11 are all "Station" and row 12 is "Tower", reading goes on to row 12, the first
// that differs from the one before it.
bool CSearchKeyboard::RunFinished(int added, int count) {
  if (added < count) return false;
  const int rows = RowCount();
  if (rows < 2) return true;
  const SEngineDataItem* last = m_store->GetDataAt(rows - 1);
  const SEngineDataItem* before = m_store->GetDataAt(rows - 2);
  return !last || !before || VXString(last->name) != VXString(before->name);
}

// The next combination with results and its first item. Every name found
// by a combination is found by its beginnings too: when a beginning finds
// nothing, all combinations that share it are passed over at once, so that
// many keys never walk the letters' whole product.
bool CSearchKeyboard::NextT9Item(Item* item) {
  CT9Index& t9 = GetT9Index();
  vxchar combination[kComboBuffer] = {0};
  while (t9.GetNextStr(combination)) {
    int more = 0;
    if (StartEnum(combination, &more) > 0 &&
        m_source.GetNextItem(&item->name, &item->wordPos, &item->lat, &item->lon, &item->region, &item->index,
                             &item->tag)) {
      // The combination now being read is stepped over, so that the next call starts with its
      // successor.
      t9.CalcNextStr(0);
      return true;
    }
    // If "b" finds something but "bx" does not, the length is 2 and all combinations starting with
    // "bx" are skipped.
    t9.CalcNextStr(BarrenPrefix(combination));
  }
  return false;
}

// The length of the shortest beginning of the combination that finds
// nothing; 0 (the last position) when only the whole finds nothing.
int CSearchKeyboard::BarrenPrefix(const vxchar* combination) {
  const int n = static_cast<int>(VXString(combination).size());
  // The whole combination is not tried again, as the caller has just seen it fail. Each try
  // restarts the source's enumeration, so this may run only when no results are waiting to be
  // read.
  for (int length = 1; length < n; ++length) {
    const VXString prefix = VXString(combination).Left(length);
    int more = 0;
    if (m_source.InitItemEnum(prefix.c_str(), &more, nullptr) <= 0) return length;
  }
  return 0;
}

// Adds about count rows and returns how many, or -1 without a store. With continueCurrent false
// the running enumeration is not read, and only further T9 combinations can supply rows.
int CSearchKeyboard::AddNextItems(int count, bool continueCurrent) {
  if (!m_store) return -1;
  SetBGTextOverride(nullptr);
  int added = 0;
  Item item;
  bool have = continueCurrent && m_source.GetNextItem(&item.name, &item.wordPos, &item.lat, &item.lon,
                                                      &item.region, &item.index, &item.tag);
  for (;;) {
    while (have) {
      // Rows the store refuses are not counted, since added grows only after a successful
      // AddEnumItem.
      if (AddEnumItem(item) && RunFinished(++added, count)) break;
      have = m_source.GetNextItem(&item.name, &item.wordPos, &item.lat, &item.lon, &item.region, &item.index,
                                  &item.tag);
    }
    // Reached when the batch is full or the enumeration has run dry. Only T9 mode has another
    // combination to turn to; otherwise a short batch is the end.
    if (!GetT9Mode() || added >= count || !NextT9Item(&item)) break;
    have = true;
  }
  // The list is told once for the whole batch, after the last row.
  m_store->NotifyAdd();
  return added;
}

int CSearchKeyboard::AddItem2List(const vxchar* area, const vxchar* name, unsigned id, unsigned second,
                                  unsigned flags, const vxchar* region) {
  if (!m_store) return 0;
  // A non-null area, even an empty one, marks a town row: it needs no distance, category or
  // address.
  if (area != nullptr) return m_store->Add(Keep(area), name, id, second, 0, flags) >= 0;
  // -1 stands for an unknown distance, which GenerateDistStrings leaves out of the text. A
  // distance of 1.2345 km becomes 1234 metres.
  int32_t metres = -1;
  double km = 0;
  if (IsPoiLayer(m_property) && m_source.GetDistance(id, &km)) metres = static_cast<int32_t>(km * 1000);
  uint16_t code = 0, count = 0;
  VX_ATTRIBUTE* attributes = nullptr;
  const int entry = IsPoiLayer(m_property) && m_dictionary && m_source.GetPoiInfoByIndex(id, &code, &count, &attributes)
                        ? m_dictionary->GetIndByObjCode(code)
                        : -1;
  if (entry >= 0) {
    // For a known category the category and address go in the area field, the distance is added to
    // the name, and the second number holds the usage.
    const vxchar* area = GetPOIAddr(count, attributes, CategoryPrefix(entry));
    if (m_store->Add(area, GenerateDistStrings(metres, name), id, GetPOIUsage(count, attributes), 0, flags) >= 0)
      return 1;
  }
  // POIs without a known category, or whose row above was refused, get a plain row: the distance
  // goes with the region and the name stays bare.
  return m_store->Add(Keep(GenerateDistStrings(metres, region ? region : u"")), name, id, second, 0, flags) >= 0;
}

// The language pack names a category by its acronym ("@" + acronym); a
// pack without that text gives the acronym back, then the dictionary's name
// serves.
const vxchar* CSearchKeyboard::CategoryPrefix(int entry) {
  const VXString category(m_dictionary->GetNameByInd(entry) ? m_dictionary->GetNameByInd(entry) : u"");
  const VXString acronym(m_dictionary->GetAcronByInd(entry) ? m_dictionary->GetAcronByInd(entry) : u"");
  if (acronym.empty()) return Keep(category);
  const auto cached = m_categoryTexts.find(acronym);
  // The cached text is kept anew for this row, because m_texts is emptied at each source search
  // while the cache lasts until DropState.
  if (cached != m_categoryTexts.end()) return Keep(cached->second);
  const VXString text = LangString(VXString(u"@") + acronym);
  // Only real translations are cached; a missing one is looked up again and falls back to the
  // dictionary's name.
  if (text == acronym) return Keep(category);
  m_categoryTexts[acronym] = text;
  return Keep(text);
}

// Gives a text a lasting address, good until m_texts is cleared. Its strings must not move as it
// grows: AddItem2List uses an address text and a distance text kept one after the other in the
// same Add call.
const vxchar* CSearchKeyboard::Keep(const VXString& text) {
  m_texts.push_back(text);
  return m_texts.back().c_str();
}

// Distances are cut down, never rounded up: 457 shows as 450 metres, 3470 as 3.4 kilometres and
// 12800 as 12. An unknown distance returns the prefix pointer itself, without keeping a copy.
const vxchar* CSearchKeyboard::GenerateDistStrings(int32_t metres, const vxchar* prefix) {
  if (metres < 0) return prefix;
  const bool named = prefix && prefix[0];
  VXString text;
  if (metres < 1000) {
    const int value = metres / 10 * 10;
    if (named) text.Format(u"%s (%d %s)", prefix, value, m_metreUnit.c_str());
    else text.Format(u"%d %s", value, m_metreUnit.c_str());
  } else if (metres < 10000) {
    const int whole = static_cast<int>(metres * 0.001), tenths = static_cast<int>(metres * 0.01) % 10;
    if (named) text.Format(u"%s (%d.%d %s)", prefix, whole, tenths, m_kilometreUnit.c_str());
    else text.Format(u"%d.%d %s", whole, tenths, m_kilometreUnit.c_str());
  } else {
    if (named) text.Format(u"%s (%d %s)", prefix, metres / 1000, m_kilometreUnit.c_str());
    else text.Format(u"%d %s", metres / 1000, m_kilometreUnit.c_str());
  }
  return Keep(text);
}

// Builds "Hotel (Main Street, 5)" from prefix, street and number. A number without a street is not
// shown, and then, as with no dictionary or attributes, the prefix comes back unchanged.
const vxchar* CSearchKeyboard::GetPOIAddr(unsigned count, const VX_ATTRIBUTE* attributes, const vxchar* prefix) {
  if (!m_poiAddress || !m_dictionary || !attributes || count == 0) return prefix;
  const vxchar *street = nullptr, *number = nullptr;
  for (unsigned i = 0; i < count && !(street && number); ++i) {
    const int entry = m_dictionary->GetIndByAttrCode(attributes[i].code);
    // Attributes unknown to the dictionary, not of text type or without a string are passed over;
    // of several streets or numbers the first counts.
    if (entry < 0 || attributes[i].value.type != VX_ATTR_TEXT || !attributes[i].value.v.s) continue;
    const VXString acronym(m_dictionary->GetAcronByInd(entry) ? m_dictionary->GetAcronByInd(entry) : u"");
    if (acronym == u"STRNAM" && !street) street = attributes[i].value.v.s;
    if (acronym == u"NUMBER" && !number) number = attributes[i].value.v.s;
  }
  if (!street) return prefix;
  const bool named = prefix && prefix[0];
  VXString text;
  if (named && number) text.Format(u"%s (%s, %s)", prefix, street, number);
  else if (named) text.Format(u"%s (%s)", prefix, street);
  else if (number) text.Format(u"%s, %s", street, number);
  else text = street;
  return Keep(text);
}

// The first OBJUSG attribute decides: its integer value, or 0 when it has another type. Without
// one the usage is 0 as well.
int CSearchKeyboard::GetPOIUsage(unsigned count, const VX_ATTRIBUTE* attributes) const {
  if (!m_dictionary || !attributes) return 0;
  for (unsigned i = 0; i < count; ++i) {
    const int entry = m_dictionary->GetIndByAttrCode(attributes[i].code);
    const vxchar* acronym = entry >= 0 ? m_dictionary->GetAcronByInd(entry) : nullptr;
    if (acronym && VXString(acronym) == u"OBJUSG")
      return attributes[i].value.type == VX_ATTR_INT ? static_cast<int>(attributes[i].value.v.l) : 0;
  }
  return 0;
}

VXString& CSearchKeyboard::FormatOutputStr(VXString& text) {
  const size_t open = text.find(u'(');
  // Only the length is compared, not the text: "Mill (North)" loses its 7 characters from the
  // bracket on when the area filter is 7 long.
  if (!m_areaFilter.empty() && open != VXString::npos && text.size() - open == m_areaFilter.size())
    text.erase(open);
  const size_t mark = text.find(u'^');
  if (mark != VXString::npos) {
    text[mark] = u' ';
    // "A^B" becomes "A B", then "A [ B", and the last step closes it to "A [ B ]".
    text.insert(mark, u" [");
    text += u" ]";
  }
  return text;
}

bool CSearchKeyboard::OnScrollDown(ADM_STATE& state) {
  if (!m_sourceMode) return CVirtKeyboard::OnScrollDown(state);
  // Fetching starts a page early: with 5 rows a page, page start 10 and 20 results, more rows are
  // read now. Only if there is still nothing past the visible page does the next line take the
  // event and stay, so the list does not wrap.
  if (m_pageStart + 2 * m_perPage >= ResultCount()) AddNextItems(2 * m_perPage, true);
  if (m_pageStart + m_perPage >= ResultCount()) return state = 0, true;
  return CVirtKeyboard::OnScrollDown(state);
}

bool CSearchKeyboard::OnScrollUp(ADM_STATE& state) {
  // On the first page the event is taken without moving, since the base class is reached only when
  // a full page lies above.
  if (m_sourceMode && ResultCount() > 0 && m_pageStart - m_perPage < 0) return state = 0, true;
  return CVirtKeyboard::OnScrollUp(state);
}

void CSearchKeyboard::SetCurrentPage(int first) {
  // In source mode the store holds only rows already fetched, so a forward jump reads more before
  // the base class moves the page.
  if (m_sourceMode && first > m_pageStart) AddNextItems((first - m_pageStart) * GetResultsInList(), true);
  CVirtKeyboard::SetCurrentPage(first);
}

void CSearchKeyboard::OnLoadElements(ScrollEventType type, const ScrollEvent& event) {
  if (m_sourceMode && m_source.m_pSearch) AddNextItems(kLoadRows, true);
  else CVirtKeyboard::OnLoadElements(type, event);
}

int CSearchKeyboard::OnTimer(unsigned) {
  if (m_hideTick == 0 || VXGetTickCount() - m_hideTick < kHideAfterMs) return 0;
  // Cleared first so that the delay fires once; SetWildcard also clears it when another text
  // arrives in time.
  m_hideTick = 0;
  HideKbd();
  return 1;
}

CADMButton* CSearchKeyboard::FindButtonByPoint(const vxPoint& point) {
  // A disabled button does not take the point, so an enabled one that overlaps it can still be
  // found.
  for (CADMButton& b : m_buttons)
    if (b.PtOnButton(point) && !b.GetDisabled()) return &b;
  return nullptr;
}

// The keys come back as the layout made them: the letters' keys are set again.
void CSearchKeyboard::ShowKbd() {
  CVirtKeyboard::ShowKbd();
  ReapplyLetters();
  ChangeKbdControls(true);
}

void CSearchKeyboard::HideKbd() {
  CVirtKeyboard::HideKbd();
  ShowScrollList();
  ChangeKbdControls(false);
}
