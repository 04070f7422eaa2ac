// The saved-routes dialog: the named routes of the route-point set as rows,
// newest first, the current route left out; choosing one makes it current,
// "delete" removes the focused one. With the set's two static operations
// that store and remove named routes, and the dialog's run function. Panels
// layer; engine thread.
#pragma once

#include "foundation/storage/settings_list.h"
#include "gui/dialogs/options_dialog.h"

class jStoredRouteSet;

// The dialog over the controller's route-point set; the result rule of the
// modal dialogs, and the set saved whenever the dialog changed it.
int ProcessRouteDlg(void* parent, VXString* out);

class CRouteDlg : public COptionsDlg {
 public:
  CRouteDlg(void* parent, const vxchar* layout, bool flag);
  ~CRouteDlg() override;

  void SetRouteSet(jStoredRouteSet* set) { m_set = set; }
  // The rows rebuilt and handed to the list; false without a set or a row.
  bool InitBySettings();
  int OnInitDialog() override;
  void OnCmdEdit() override { OnCmdNext(); }
  void OnCmdNext() override;
  virtual void OnCmdDel();

  // 0 without a set or a name, else the set's answer.
  static int DelRouteByName(jStoredRouteSet* set, const vxchar* name);
  // The current route stored under the name (the date and time for an
  // empty one); 1 when it was stored. Saving is the caller's step.
  static int AddCurRouteWithName(jStoredRouteSet* set, const vxchar* name);

 private:
  // The focused row's route name; false without one.
  bool FocusedName(VXString& name) const;

  jStoredRouteSet* m_set = nullptr;
  VXSetingsList m_rows;
};

// The run of a built dialog over a set (ProcessRouteDlg's own).
int RunRouteDlg(CRouteDlg& dialog, jStoredRouteSet* set, VXString* out);

// Puts the dialog and the store under a name into the controller's run table.
void VxRegisterRouteDlg();
