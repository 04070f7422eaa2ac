// VXImageLabel: the label widget list rows, buttons and cells derive from.
// So far the least of it: its name and its command text (the "invoke" of
// its element), which the context hands to its connection. GUI layer.
#pragma once

#include "gui/widgets/window.h"

class VXImageLabel : public VXWindow {
 public:
  VXImageLabel(VXUIContext* context, VXWindow* parent) : VXWindow(context, parent) {}

  int LoadFromXml(VXXMLDocument* doc) override;
  VXImageLabel* ToImageLabel() override { return this; }
  void GetCommand(VXString& command) const { command = m_command; }
  void SetCommand(const vxchar* command) { m_command = command ? command : u""; }

 private:
  VXString m_command;
};
