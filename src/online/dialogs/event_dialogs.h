// The user's own road events: the custom POI dialog `CCustomPoiDlg` (a time
// to live and a message) with its entry, and the text event placed at the
// car, sent to the server and shown at once on the navigation view's text
// layer. Online services; engine thread.
#pragma once

#include "gui/dialogs/options_dialog.h"

// Answer (GetResultValue): 1 after Next, 0 otherwise; nothing is checked.
class CCustomPoiDlg : public COptionsDlg {
 public:
  CCustomPoiDlg(void* parent, const vxchar* layout);
  void OnCmdNext() override;
};

// 1 after Next with the rows' time to live and message; otherwise 0 for
// "closedlg", else the dialog's command into followUp and 1 when it is empty.
int ProcessCustomPoiDlg(void* parent, int& minutes, VXString& message, VXString* followUp);
// 1 when a text event was sent. Without a fix or with updates off the user
// is told so; a position off every map ends it silently.
int ProcessTextDPOIDlg(void* parent);

void VxRegisterEventDialogs();
