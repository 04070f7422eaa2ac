// VXPointSearchDlg: what the bookmarks, history and coordinates dialogs
// share over the chart dialog: the search-at-point request of their "more"
// page, the focus and controls around a page run over them, the finish
// question, the action pages' record of one point, and the entry loop that
// runs a dialog over the shared search view. Search dialogs layer; engine
// thread.
#pragma once

#include <cstdint>
#include <functional>

#include "foundation/geometry/geo_types.h"
#include "foundation/text/wide_string.h"
#include "gui/search_keyboard/property_page_data.h"
#include "mapview/view/map_view.h"
#include "search_dialogs/pages/map_preview_dialog.h"

class VXActionPage;
class VXPropertyPage;

class VXPointSearchDlg : public VXMenuChartCtrl {
 public:
  VXPointSearchDlg(void* parent, const vxchar* layout);

  bool SearchAtPointRequested() const { return m_bSearchAtPoint; }
  void ClearSearchAtPoint() { m_bSearchAtPoint = false; }
  // The POI search the dialog asked for ended with Back: the dialog runs
  // again on what it showed.
  virtual void ShowAgain() {}
  // A caller that only wants a point picked closes without the question.
  void SetNoFinishQuestion(bool on) { m_bNoFinishQuestion = on; }
  // Ended with a step back ("menu_back" or "StdButtonBack").
  bool EndedWithBack() const;

 protected:
  // The base's commands; the command that names the current menu pops it.
  int InvokeBase(const vxchar* command);
  // Touch-driven dialogs keep no focused window between shows.
  void ClearFocus();
  // The action buttons and zoom windows while a page runs over the dialog.
  void EnableControls(bool on);
  // The page run with the dialog's controls off: its result.
  int RunOverDialog(VXPropertyPage& page);
  // After a page ended without acting: the menu page read again, the
  // controls on; 0.
  int RestoreAfterPage();
  // "Yes" to "@ask_set_finish_program".
  static bool AskFinish();
  // The street- or building-level scale of the view, else the fallback.
  unsigned ViewScale(VX_NAMED_SCALES named, unsigned fallback) const;
  // kind 1 for the point actions, 3 for the information page; the point is
  // its own frame.
  static void FillAction(VXPropertyPageDataAction& data, uint32_t kind, const VXString& title, const VXString& text,
                         const jFL& point);

  // The point action page on "ActionsBookmarksDlg" with the record, its
  // command run; the dialog stays.
  void RunPointPage(VXPropertyPageDataAction& data, void (VXActionPage::*command)());
  // The "more" page on "ActionsDlg" over a point that is no POI of an
  // index: 1 when it acted (the dialog closed, a search around the point
  // requested when asked), 0 when the dialog was restored.
  int RunPointMorePage(const VXString& title, const VXString& text, const jFL& point);

  bool m_bSearchAtPoint = false;
  bool m_bNoFinishQuestion = false;
};

// The entry functions' common run: the navigation view bound and made the
// shared search view, then `run` with it (the view, null in a test without
// a controller); 0 when the view cannot be bound.
int VxRunOnSearchView(const std::function<int(VxView* view)>& run);
// The plain variant of an entry: the dialog run on the navigation view
// itself; true when its command is not "menu_back".
bool VxRunOnNaviView(VXPointSearchDlg& dlg);
// The entry loop of a point dialog: the dialog, and while it asks for a
// POI search around a point (`where` gives it, radians) the POI search
// there, handed its state through the controller; `poiSearch` runs it and
// tells whether it ended with Back, which shows the dialog again. 0 when
// the dialog ended with Back, else 1.
int VxRunPointSearchLoop(VXPointSearchDlg& dlg, VxView* view, const std::function<bool(jFL& point)>& where,
                         const std::function<bool(VxView* view)>& poiSearch);
// A chart dialog run on the view: whether it ended with Back.
bool VxRunChartDialog(VXMenuChartCtrl& dlg, VxView* view);
// The point as its title: "N55.75000' : E37.62000'".
VXString VxPointTitle(const jFL& point);
