#include "gui/widgets/image_label.h"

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
