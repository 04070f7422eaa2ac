// VXQMEditDlg: the settings page that arranges the quick menu, one row per
// slot: a free slot or "editQM" opens the action catalogue and the picked
// action is stored in the slot and in "QM.dat" at once; an assigned slot
// ends the page with its invoke name. GUI layer; engine thread.
#pragma once

#include "gui/dialogs/options_dialog.h"

class VXQMEditDlg : public COptionsDlg {
 public:
  VXQMEditDlg(void* hwnd, const vxchar* pageName, bool flag);
  ~VXQMEditDlg() override;

  int OnInitDialog() override;
  void OnCmdEdit() override;
  void OnCmdClose() override { COptionsDlg::OnCmdClose(); }
  virtual void OnCmdEditQM();

  // The rows from the list given with SetSettings, shown instead of it;
  // false when there is none.
  bool InitBySettings();
  const VXSetingsList& GetRows() const { return m_rows; }
  // The user picks an action from the catalogue for slot n (from 1); true
  // when one was stored (text and image, when given, receive it).
  static bool SetQMItem(int n, void* hwnd, VXString* text, VXString* image);

 private:
  VXSetingsList m_rows;
  VXSetingsList* m_given = nullptr;
};
