// The message box, its run functions and the dialogs' result rule.
#include "panels/dialogs/message_box.h"

#include "graphics/viewport/viewport.h"
#include "gui/language/lang_manager.h"
#include "platform/command_interface.h"
#include "platform/dialog_runs.h"

namespace {

constexpr unsigned kProgressTimer = 7001;
constexpr unsigned kProgressPeriod = 400;

bool Given(const vxchar* text) { return text != nullptr && text[0] != 0; }

}  // namespace

const vxchar* VXMessageBoxDlg::PageFor(unsigned int type, const vxchar* button2) {
  // A second caption decides the page before the type is looked at. Without one the controller is
  // asked, so it must already exist when a box is constructed.
  if (Given(button2)) return u"MessageBoxCustom";
  const bool inMenu = GetCommandProcessor()->IsInCommandMenu();
  if (type == 0) return inMenu ? u"MessageBoxOk" : u"MessageBoxOk_map";
  return inMenu ? u"MessageBoxYesNo" : u"MessageBoxYesNo_map";
}

VXMessageBoxDlg::VXMessageBoxDlg(void* parent, const vxchar* text, unsigned int type, const vxchar*,
                                 const vxchar* button2)
    : CVXMenu2(parent, 0, PageFor(type, button2)), m_type(type), m_text(text ? text : u"") {}

int VXMessageBoxDlg::OnInitDialog() {
  GetLangManager()->AddString(u"MB_TextVal", m_text.c_str());
  const int init = CSimpleLayoutDlg::OnInitDialog();
  // A failed initialisation leaves before the timer is started, so there is no timer to stop.
  if (!init) return init;
  m_percent = 0;
  GetCommandProcessor()->SetProgressBarPercent(0);
  SetTimer(kProgressTimer, kProgressPeriod);
  return 1;
}

void VXMessageBoxDlg::CloseFromTimer(int code) {
  m_percent = 0;
  GetCommandProcessor()->SetProgressBarPercent(0);
  KillTimer(kProgressTimer);
  // The code is stored before OnOK because the run functions read it once DoModal has returned 1.
  m_resultCode = code;
  OnOK();
}

int VXMessageBoxDlg::OnTimer(unsigned int id) {
  if (id != kProgressTimer) return CLayoutDialog::OnTimer(id);
  CVxCommand& controller = *GetCommandProcessor();
  // With the default step of 2 the sum passes 100 on the 51st tick, after about 20.4 seconds. A
  // step of 0 leaves it at 0, so the box does not time out.
  m_percent += m_step;
  // The wait flag is tested first, so when the event and the time limit fall on the same tick the
  // answer is 1, not 2.
  if (m_wait && !controller.GetWaitFlag())
    CloseFromTimer(1);
  else if (m_percent > 100)
    CloseFromTimer(2);
  controller.SetProgressBarPercent(m_percent);
  Paint();
  return 1;
}

int VXMessageBoxDlg::Invoke(const vxchar* command) {
  vxchar buf[256];
  GetLangManager()->GetString(buf, 256, command ? command : u"");
  const VXString text(buf);
  const bool ok = text == VXString(u"MB_OK");
  if (ok || text == VXString(u"MB_CANCEL")) {
    // The same two buttons answer 6 and 7 in a type 4 box and 1 and 2 in the other types.
    m_resultCode = m_type == 4 ? (ok ? 6 : 7) : (ok ? 1 : 2);
    OnOK();
    return 1;
  }
  return CVXMenu2::Invoke(command);
}

int VXMessageBoxDlg::DoModal() {
  if (back_vp && cur_vp.vp) CopyViewport(back_vp, cur_vp.vp);
  return CVXMenu2::DoModal();
}

int ShowVXMessageBox(void* parent, const vxchar* text, unsigned int flags) {
  CVxCommand& controller = *GetCommandProcessor();
  // The flag is saved, held off while the box is up and put back afterwards, so a caller that had
  // drawing switched off keeps it off.
  const bool needDraw = controller.GetNeedDrawMap();
  controller.SetNeedDrawMap(false);
  controller.PlayWave(u"bzdyn", false);
  int answer = 2;
  {
    // Only the low four bits select the type: flags of 0x24 give type 4, the yes/no box. If the
    // run ends with anything but 1, the answer stays 2.
    VXMessageBoxDlg box(parent, text, flags & 15, nullptr, nullptr);
    if (box.DoModal() == 1) answer = box.GetResultCode();
  }
  controller.SetNeedDrawMap(needDraw);
  if (!controller.IsInCommandMenu()) controller.RedrawAll(false);
  return answer;
}

int ShowVXWaitDialog(void* parent, const vxchar* text, unsigned int maxSeconds, const vxchar* button1,
                     const vxchar* button2, const vxchar*) {
  VXMessageBoxDlg box(parent, text, 4, button1, button2);
  CLangManager* lm = GetLangManager();
  // The captions reach the page through these two strings, so they are registered before the modal
  // run starts; a null caption becomes an empty one.
  lm->AddString(u"msgbox_button1", button1 ? button1 : u"");
  lm->AddString(u"msgbox_button2", button2 ? button2 : u"");
  box.SetMaxTime(static_cast<int>(maxSeconds));
  box.SetWaitForEvent(true);
  return box.DoModal() == 1 ? box.GetResultCode() : 7;
}

int VxDialogResult(const VXString& result, VXString* out) {
  if (result == VXString(u"menu_back")) return 0;
  if (out) *out = result;
  return result.empty() ? 1 : 0;
}

void VxRegisterMessageBoxes() {
  VxDialogRuns& runs = VxDialogRunTable();
  runs.showMessageBox = &ShowVXMessageBox;
  runs.showWaitDialog = &ShowVXWaitDialog;
}
