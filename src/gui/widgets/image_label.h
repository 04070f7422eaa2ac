// VXImageLabel: the label widget list rows, buttons and cells derive from: a
// window showing one layout cell (caption, background, command) that can be
// pressed, clicked and toggled, and turns touches into press and click
// events. GUI layer.
#pragma once

#include "gui/base/property_container.h"
#include "gui/widgets/layout_cell.h"
#include "gui/widgets/window.h"

class VXImageLabel : public VXWindow {
 public:
  VXImageLabel(VXUIContext* context, VXWindow* parent) : VXWindow(context, parent) {}

  int LoadFromXml(VXXMLDocument* doc) override;
  int LoadFromProperties(CPropertyContainer* props);
  VXImageLabel* ToImageLabel() override { return this; }
  bool CanSelected() const override { return m_executable; }
  bool OnLButtonDown(unsigned int flags, const vxPoint& point) override;
  bool OnLButtonUp(unsigned int flags, const vxPoint& point) override;
  bool OnExecute(VXWindowEvent event) override;
  // Draws the cell when the window overlaps the clip rectangle; "ext" and
  // "extRC" cells whatever the clip.
  void DrawMenu(const vxRect& clip, CViewPort& viewport) override;
  void UpdateContent() override;
  void RecalculateChildRects() override;

  // The label's own cell (background and caption) drawn over another rectangle.
  void DrawCellAt(const vxRect& rect, CViewPort& viewport);
  void GetCommand(VXString& command) const;
  // Sets the cell's command, as its "invoke" property.
  void SetCommand(const vxchar* command);
  void SetProperty(const vxchar* name, const vxchar* value);
  void SetCaption(const vxchar* text);
  const CLayoutCell& GetCell() const { return m_cell; }
  // The picture shown when the cell names none that exists; not owned.
  void SetBackgroundImage(VXBmp* image);
  // A cell whose command resolves to "skip_invoke" (or to nothing) carries none.
  bool IsCommandCell() const;
  void Toggle(bool on);
  // Events and selection without a command, for rows that act themselves.
  void SetExecutable(bool executable) { m_executable = executable; }
  bool IsToggled() const { return m_toggled; }

 protected:
  // The cell takes the window's rectangle, as after every layout.
  void FitCell() { m_cell.SetRect(GetRect()); }

 private:
  bool SendEvent(VXWindowEvent event);

  bool m_toggleable = false;
  bool m_toggled = false;
  bool m_executable = false;
  CLayoutCell m_cell{u"text"};
};
