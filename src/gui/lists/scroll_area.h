// The scroll area the scroll list derives from (a vertical panel without
// spacing) and the two row bases of scrolling lists: a plain row, whose
// "image" and "action" children run its model's two actions, and a group
// row, whose "group" child opens its sub-rows under it in the list and
// closes them again. Rows tell the list (their parent) what is pressed and
// active. GUI layer; engine thread.
#pragma once

#include "gui/base/ref_count.h"
#include "gui/widgets/vertical_panel.h"

class VXScrollList;

class VXScrollArea : public VXVerticalPanel {
 public:
  VXScrollArea(VXUIContext* context, VXWindow* parent) : VXVerticalPanel(context, parent) { m_spacing = 0; }
};

class VXScrollAreaElementBase : public VXImageLabel {
 public:
  // The links of a row in its group's sub-row ring.
  struct GroupLinks {
    static VXScrollAreaElementBase*& Prev(VXScrollAreaElementBase* r) { return r->m_groupPrev; }
    static VXScrollAreaElementBase*& Next(VXScrollAreaElementBase* r) { return r->m_groupNext; }
  };

  // The context is the parent's.
  explicit VXScrollAreaElementBase(VXWindow* parent);

  bool CanActivated() const override { return true; }
  // The row's state shows on every label inside it.
  void OnSelected(bool selected) override;
  void OnActive(bool active) override;
  bool HandleEvent(VXWindowEvent event, const di::IntrusivePtr<VXWindow>& source, void* data) override;

 protected:
  // Null unless the parent is a scroll list.
  VXScrollList* ParentList() const;
  // The four closing steps of a click on "image" or "action".
  bool FinishChildClick();

  VXScrollAreaElementBase* m_groupPrev = nullptr;
  VXScrollAreaElementBase* m_groupNext = nullptr;
  // True while a click on the "image" or "action" child is handled.
  bool m_actionByImage = false;
};

class VXScrollAreaGroupElementBase : public VXScrollAreaElementBase {
 public:
  typedef di::ring::Ring<VXScrollAreaElementBase, GroupLinks> SubRows;

  explicit VXScrollAreaGroupElementBase(VXWindow* parent) : VXScrollAreaElementBase(parent) {}

  bool HandleEvent(VXWindowEvent event, const di::IntrusivePtr<VXWindow>& source, void* data) override;
  // Both do nothing unless the parent is a scroll list.
  virtual void OpenGroup();
  virtual void CloseGroup();

  bool IsOpen() const { return m_open; }
  // In reverse item order: a new sub-row goes to the front.
  SubRows& GetSubRows() { return m_subRows; }

 private:
  bool m_open = false;
  SubRows m_subRows;
};
