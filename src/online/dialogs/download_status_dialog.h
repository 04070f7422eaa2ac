// The download status dialog ("dnlstatus"): one progress row per download
// of the download manager, refreshed every second with the focused row
// kept, and the interruption of the focused download. Online services;
// engine thread.
#pragma once

#include "gui/dialogs/options_dialog.h"

class CDownloadStatusDlg : public COptionsDlg {
 public:
  static constexpr unsigned kTimer = 432;
  static constexpr unsigned kPeriodMs = 1000;
  // The row of a list without downloads.
  static constexpr int kNoProgress = -2;

  explicit CDownloadStatusDlg(void* parent);
  ~CDownloadStatusDlg() override;

  int OnTimer(unsigned int id) override;
  int OnInitDialog() override;
  // 0 when there is no download manager.
  int InitSettings();
  void OnInterrupt();

 private:
  void Refresh();

  VXSetingsList m_rows;
};

// "menu_back" answers 0 and leaves out alone; another command is copied to
// out, and the answer is 1 when it is empty, else 0.
int ProcessDownloadStatus(void* parent, VXString* out);

void VxRegisterDownloadStatusDialog();
