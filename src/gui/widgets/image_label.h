// VXImageLabel: the label widget list rows, buttons and cells derive from.
// So far the least of it: its name, its command text (the "invoke" of its
// element), which the context hands to its connection, and the press and
// click a label carrying a command makes of a touch. GUI layer.
#pragma once

#include "gui/widgets/window.h"

class VXImageLabel : public VXWindow {
 public:
  VXImageLabel(VXUIContext* context, VXWindow* parent) : VXWindow(context, parent) {}

  int LoadFromXml(VXXMLDocument* doc) override;
  VXImageLabel* ToImageLabel() override { return this; }
  bool CanActivated() const override { return IsCommandCell(); }
  bool CanSelected() const override { return IsCommandCell(); }
  bool OnLButtonDown(unsigned int flags, const vxPoint& point) override;
  bool OnLButtonUp(unsigned int flags, const vxPoint& point) override;
  void GetCommand(VXString& command) const { command = m_command; }
  void SetCommand(const vxchar* command) { m_command = command ? command : u""; }
  // A cell whose command resolves to "skip_invoke" carries none.
  bool IsCommandCell() const { return !m_command.empty() && m_command != VXString(u"skip_invoke"); }

 private:
  VXString m_command;
};
