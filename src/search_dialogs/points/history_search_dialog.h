// VXHistorySearchDlg: the places recently made a finish or via point (the
// history store of markers, newest first) picked from their list, shown on
// a small map with the point actions on them and a POI search around them;
// and its entry functions. Search dialogs layer; engine thread.
#pragma once

#include "search_dialogs/points/point_search_dialog.h"

class VXActionPage;
struct VXMarker;

class VXHistorySearchDlg : public VXPointSearchDlg {
 public:
  explicit VXHistorySearchDlg(void* parent);
  ~VXHistorySearchDlg() override;

  int OnInitDialog() override;
  void ShowAgain() override { m_bShowAgain = true; }
  int Invoke(const vxchar* command) override;

  // The history list; true when an entry is chosen and the dialog is to
  // show it.
  bool RunCurHistorySearch();
  void ProcessSearchData();
  void MoveChartByNewData();
  // The finish set at the entry; the dialog stays.
  void ProcessFinish();

  void OnCmdSetStart();
  void OnCmdSetFinish();
  void OnCmdSetPoint();
  void OnCmdToBookmark();
  void OnCmdShow();

  // The chosen entry of the store (not owned); null before a choice.
  VXMarker* GetCurrentEntry() const { return m_pCurrent; }
  // Radians.
  jFL CurrentPoint() const;

 private:
  void RunPointAction(void (VXActionPage::*command)());
  // The entry chosen before is still the store's entry at its row.
  bool CurrentStillListed() const;

  VXMarker* m_pCurrent = nullptr;
  int m_nCurrent = -1;
  VXString m_currentName, m_currentText;
  bool m_bShowAgain = false;
};

// The controller's "last10" and "fin_last10": 0 after Back, else 1.
int ProcessHistorySearch(void* window, bool finish);
// The dialog on the navigation view itself: true when its command is not
// "menu_back".
bool ProcessHistorySearchDlg(void* window);
// The entry's loop with the POI search dialog it opens around the chosen
// entry.
int VxRunHistorySearch(VXHistorySearchDlg& dlg, VxView* view, const std::function<bool(VxView* view)>& poiSearch);
