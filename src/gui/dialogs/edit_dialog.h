// CEditDlg: one line of text asked for on a layout menu page with the
// on-screen keyboard: a title, a starting text, the numeric keyboard for the
// time of a run and a forced keyboard language; afterwards whether the text
// changed and what it is. GUI layer; engine thread.
#pragma once

#include "gui/context/keyboard_desc.h"
#include "gui/keyboard/virt_keyboard.h"
#include "gui/menus/menu_dialog.h"

class CEditDlg : public CVXMenu2, public IChangeKBDNotifier {
 public:
  CEditDlg(const VXString& name, void* hwnd, const VXString& title, const vxchar* text, bool numeric);
  ~CEditDlg() override;

  virtual void OnKBDTypeChanged(const vxchar* type);
  virtual void OnCmdClose();
  virtual void OnCmdDone();
  // The next keyboard of the type cycle.
  virtual void OnChangeKeyboardType();

  int OnSize(unsigned int type, int cx, int cy) override;
  int OnKeyPress(unsigned int ch) override;
  int OnInitDialog() override;
  int DoModal() override;
  void OnPressReturn() override;
  void OnChangeKeyboardType(const vxchar* type) override { OnKBDTypeChanged(type); }

  void OnHideKbd();
  // A language short name; empty keeps the keyboard's.
  void SetLanguage(const VXString& language) { m_language = language; }
  bool IsChanged() const { return m_changed; }
  const VXString& GetText() const { return m_text; }
  const VXString& GetSavedType() const { return m_savedType; }
  CVirtKeyboard& Keyboard() { return m_keyboard; }

 private:
  void SwitchToNumeric(VXUIContext* context);
  void ForceLanguage(VXUIContext* context);

  CVirtKeyboard m_keyboard;
  di::IntrusivePtr<VirtKeyboardElemManager> m_elementManager;
  VXString m_name;
  VXString m_title;
  VXString m_language;
  VXString m_savedType;
  VXString m_text;
  bool m_numeric;
  bool m_changed = false;
};

// The keyboard after the current type in the type cycle (those flagged out
// of it skipped); null without keyboards.
const KeyboardDesc* NextKeyboardInCycle();
// Return in the key-driven mode with the keyboard shown: the selected key
// pressed and clicked; false (nothing done) otherwise.
bool PressSelectedKey(VXUIContext* context);
