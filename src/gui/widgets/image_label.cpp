/*
 * Keeps a window and its single layout cell in step and turns touches into events. Setters write
 * to the cell and mark the content stale, UpdateContent then refreshes the cell's text, and layout
 * gives the cell the window's rectangle. Button down and up pass through the toggle state first
 * and the executable flag second before SendEvent raises a press or a click.
 */
#include "gui/widgets/image_label.h"

#include "graphics/text/view_port.h"
#include "gui/context/ui_context.h"
#include "gui/xml/layout_document.h"
#include "platform/command_interface.h"

int VXImageLabel::LoadFromXml(VXXMLDocument* doc) {
  if (!VXWindow::LoadFromXml(doc)) return 0;
  return LoadFromProperties(doc->GetPropertyContainer());
}

int VXImageLabel::LoadFromProperties(CPropertyContainer* props) {
  m_name = props->GetPropertySTR(u"name", u"");
  m_toggleable = props->GetPropertyDWORD(u"toggle", 0) == 1;
  m_cell.SetProps(props);
  // Asked only after the cell has its properties, since the answer is read from the cell.
  m_executable = IsCommandCell();
  return 1;
}

void VXImageLabel::GetCommand(VXString& command) const { m_cell.GetCommand(command); }

bool VXImageLabel::IsCommandCell() const { return m_cell.IsCommandCell(nullptr, true); }

void VXImageLabel::SetCommand(const vxchar* command) {
  SetProperty(u"invoke", command);
  m_executable = IsCommandCell();
}

void VXImageLabel::SetProperty(const vxchar* name, const vxchar* value) {
  m_cell.SetProperty(name, value);
  m_contentUpdated = false;
}

void VXImageLabel::SetCaption(const vxchar* text) {
  m_cell.SetCaption(text);
  m_contentUpdated = false;
}

void VXImageLabel::SetBackgroundImage(VXBmp* image) {
  m_cell.SetImage(image);
  m_contentUpdated = false;
}

void VXImageLabel::UpdateContent() {
  m_cell.UpdateText();
  VXWindow::UpdateContent();
}

void VXImageLabel::RecalculateChildRects() {
  VXWindow::RecalculateChildRects();
  FitCell();
}

// Changes the state and highlight without SendEvent, so a handler of this label's own events can
// call it.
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
  // A handler may drop the last other reference to this label, so one is held until the method
  // returns.
  di::IntrusivePtr<VXWindow> self(this);
  if (m_toggleable) {
    m_toggled = !m_toggled;
    SetActive(true);
    // Switching off sends nothing yet: the release finds the toggle off, removes the highlight and
    // sends the click.
    if (!m_toggled) return true;
  }
  if (!m_executable) return false;
  Invalidate();
  if (!SendEvent(VXWindowEvent_Press)) return false;
  // The command is looked up again after the event, so a row made executable without a command
  // stays silent.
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

void VXImageLabel::DrawMenu(const vxRect& clip, CViewPort& viewport) {
  const vxRect& r = GetRect();
  const bool ext = m_cell.GetType() == CLayoutCell::kExt || m_cell.GetType() == CLayoutCell::kExtRect;
  // Rectangles that only share an edge do not overlap: a right edge of 100 against a clip starting
  // at 100 is not drawn.
  const bool overlaps = r.left < clip.right && clip.left < r.right && r.top < clip.bottom && clip.top < r.bottom;
  if (!ext && !overlaps) return;
  di::IntrusivePtr<VXWindow> self(this);
  m_cell.SetRect(r);
  m_cell.DrawWindow(self, viewport);
}

void VXImageLabel::DrawCellAt(const vxRect& rect, CViewPort& viewport) {
  di::IntrusivePtr<VXWindow> self(this);
  m_cell.SetRect(rect);
  m_cell.DrawWindow(self, viewport);
  // The cell keeps one rectangle, so the window's own must be put back after the borrowed one.
  m_cell.SetRect(GetRect());
}
