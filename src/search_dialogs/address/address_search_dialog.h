// VXAddrSearchDlg: the address search, from country to house number or
// crossroad, one step page per level with the small map following; the
// flow that runs it (ProcessAddressSearch, with the POI search around the
// found place) and the found address as a POI search's start. Search
// dialogs layer; engine thread.
#pragma once

#include <cstdint>
#include <memory>

#include "controller/search_data/search_state.h"
#include "gui/dialogs/property_page.h"
#include "mapview/view/map_view.h"
#include "search/search_index.h"
#include "search_dialogs/pages/map_preview_dialog.h"

class VXAddrSearchDlg : public VXMenuChartCtrl {
 public:
  // One step of the search: its command, page layout, scale and level.
  struct Step {
    const vxchar* command;
    const vxchar* layout;
    VX_NAMED_SCALES level;
    int32_t fixedScale;
    int32_t res;
  };

  // Null layout: "SearchAddrPage".
  VXAddrSearchDlg(void* parent, const vxchar* layout);

  int OnClose() override;
  void ReInitAfterResize() override { ProcessSearchData(); }
  int OnInitDialog() override;
  // 1 for the dialog's own commands, 0 when a step page's action button
  // made the choice the finish; other commands: the base's result.
  int Invoke(const vxchar* command) override;
  int ChangeMenu(const vxchar* menuName) override;

  const vxchar* GetResTypeName() const;
  void ProcessSearchData();
  void MoveChartByNewData();
  void ProcessFinish();
  // The town, then the street, then the house number or crossing street,
  // as far as the level goes.
  VXString AddressLine() const;

  VxSearch m_Search;
  VXAddrSearchData m_Data;
  VXAddrSearchData m_SavedData;
  bool m_bSearchPoiNearby = false;
  bool m_bPickOnly = false;
  VXString m_strLayout;

 protected:
  // The page run modally: its result code. The tests' seam.
  virtual int RunPage(VXPropertyPage& page);

 private:
  int RunStep(const Step& step);
  std::unique_ptr<VXPropertyPage> MakePage(const Step& step);
  void FillInput(const Step& step, VXPropertyPageData& in) const;
  // The output of an accepted page into m_Data; false when the level only
  // fell back (nothing else changes).
  bool TakeOutput(const Step& step, const VXPropertyPageData& out);
  void TakeTown(const VXPropertyPageData& out);
  void AfterRefusedPage(const Step& step);
  int32_t StepScale(const Step& step) const;
  VxMapCatalog* Catalog() const;
  void ReloadStreets();
  void RefreshPage();
  void ShowLevel(const VXString& place);
  void ShowNothing();
  void SetValues(const VXString& region, const VXString& town, const VXString& townType, const VXString& street,
                 const VXString& building, const VXString& crossroad);
  void Enable(const vxchar* command, bool on);
  int RunRegionPage(const vxchar* command);
  int LeaveRegionPage(bool restore);
  int RunActions();
  void FillAction(VXPropertyPageDataAction& data, int32_t itemNdx) const;
  int CloseDlg();
};

// 0 when left with Back or when the view cannot be prepared, else 1;
// finishMode has no effect on the flow.
int ProcessAddressSearch(void* parent, bool finishMode);
// 1 when poi was filled from the address; 0 for a null record or res 0.
int CopyAddrData2POIData(VXPOISearchData* poi, VXAddrSearchData* addr);

// The POI search around the found address, registered by the POI search
// dialog: it runs on the search view's map with the controller's POI
// state; true when it was left with Back.
using VxPoiNearAddressRun = bool (*)(void* parent, VxView* view);
void VxSetPoiNearAddressRun(VxPoiNearAddressRun run);

// The address search into the dialog run table.
void VxRegisterAddressSearch();
