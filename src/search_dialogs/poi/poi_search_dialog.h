// VXPOISearchDlg: the POI search wizard over a small map: a place, a
// category, then one POI of the result list, set as the route finish or
// handed to the action page; its whole state one VXPOISearchData that the
// controller keeps between runs. ProcessPOISearch runs it from the
// controller with the address step between runs. Search dialogs layer;
// engine thread.
#pragma once

#include <cstdint>

#include "controller/search_data/search_state.h"
#include "foundation/text/wide_string.h"
#include "gui/search_keyboard/property_page_data.h"
#include "search/search_index.h"
#include "search_dialogs/pages/map_preview_dialog.h"

class CRouteManager;
class VxMultMapSearch;
class VXPOISearchSrc;

class VXPOISearchDlg : public VXMenuChartCtrl {
 public:
  // The wizard's stage (m_Data.res): nothing chosen, a place, a map, a
  // point to search around, a category, a POI.
  enum Stage : int32_t { kNothing = 0, kPlace = 1, kMap = 2, kAround = 3, kCategory = 4, kPoi = 5 };
  static constexpr unsigned kUnitChars = 256;

  // A null page name is "SearchPOIPage".
  VXPOISearchDlg(void* parent, const vxchar* pageName);
  ~VXPOISearchDlg() override;

  int OnPaint() override;
  int OnClose() override;
  int OnInitDialog() override;
  int Invoke(const vxchar* command) override;

  // The state shown: texts, enabled steps, the stage's menu page, marker.
  void ProcessSearchData();
  // The POI page's input.
  void FillSearchData(VXPropertyPageData& data);
  void RunCurPOISearch(bool reopenCategory);
  // 1 when markers were set and the main map moved to them; 0 when there
  // was nothing to show (the map left where it is).
  int ShowAllPOI();
  void ProcessFinish();
  void MoveChartByNewData();
  // The category step is never skipped.
  bool IsSkipCatPage() const { return false; }
  // The place with the live radius in metres: tens of metres below 1 km,
  // kilometres with their tenth below 10 km, whole kilometres beyond.
  static VXString LiveRadiusText(const VXString& where, int metres, const vxchar* m, const vxchar* km);
  // The POI page's chosen row into the state (stage 5) with the POI's
  // address and phone lines from m_Search.
  void TakeChosenPoi(const VXPropertyPageData& found);

  VxSearch m_Search;
  VxMultMapSearch* m_pMultSearch = nullptr;
  VXPOISearchData m_Data;
  VXPOISearchData m_SavedData;
  bool m_bNeedAddress = false;
  bool m_bPickOnly = false;
  VXString m_strLayout;
  vxchar m_szMeters[kUnitChars + 1] = {0};
  vxchar m_szKilometers[kUnitChars + 1] = {0};

 private:
  int OnWhere();
  int OnRegionPage(const vxchar* command);
  int OnRegionLeft(bool restore);
  int OnChart();
  int OnCategory();
  int OnAllCategories();
  int OnPoiInfo();
  int OnActionMore();
  int OnCloseAsked();
  void CloseWizard() { OnCancel(); }
  // The category step's fall back: stage 3 around a point, else 1.
  void CategoryDropped();
  void ShowStage();
  // The multi-map search with its side mask for the route search; null
  // when the route search does not apply (bSearchByRoute then cleared
  // without a route manager).
  VxMultMapSearch* RouteSearch(CRouteManager*& manager);
  void ReadPoiAttributes();
  // The finish and action pages' record of the chosen POI.
  void FillActionData(VXPropertyPageDataAction& data, uint32_t kind) const;
  bool PreparePoiSource(VXPOISearchSrc& source, const VXPropertyPageData& page);
};

// The address run of ProcessPOISearch: the address dialog in pick-only
// mode on the view, its result copied into the POI state. The address
// dialog's owner sets it at start-up. Unset, the loop ends as after the
// address dialog's Back. Answers 0 after Back, 1 with the POI state stored,
// 2 when the address copy failed.
typedef int (*VxPOISearchAddressRun)(void* parent, VxView* view);
extern VxPOISearchAddressRun ProcessPOISearchAddress;

// The whole POI search from the controller; the flag is not used. 0 when
// the user backed out or the view could not be bound, else 1.
int ProcessPOISearch(void* parent, bool finish);
// The wizard alone on "SearchPOIPage": 1 unless it ended with "menu_back".
int ProcessPOISearchDlg(void* parent);
// Puts ProcessPOISearch into the controller's run table.
void VxRegisterPoiSearchDialog();
