#include "gui/widgets/image_label.h"

#include "foundation/text/wide_scan.h"
#include "graphics/shapes/rectangles.h"
#include "graphics/text/view_port.h"
#include "gui/context/ui_context.h"
#include "gui/language/lang_manager.h"
#include "gui/xml/layout_document.h"
#include "platform/command_interface.h"

int VXImageLabel::LoadFromXml(VXXMLDocument* doc) {
  if (!VXWindow::LoadFromXml(doc)) return 0;
  return LoadFromProperties(doc->GetPropertyContainer());
}

int VXImageLabel::LoadFromProperties(CPropertyContainer* props) {
  m_name = props->GetPropertySTR(u"name", u"");
  m_toggleable = props->GetPropertyDWORD(u"toggle", 0) == 1;
  m_cell.CopyContainer(props);
  m_executable = IsCommandCell();
  return 1;
}

void VXImageLabel::GetCommand(VXString& command) const {
  command = GetLangManager()->GetString(m_cell.GetPropertySTR(u"invoke", u"").c_str());
  if (command == VXString(u"skip_invoke")) command.clear();
}

bool VXImageLabel::IsCommandCell() const {
  VXString command;
  GetCommand(command);
  return !command.empty();
}

void VXImageLabel::SetCommand(const vxchar* command) {
  SetProperty(u"invoke", command);
  m_executable = IsCommandCell();
}

void VXImageLabel::SetProperty(const vxchar* name, const vxchar* value) {
  m_cell.SetProperty(name, value);
  m_contentUpdated = false;
}

void VXImageLabel::Toggle(bool on) {
  if (!m_toggleable) return;
  m_toggled = on;
  SetActive(on);
}

bool VXImageLabel::SendEvent(VXWindowEvent event) {
  return ProcessEvent(event, di::IntrusivePtr<VXWindow>(this), nullptr) != 0;
}

// A toggle sends a press when it is switched on and a click when it is
// switched off, and stays highlighted while on.
bool VXImageLabel::OnLButtonDown(unsigned int, const vxPoint&) {
  di::IntrusivePtr<VXWindow> self(this);
  if (m_toggleable) {
    m_toggled = !m_toggled;
    SetActive(true);
    if (!m_toggled) return true;
  }
  if (!m_executable) return false;
  Invalidate();
  if (!SendEvent(VXWindowEvent_Press)) return false;
  if (IsCommandCell()) GetCommandProcessor()->PlayTickWave();
  return true;
}

bool VXImageLabel::OnLButtonUp(unsigned int, const vxPoint&) {
  di::IntrusivePtr<VXWindow> self(this);
  if (m_toggleable) {
    if (m_toggled) return true;
    SetActive(false);
  }
  if (!m_executable) return false;
  return SendEvent(VXWindowEvent_Click);
}

bool VXImageLabel::OnExecute(VXWindowEvent event) { return m_executable && SendEvent(event); }

namespace {

// A colour text "RRGGBB" (a leading "#" allowed) as 0x00BBGGRR; false for
// none or a text that does not scan.
bool CellColour(const CPropertyContainer& cell, const vxchar* name, unsigned long* colour) {
  VXString text = cell.GetPropertySTR(name, u"");
  if (!text.empty() && text[0] == u'#') text = text.Mid(1);
  unsigned rgb = 0;
  if (text.empty() || vxswscanf(text.c_str(), u"%x", &rgb) != 1) return false;
  *colour = ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
  return true;
}

}  // namespace

void VXImageLabel::DrawMenu(const vxRect& clip, CViewPort& viewport) {
  const vxRect& r = GetRect();
  const bool overlaps = r.left < clip.right && clip.left < r.right && r.top < clip.bottom && clip.top < r.bottom;
  if (!overlaps || viewport.vp == nullptr) return;
  di::IntrusivePtr<VXWindow> self(this);
  unsigned long colour = 0;
  if (CellColour(m_cell, u"bgcolor", &colour)) Rectangle(viewport.vp, r.left, r.top, r.right - 1, r.bottom - 1, colour);
  const int width = static_cast<int>(m_cell.GetPropertyDWORD(u"border", 0));
  if (width > 0 && CellColour(m_cell, u"bordercolor", &colour))
    for (int k = 0; k < width && r.left + k < r.right - 1 - k && r.top + k < r.bottom - 1 - k; ++k)
      HollowRectangle(viewport.vp, r.left + k, r.top + k, r.right - 1 - k, r.bottom - 1 - k, colour);
}
