// The list of live dialogs: linked in place, so joining it never allocates
// and a dialog made on the stack costs nothing more.
#include "platform/modal_dialog.h"

IAbstractVXDialog* IAbstractVXDialog::m_dialogs = nullptr;

IAbstractVXDialog::IAbstractVXDialog() { Link(); }

IAbstractVXDialog::IAbstractVXDialog(const IAbstractVXDialog&) { Link(); }

IAbstractVXDialog::~IAbstractVXDialog() {
  if (m_older) m_older->m_newer = m_newer;
  if (m_newer) {
    m_newer->m_older = m_older;
  } else {
    m_dialogs = m_older;
  }
}

void IAbstractVXDialog::Link() {
  m_older = m_dialogs;
  if (m_dialogs) m_dialogs->m_newer = this;
  m_dialogs = this;
}

// Oldest first, so a parent takes the new size before the dialogs over it.
// The next one is taken before each call: a dialog may destroy itself when
// it cannot take the new size.
void IAbstractVXDialog::ResizeAll() {
  IAbstractVXDialog* dialog = m_dialogs;
  while (dialog && dialog->m_older) dialog = dialog->m_older;
  while (dialog) {
    IAbstractVXDialog* next = dialog->m_newer;
    dialog->Resize();
    dialog = next;
  }
}
