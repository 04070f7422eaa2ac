#include "platform/system_dialog.h"

#include "platform/system_message.h"

namespace {
int g_openDialogs = 0;
}

CVXSystemDialog::CVXSystemDialog(IVXSystemDialogClient& dialog) : m_dialog(dialog) { ++g_openDialogs; }

CVXSystemDialog::~CVXSystemDialog() {
  m_dialog.Destroy();
  m_dialog.SystemDialogDeleted();
  // No timer is ever added here, so there is none to mark inactive.
  m_timers.clear();
  delete m_attachment;
  --g_openDialogs;
}

void CVXSystemDialog::Attach(Attachment* attachment) {
  delete m_attachment;
  m_attachment = attachment;
}

unsigned CVXSystemDialog::DoModal(void* parent) {
  if (!m_dialog.InitDialog()) return 0;
  m_dialog.Activate(0, parent, 0);
  m_dialog.Paint();
  m_dialog.SetHwnd(nullptr);
  ModalProcessSystemMessages(&m_dialog);
  delete m_attachment;
  m_attachment = nullptr;
  AddSystemMessage(KEY_DOWN);  // wakes the outer loop to redraw
  return m_result;
}

void CVXSystemDialog::EndDialog(unsigned code) {
  m_result = code;
  EndModalRun(&m_dialog);
}

int CVXSystemDialog::DoDraw(VIEWPORT* viewport) {
  m_dialog.Resize();
  m_dialog.HandOverViewport(viewport);
  return 1;
}

int CVXSystemDialog::NeedDraw() {
  m_dialog.Resize();
  m_dialog.HandOverViewport(m_dialog.GetCurrentViewport());
  return 1;
}

ISystemDialog* CreateSystemDialog(void*, IVXSystemDialogClient& dialog) {
  return new CVXSystemDialog(dialog);
}

int isInStartMenu() { return g_openDialogs; }
