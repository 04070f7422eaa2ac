#include "gui/widgets/edit_box.h"

void VXEditBox::OnKeyPressed(unsigned long key, bool replace) {
  if (key == 13) return;
  if (key == 8) {
    if (!m_text.empty()) m_text.pop_back();
  } else {
    if (replace && !m_text.empty()) m_text.pop_back();
    m_text.push_back(static_cast<vxchar>(key));
  }
  if (m_onChanged) m_onChanged(this);
  SetCaption(m_text.c_str());
}

void VXEditBox::SetText(const vxchar* text) {
  m_text = text ? text : u"";
  SetCaption(m_text.c_str());
}
