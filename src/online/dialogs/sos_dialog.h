// The tow-truck request: the form `CSosCarTugDlg` asking for the user's name,
// telephone number and a comment, and the entries "sos_cartug" (the SOS
// request sent at once) and "sos_techsupport". Online services; engine thread.
#pragma once

#include "gui/dialogs/options_dialog.h"

// Answer (GetResultValue): 1 after Next, 2 after Back, 0 otherwise. The rows
// are found by their labels, the language pack's texts.
class CSosCarTugDlg : public COptionsDlg {
 public:
  CSosCarTugDlg(void* parent, const vxchar* layout);

  int OnInitDialog() override;
  void OnCmdEdit() override;
  void OnCmdBack() override;
  void OnCmdNext() override;

  // The rows: the stored name and number, an empty comment.
  void InitBySettings();
  // The row's text; empty when there is no such row.
  VXString GetName() const;
  VXString GetTelephone() const;
  VXString GetComment() const;
};

// Both set the follow-up to "menu_back" and return 0.
int Sos_Cartug(void* parent, VXString* followUp);
int Sos_TechSupport(void* parent, VXString* followUp);

void VxRegisterSosDialogs();
