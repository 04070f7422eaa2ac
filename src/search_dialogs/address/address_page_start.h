// VXAddressPage: the start the town, street and street item pages of the
// address search share (their title, the letters from the first typed
// character, the first result selected when nothing was saved, the
// controls that follow the keyboard). Search dialogs layer; engine thread.
#pragma once

#include "gui/dialogs/property_page.h"
#include "gui/language/lang_manager.h"

template <class Base>
class VXAddressPage : public Base {
 public:
  using Base::Base;

 protected:
  bool NoSelectionSaved() const { return this->m_state.selRow == -1 && this->m_state.selItem == -1; }
  bool Ended() const { return this->m_pageResult != VXPropertyPage::kNone; }

  // After a successful Init: the page shown under "title › item".
  // markSaved: with nothing saved, the saved state is restored by the
  // property page's own start too.
  int StartPage(const VXString& title, const vxchar* item, bool markSaved) {
    GetLangManager()->AddString(u"title", GetMenuSubTitle(title.c_str(), item).c_str());
    if (!this->m_t9) this->m_keyboard.SetLetterMinimum(0);
    if (markSaved && NoSelectionSaved()) this->m_keep = true;
    if (!VXPropertyPage::OnInitDialog()) return 0;
    if (NoSelectionSaved()) {
      this->m_state.selRow = this->m_state.selItem = 0;
      this->m_state.t9 = this->m_keyboard.GetT9Mode();
      this->RestoreState();
    }
    this->m_keyboard.SetKbdControls(u"KBD_Control_shown", u"KBD_Control_hidden");
    this->m_keyboard.ShowKbd();
    return 1;
  }
};
