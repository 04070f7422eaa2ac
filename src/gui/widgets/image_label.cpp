#include "gui/widgets/image_label.h"

#include "gui/xml/layout_document.h"

int VXImageLabel::LoadFromXml(VXXMLDocument* doc) {
  if (!VXWindow::LoadFromXml(doc)) return 0;
  m_command = doc->GetPropertyStr(u"invoke", u"");
  return 1;
}
