// The message box of the whole program: the notification, the yes/no
// question and the wait box, a menu page whose layout shows "MB_TextVal"
// and sends "MB_OK" and "MB_CANCEL", with its progress timer; the two run
// functions every message goes through, and their entries in the
// controller's run table. Panels layer; engine thread.
#pragma once

#include "foundation/text/wide_string.h"
#include "gui/menus/menu_dialog.h"

class VXMessageBoxDlg : public CVXMenu2 {
 public:
  // Type 0 has one button, any other two; type 4 answers yes (6) and no (7).
  // A second caption picks the custom page; the captions are not kept.
  VXMessageBoxDlg(void* parent, const vxchar* text, unsigned int type, const vxchar* button1,
                  const vxchar* button2);

  int OnTimer(unsigned int id) override;
  int OnInitDialog() override;
  // Runs over a snapshot of the screen: the frame is copied under the box.
  int DoModal() override;
  int Invoke(const vxchar* command) override;

  // The percent added every 400 ms is 40 / seconds; 0 (or less) never
  // times out.
  void SetMaxTime(int seconds) { m_step = seconds > 0 ? 40 / seconds : 0; }
  void SetWaitForEvent(bool wait) { m_wait = wait; }
  int GetResultCode() const { return m_resultCode; }
  int GetStep() const { return m_step; }

  // The page a box of this type and captions shows.
  static const vxchar* PageFor(unsigned int type, const vxchar* button2);

 private:
  void CloseFromTimer(int code);

  int m_resultCode = 2;
  unsigned int m_type;
  VXString m_text;
  int m_percent = 0;
  int m_step = 2;
  bool m_wait = false;
};

// The button chosen: 1 OK, 2 cancel, timed out or closed, 6 yes, 7 no.
int ShowVXMessageBox(void* parent, const vxchar* text, unsigned int flags);
// A yes/no box that also ends when the controller's wait flag goes clear
// (1) or its time runs out (2); 7 when it was closed otherwise.
int ShowVXWaitDialog(void* parent, const vxchar* text, unsigned int maxSeconds, const vxchar* button1,
                     const vxchar* button2, const vxchar* button3);

// The result rule of the dialogs run for an output text: "menu_back" gives
// 0 and leaves the output alone; otherwise the text is copied out and the
// answer is 1 when it is empty, 0 with a command to run next.
int VxDialogResult(const VXString& result, VXString* out);

// Puts the two message boxes into the controller's run table.
void VxRegisterMessageBoxes();
