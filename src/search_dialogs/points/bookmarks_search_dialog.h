// VXBookmarksSearchDlg: the user's bookmarks (the POIs of the catalog's
// bookmark index) picked from their list, shown on a small map with their
// name, category and detail lines, with the point actions on them and
// their usage counter raised each time one becomes a finish; and its entry
// functions. Search dialogs layer; engine thread.
#pragma once

#include <cstdint>

#include "controller/search_data/search_state.h"
#include "resources/map_property.h"
#include "search_dialogs/points/point_search_dialog.h"

class VxDictionary;
class VxSearch;
class VXActionPage;

class VXBookmarksSearchDlg : public VXPointSearchDlg {
 public:
  static constexpr VX_MAP_PROPERTY kBookmarkProperty = 74;
  static constexpr int kChosen = 5, kLeftEmpty = 4;

  explicit VXBookmarksSearchDlg(void* parent);
  ~VXBookmarksSearchDlg() override;

  void SetVxSearch(VxSearch* index, VX_MAP_PROPERTY property);
  int OnInitDialog() override;
  int OnClose() override;
  int Invoke(const vxchar* command) override;

  // The list over the bookmark index; true when a bookmark is chosen and
  // the dialog is to show it.
  bool RunCurPOISearch();
  // The first three detail lines from the chosen bookmark's record:
  // street and number, phone, web page, each on the first free line.
  void FillDetailLines(VxDictionary* dict);
  void ProcessSearchData();
  void MoveChartByNewData();
  // The finish set at the bookmark and its use counted; the dialog stays.
  void ProcessFinish();
  // Raises the bookmark's "OBJUSG" by one and saves the index; the record
  // keeps every other attribute, and "_nPoiInd" follows it. False when
  // the bookmark cannot be read or re-added, memory runs out or the save
  // fails; the saved file is then the one before.
  bool AddUsage2POI(unsigned index);

  void OnCmdSetStart();
  void OnCmdSetFinish();
  void OnCmdSetPoint();
  void OnCmdToBookmark();
  void OnCmdShow();
  void OnCmdEdit();
  void OnCmdDelete();

  VXPOISearchData m_data;

 private:
  // The chosen bookmark as the action pages' record of that kind.
  void FillPageData(VXPropertyPageDataAction& data, uint32_t kind) const;
  int RunMorePage();
  // A point action page with the bookmark, its command run, the dialog
  // closed.
  void RunPointAction(void (VXActionPage::*command)());
  void RunInfoAction(bool edit);
  // What the count took of the bookmark, and whether it began an edit.
  struct CountedRecord {
    uint16_t code = 0, usageCode = 0;
    double lat = 0, lon = 0;
    uint32_t usage = 0;
    bool editing = false;
  };
  static constexpr int kNothingToCount = 2;
  int AddCounted(unsigned index, CountedRecord& counted);
  // The bookmark's record again after the index was rebuilt.
  uint32_t FindRecord(uint16_t code, double lat, double lon, uint16_t usageCode, uint32_t usage) const;

  VxSearch* m_pSearch = nullptr;
};

// The controller's "bookmarks" and "fin_bookmarks": 1 when the dialog
// ended with an action, 0 after Back or without a bookmark index.
int ProcessBookmarksSearch(void* window, bool finish);
// The dialog on the navigation view itself, without an index: true when
// its command is not "menu_back".
bool ProcessBookmarksSearchDlg(void* window);
