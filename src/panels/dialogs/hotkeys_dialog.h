// The hot-keys dialog: the controller's key bindings as rows in key order,
// "delete" removing the focused one (and saving "HotKeys.dat"), "add"
// opening the key box, which shows the name of the hardware key pressed;
// the key names and the dialog's run function. Panels layer; engine thread.
#pragma once

#include "foundation/storage/settings_list.h"
#include "gui/dialogs/options_dialog.h"
#include "panels/dialogs/message_box.h"

// The language texts of Enter and the arrows, any other code in upper-case
// hexadecimal; into buf (256 units), which is returned.
vxchar* GetKeyName(unsigned int key, vxchar* buf);

// Asks the host for its key input first when no key is bound yet; 1.
int ProcessHotkeysDlg(void* parent);

class CHotkeysDlg : public COptionsDlg {
 public:
  explicit CHotkeysDlg(void* parent);

  int OnInitDialog() override;
  // A tap on a row only focuses it, for "delete".
  void OnCmdEdit() override {}
  // The rows "[name]" of the bindings, rebuilt; 0 without a controller.
  int InitByHotKeys();
  void OnCmdDel();
  void OnCmdAdd();

 private:
  VXSetingsList m_rows;
};

// A yes/no box that waits, without a time-out, for a key and shows its name
// after the prompt "@mess_set_hotkey".
class VXKeyMessageBoxDlg : public VXMessageBoxDlg {
 public:
  explicit VXKeyMessageBoxDlg(void* parent);

  int OnInitDialog() override;
  int OnKeyDown(unsigned int key, unsigned int a, unsigned int b) override;
  unsigned int GetCapturedKey() const { return m_key; }

 private:
  unsigned int m_key = 0;
};

// Puts the dialog into the controller's run table.
void VxRegisterHotkeysDlg();
