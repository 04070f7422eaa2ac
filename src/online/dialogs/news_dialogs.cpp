// The news item dialog stepping through the information shower's list, the
// subscription page, and the shower's dialog made from the item dialog.
#include "online/dialogs/news_dialogs.h"

#include "controller/info_shower.h"
#include "foundation/text/wide_runtime.h"
#include "foundation/time/tick_clock.h"
#include "gui/language/lang_manager.h"
#include "online/paging/paging_client.h"
#include "platform/command_interface.h"
#include "platform/dialog_runs.h"

namespace {

// Runs two modal dialogs: one that steps through the shower's news items and one that shows a
// subscription page. Both can lay the host's web view over a window of their layout and take it
// down again on closing. The position in the news is not kept in the dialog but in the shower, so
// the step command, the timer and `ShowNews` all move one shared index. A step sets the index
// first, then publishes the texts of the item found there and refreshes the page. The registration
// at the end makes the dialogs reachable through the run table and the dialog maker.
bool HasTextAt(const CInfoShower& shower, size_t index) {
  const vx_vector<NewsRecord>& news = shower.GetNews();
  return index < news.size() && !news[index].text.empty();
}

// The host's web view over the layout's "webview" window; false (nothing
// shown) when the layout has none.
bool ShowWebViewOver(CLayoutDialog& dlg) {
  VXUIContext* context = dlg.GetLayoutManager();
  VXWindow* root = context ? context->GetRoot() : nullptr;
  VXWindow* web = root ? root->GetChildByName(u"webview", true) : nullptr;
  if (web == nullptr) return false;
  const vxRect& r = web->GetRect();
  GetCommandProcessor()->OnShowWebView(true, r.left, r.top, r.right, r.bottom);
  return true;
}

void HideWebView() { GetCommandProcessor()->OnShowWebView(false, 0, 0, 0, 0); }

// The shower's dialog: a fresh item dialog for each run.
class CInfoShowRun : public IVxNewsDialog {
 public:
  explicit CInfoShowRun(const vxchar* layout) : m_layout(layout) {}
  bool IsShown() override { return m_shown != nullptr && m_shown->IsAlive(); }
  void Close(int code) override {
    if (m_shown) m_shown->Close(code);
  }
  // `m_shown` points at a dialog on this stack frame, so it is set only around `DoModal` and
  // cleared before the dialog is destroyed. `IsShown` and `Close` can therefore be called before
  // or after a run and find null.
  VXString RunModal(void* parent) override {
    VXInfoShowDlg dlg(parent, 0, m_layout.c_str());
    m_shown = &dlg;
    dlg.DoModal();
    m_shown = nullptr;
    return VXString(dlg.GetCommand());
  }

 private:
  VXString m_layout;
  VXInfoShowDlg* m_shown = nullptr;
};

}  // namespace

// ---- the item dialog ----

VXInfoShowDlg::VXInfoShowDlg(void* parent, int kind, const vxchar* layout) : CVXMenu2(parent, kind, layout) {}

void VXInfoShowDlg::SetText() { VxPublishNewsTexts(GetInfoShower()->CurrentNews()); }

void VXInfoShowDlg::ShowCurrent() {
  // `InitTexts` comes last because it has to find the texts `SetText` has just published.
  GetInfoShower()->UpdateWebView();
  SetText();
  InitTexts();
}

int VXInfoShowDlg::OnInitDialog() {
  SetText();
  if (!CVXMenu2::OnInitDialog()) return 0;
  m_openedAt = VXGetTickCount();
  SetTimer(kTimer, 1000);
  Paint();
  CInfoShower& shower = *GetInfoShower();
  VXUIContext* context = GetLayoutManager();
  if (context && context->GetRoot() && context->GetRoot()->GetChildByName(u"webview", true)) {
    shower.UpdateWebView();
    ShowWebViewOver(*this);
  }
  return 1;
}

int VXInfoShowDlg::OnClose() {
  // The web view is the host's and was opened through the command processor, so it is hidden
  // explicitly before the base class closes the dialog.
  HideWebView();
  return CVXMenu2::OnClose();
}

int VXInfoShowDlg::Invoke(const vxchar* command) {
  if (command && vxwcscmp(command, u"next_showinfo") == 0) {
    CInfoShower& shower = *GetInfoShower();
    // The index moves before the text is checked. When the new item is empty or past the end, the
    // command goes on to the base class with the shower already at the new position.
    shower.SetNewsIndex(shower.GetNewsIndex() + 1);
    if (HasTextAt(shower, shower.GetNewsIndex())) {
      ShowCurrent();
      return 1;
    }
  }
  return CVXMenu2::Invoke(command);
}

// The opening time stays: after the first delay the items follow one a tick.
int VXInfoShowDlg::OnTimer(unsigned int id) {
  if (id != kTimer) return CVXMenu2::OnTimer(id);
  // Exactly 15000 ms still waits; the step needs more than that.
  if (VXGetTickCount() - m_openedAt <= kStepDelay) return 1;
  CInfoShower& shower = *GetInfoShower();
  const size_t next = shower.GetNewsIndex() + 1;
  shower.SetNewsIndex(next);
  // Three outcomes: an item with text is shown, an empty one inside the list is passed over until
  // the next tick, and the end of the list closes the dialog. With three items and index 2, `next`
  // is 3, so the result command is set and `OnOK` ends the run.
  if (HasTextAt(shower, next)) {
    ShowCurrent();
  } else if (next >= shower.GetNews().size()) {
    m_resultCommand = u"next_showinfo";
    OnOK();
  }
  return 1;
}

// ---- the web-view dialog ----

VXWebViewDlg::VXWebViewDlg(void* parent, int kind, const vxchar* layout) : CVXMenu2(parent, kind, layout) {}

// Painted first: the window has its rectangle once the page is laid out.
int VXWebViewDlg::OnInitDialog() {
  if (!CVXMenu2::OnInitDialog()) return 0;
  Paint();
  ShowWebViewOver(*this);
  return 1;
}

int VXWebViewDlg::OnClose() {
  HideWebView();
  return CVXMenu2::OnClose();
}

// ---- the entries ----

int ShowNews(void* parent) {
  CInfoShower& shower = *GetInfoShower();
  const size_t position = shower.GetNewsIndex();
  // The index is unsigned, so the comparison keeps the subtraction from wrapping: position 14
  // starts at 4, while 10 and 7 both start at 0.
  shower.SetNewsIndex(position > 10 ? position - 10 : 0);
  CVxCommand* controller = GetCommandProcessor();
  if (!HasTextAt(shower, shower.GetNewsIndex())) {
    controller->SetHasModalDialog(true);
    controller->Say(GetLangManager()->GetString(u"@say_no_news").c_str(), 0);
    controller->SetHasModalDialog(false);
    return 0;
  }
  VXInfoShowDlg dlg(parent, 0, u"InfoShow");
  dlg.DoModal();
  // The dialog has moved the shared index while it ran, so the caller's position is put back.
  shower.SetNewsIndex(position);
  return 1;
}

int SubscribeNews(void* parent) {
  CVxCommand* controller = GetCommandProcessor();
  const auto* pager = dynamic_cast<VXPagingClientImpl*>(GetPager());
  VXString address = controller->GetServiceWebAddress();
  VXString query;
  // Without a paging client of this type the cast gives null and the query carries `InstID=0`.
  query.Format(u"NewsSubscriber.aspx?InstID=%d", pager ? pager->GetInstID() : 0);
  address += query;
  controller->SetWebViewURL(address.c_str());
  controller->SetWebViewPage(u"");
  VXWebViewDlg dlg(parent, 0, u"Subscribe");
  dlg.DoModal();
  // The subscription address has replaced what the web view held, so the shower sets its own
  // content again.
  GetInfoShower()->UpdateWebView();
  return 1;
}

void VxRegisterNewsDialogs() {
  VxDialogRuns& runs = VxDialogRunTable();
  runs.showNews = &ShowNews;
  runs.subscribeNews = &SubscribeNews;
  VxSetNewsDialogMaker([](const vxchar* layout) -> IVxNewsDialog* { return new CInfoShowRun(layout); });
}
