#include "online/dialogs/download_status_dialog.h"

#include "online/downloads/download_manager.h"
#include "platform/dialog_runs.h"

namespace {

const vxchar kSeparator[] = u" - ";

// The name a row shows its download under: up to its last " - ".
VXString NameOfRow(const VXString& label) {
  const size_t at = label.rfind(kSeparator);
  return at == VXString::npos ? label : label.Left(int(at));
}

}  // namespace

CDownloadStatusDlg::CDownloadStatusDlg(void* parent) : COptionsDlg(parent, u"dnlstatus", false) {
  RegisterHandler(u"interrupt", [this] { OnInterrupt(); });
}

CDownloadStatusDlg::~CDownloadStatusDlg() = default;

int CDownloadStatusDlg::InitSettings() {
  const VXDownloadManager* downloads = VxGetDownloadManager();
  if (!downloads) return 0;
  m_rows.clear();
  const VXDownloadManager::States& states = downloads->GetDownloadStates();
  if (states.empty()) m_rows.AddProgress(u"", kNoProgress, true);
  for (const auto& entry : states) m_rows.AddProgress(entry.first.c_str(), entry.second.progress, true);
  SetSettings(&m_rows);
  return 1;
}

int CDownloadStatusDlg::OnInitDialog() {
  if (!InitSettings()) {
    m_result = 2;
    Close(-1);
    return 0;
  }
  if (!COptionsDlg::OnInitDialog()) return 0;  // it has closed itself
  SetTimer(kTimer, kPeriodMs);
  return 1;
}

int CDownloadStatusDlg::OnTimer(unsigned int id) {
  const int handled = COptionsDlg::OnTimer(id);
  if (id != kTimer) return handled;
  Refresh();
  return 1;
}

// The rows are made anew and the list bound to them at once, so no shown
// row keeps a setting that is gone; the focus stays on its index.
void CDownloadStatusDlg::Refresh() {
  const int focused = GetFocusedItemNdx();
  if (!InitSettings()) return;
  COptionsDlg::Init();
  // The new rows are laid out before one of them can be selected again.
  OnPaint();
  if (m_list && focused >= 0) m_list->SetActiveIndex(focused);
  // Drawn and handed to the screen: a drawing alone never leaves the page.
  Paint();
}

void CDownloadStatusDlg::OnInterrupt() {
  VXDownloadManager* downloads = VxGetDownloadManager();
  int index = -1;
  const VXSetting* row = downloads ? GetFocusedSetting(index) : nullptr;
  if (!row) return;
  downloads->Stop(NameOfRow(row->key));
  Refresh();
}

int ProcessDownloadStatus(void* parent, VXString* out) {
  CDownloadStatusDlg dialog(parent);
  dialog.DoModal();
  const VXString command = dialog.GetResultText();
  if (command == u"menu_back") return 0;
  if (out) *out = command;
  return command.empty() ? 1 : 0;
}

void VxRegisterDownloadStatusDialog() { VxDialogRunTable().downloadStatus = &ProcessDownloadStatus; }
