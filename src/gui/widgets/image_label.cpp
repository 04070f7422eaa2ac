#include "gui/widgets/image_label.h"

#include "gui/context/ui_context.h"
#include "gui/xml/layout_document.h"

int VXImageLabel::LoadFromXml(VXXMLDocument* doc) {
  if (!VXWindow::LoadFromXml(doc)) return 0;
  m_command = doc->GetPropertyStr(u"invoke", u"");
  return 1;
}

bool VXImageLabel::OnLButtonDown(unsigned int, const vxPoint&) {
  if (!IsCommandCell()) return false;
  ProcessEvent(VXWindowEvent_Press, di::IntrusivePtr<VXWindow>(this), nullptr);
  return true;
}

// The click comes while this label still has the focus: the context clears
// it only after the release has been handed out.
bool VXImageLabel::OnLButtonUp(unsigned int, const vxPoint&) {
  if (!IsCommandCell()) return false;
  if (m_context && m_context->GetFocus() == this)
    ProcessEvent(VXWindowEvent_Click, di::IntrusivePtr<VXWindow>(this), nullptr);
  return true;
}
