// The news dialogs: the information dialog `VXInfoShowDlg` that shows one
// news item of the information shower and steps on by command or after a
// delay, the subscription page's web-view dialog `VXWebViewDlg`, and the
// entries "show_news" and "subscribe_news" run. Online services; engine thread.
#pragma once

#include <cstdint>

#include "gui/menus/menu_dialog.h"

class VXInfoShowDlg : public CVXMenu2 {
 public:
  static constexpr unsigned kTimer = 1765;
  static constexpr uint32_t kStepDelay = 15000;  // ms after opening

  VXInfoShowDlg(void* parent, int kind, const vxchar* layout);

  // The current item's caption and text for the layout.
  void SetText();
  int OnTimer(unsigned int id) override;
  int OnClose() override;
  int OnInitDialog() override;
  int Invoke(const vxchar* command) override;

 private:
  // The item at the shower's position into the web view and the layout.
  void ShowCurrent();

  uint32_t m_openedAt = 0;
};

// The layout's "webview" window carries the host's web view while open.
class VXWebViewDlg : public CVXMenu2 {
 public:
  VXWebViewDlg(void* parent, int kind, const vxchar* layout);
  int OnClose() override;
  int OnInitDialog() override;
};

// 1 when the dialog was shown from up to ten items back; the shower's
// position is as before afterwards. 0 after "@say_no_news".
int ShowNews(void* parent);
// The service's subscription page in the web view; always 1.
int SubscribeNews(void* parent);

// The entries into the controller's run table and the shower's dialog maker.
void VxRegisterNewsDialogs();
