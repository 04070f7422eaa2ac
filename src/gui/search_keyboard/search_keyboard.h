// CSearchKeyboard: the type-ahead keyboard every search page embeds. Its
// result rows come either from the page's own rows filtered by the name
// search engine (engine mode) or from a map search index enumerated a few
// pages at a time (source mode), typed as letters or as phone keys (T9);
// it formats POI rows and hides itself when few results remain. GUI layer.
#pragma once

#include <cstdint>
#include <deque>

#include "foundation/memory/memory_manager.h"
#include "foundation/text/wide_string.h"
#include "gui/keyboard/virt_keyboard.h"
#include "gui/search_keyboard/poi_search_source.h"
#include "resources/map_property.h"

class VxSearch;
class VxDictionary;
class VxMultMapSearch;
class VxRouteGeometry;
class CStateOnRoute;
class VxCatSearchTags;

class CSearchKeyboard : public CVirtKeyboard {
 public:
  // Rows added per load of the list in source mode; the idle time after
  // which a short result list takes the keyboard's place.
  static constexpr int kLoadRows = 20;
  static constexpr uint32_t kHideAfterMs = 5001;
  // The T9 combinations and their final 0.
  static constexpr int kComboBuffer = 128;

  CSearchKeyboard();
  ~CSearchKeyboard() override = default;

  CADMButton* FindButtonByPoint(const vxPoint& point) override;
  long CreateRegularMenu(const vxRect& rect, unsigned long flags) override;
  void OnLoadElements(ScrollEventType type, const ScrollEvent& event) override;
  // On: the T9 tables from the language pack's "T9" keyboard (none: empty,
  // the typed digits are searched as they stand).
  void SetT9Mode(bool on) override;
  void SetStore(const di::IntrusivePtr<VXSearchEngineStore>& store) override;
  void SetResultList(SEngineData* data, const vxchar* area, VKeyboardItemCheck* checks) override;
  void HideKbd() override;
  void ShowKbd() override;
  bool OnScrollUp(ADM_STATE& state) override;
  bool OnScrollDown(ADM_STATE& state) override;
  void SetCurrentPage(int first) override;
  VXString& FormatOutputStr(VXString& text) override;
  void SetWildcard(const vxchar* text) override;
  void SetActualLetters(const vxchar* letters, int n) override;
  // 1 when the idle time ran out and the keyboard was hidden.
  virtual int OnTimer(unsigned id);

  // Setup by the owning page.
  void SetPoiSearch(VxSearch* search) { m_source.m_pSearch = search; }
  void SetMultMapSearch(VxMultMapSearch* search, VxRouteGeometry* geometry, CStateOnRoute* state);
  void SetSearchByTags(VxCatSearchTags* tags) { m_source.m_pCatTags = tags; }
  void SetDictionary(VxDictionary* dictionary);
  VxDictionary* GetDictionary() const { return m_dictionary; }
  void SetProperty(VX_MAP_PROPERTY property) { m_property = property; }
  void SetPoiAddress(bool on) { m_poiAddress = on; }
  void SetAreaFilter(const vxchar* area) { m_areaFilter = area ? area : u""; }
  void SetLetterMinimum(int minimum) { m_letterMinimum = minimum; }
  // A page that fills the rows itself clears it after DropState.
  void SetSourceMode(bool on) { m_sourceMode = on; }
  // Forgets the typed text (any next text runs) and, in source mode, the rows.
  void DropState();

  const vxchar* GetTopicName(VX_MAP_PROPERTY property) { return m_source.GetTopicName(property); }
  // The index the selected row came from; the current one without a selection.
  VxSearch* GetPoiSearch();
  int GetPOIUsage(unsigned count, const VX_ATTRIBUTE* attributes) const;
  bool IsListAttached() const { return m_listAttached; }
  bool IsSourceMode() const { return m_sourceMode; }
  int GetLetterMinimum() const { return m_letterMinimum; }
  const VXString& GetNextLetters() const { return m_nextLetters; }
  uint32_t GetHideTick() const { return m_hideTick; }

  // Row building (source mode): the rows added, -1 without a store.
  int AddNextItems(int count, bool continueCurrent);
  int AddItem2List(const vxchar* area, const vxchar* name, unsigned id, unsigned second, unsigned flags,
                   const vxchar* region);
  // A kept text: the prefix with the distance in metres (negative: prefix itself).
  const vxchar* GenerateDistStrings(int32_t metres, const vxchar* prefix);
  const vxchar* GetPOIAddr(unsigned count, const VX_ATTRIBUTE* attributes, const vxchar* prefix);

  // The keys of the last letters enabled again, as after a new layout.
  void ReapplyLetters() { CVirtKeyboard::SetActualLetters(m_letters.c_str(), m_letterCount); }
  // The result at that row selected (none for -1).
  void SelectResult(int row);

 private:
  struct Item {
    const vxchar* name = nullptr;
    unsigned wordPos = 0, region = 0, index = 0, tag = 0;
    double lat = 0, lon = 0;
  };
  // The list back to its top, nothing selected.
  void ResetList();
  void RunEngine(const VXString& text);
  void RunSource(const VXString& text);
  // Starts the enumeration of text; the letters it returns become the next letters.
  int StartEnum(const vxchar* text, int* more);
  // Adds one enumerated item; whether a row was added.
  bool AddEnumItem(const Item& item);
  // Once count rows are in, a run of one name is still finished.
  bool RunFinished(int added, int count);
  bool NextT9Item(Item* item);
  int BarrenPrefix(const vxchar* combination);
  void HideByCount(int count);
  int SearchLimit() { return m_source.m_pSearch ? m_source.GetMaxInSearchCache() : -1; }
  const vxchar* Keep(const VXString& text);
  const vxchar* CategoryPrefix(int entry);
  int RowCount() const;

  VxDictionary* m_dictionary = nullptr;
  bool m_sourceMode = false;
  bool m_listAttached = false;
  bool m_poiAddress = false;
  VX_MAP_PROPERTY m_property = static_cast<VX_MAP_PROPERTY>(52);
  VXPOISearchSrc m_source;
  vx_map<VXString, VXString> m_categoryTexts;
  VXString m_typed;
  // Set after construction and DropState: the next text runs whatever it is,
  // "***" included.
  bool m_anyTextRuns = true;
  VXString m_areaFilter;
  VXString m_nextLetters;
  int32_t m_letterMinimum = -1;
  VXString m_metreUnit, m_kilometreUnit;
  // The rows' area texts point into these: a deque keeps them in place.
  std::deque<VXString, vx_allocator<VXString>> m_texts;
  uint32_t m_hideTick = 0;
  VXString m_letters{u"*"};
  int m_letterCount = 0;
};
