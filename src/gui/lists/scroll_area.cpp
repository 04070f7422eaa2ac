// The row bases: state over the row's subtree, clicks on their named
// children, and groups opened in the parent list.
#include "gui/lists/scroll_area.h"

#include "gui/lists/scroll_list.h"
#include "platform/command_interface.h"

namespace {

// One visitor serves both states: m_selected picks SetSelected or SetActive, and m_value is what
// each visited window gets.
class StateVisitor : public IWindowVisitor {
 public:
  StateVisitor(bool selected, bool value) : m_selected(selected), m_value(value) {}
  int32_t BeforeChildren(VXWindow& w) override {
    if (m_selected) w.SetSelected(m_value);
    else w.SetActive(m_value);
    return 0;
  }

 private:
  bool m_selected;
  bool m_value;
};

bool Named(const di::IntrusivePtr<VXWindow>& source, const vxchar* name) {
  return source && source->GetName() == name;
}

}  // namespace

VXScrollAreaElementBase::VXScrollAreaElementBase(VXWindow* parent)
    : VXImageLabel(parent ? parent->GetContext() : nullptr, parent) {}

void VXScrollAreaElementBase::OnSelected(bool selected) {
  StateVisitor visitor(true, selected);
  Traverse(visitor);
}

void VXScrollAreaElementBase::OnActive(bool active) {
  StateVisitor visitor(false, active);
  Traverse(visitor);
}

VXScrollList* VXScrollAreaElementBase::ParentList() const { return dynamic_cast<VXScrollList*>(m_parent); }

// The row turns active only after its action has run, because both actions are skipped on an
// active row. Clearing m_actionByImage keeps later events from being reported to the model as
// image clicks.
bool VXScrollAreaElementBase::FinishChildClick() {
  m_contentUpdated = false;
  SetActive(true);
  m_actionByImage = false;
  return true;
}

bool VXScrollAreaElementBase::HandleEvent(VXWindowEvent event, const di::IntrusivePtr<VXWindow>& source,
                                          void* data) {
  // Holds the row for the whole handler, since the list and the model are called from here and
  // could let go of it.
  di::IntrusivePtr<VXWindow> self(this);
  VXScrollList* list = ParentList();
  if (event == VXWindowEvent_Press && list) list->SetSelectedWindow(self);
  if (event == VXWindowEvent_Click) {
    if (list) list->SetSelectedWindow(di::IntrusivePtr<VXWindow>());
    if (Named(source, u"image")) {
      m_actionByImage = true;
      ProcessEvent(VXWindowEvent_Click, self, nullptr);
      // The nested click may have changed the row's parent, so the list is looked up again.
      list = ParentList();
      if (m_dataModel && !IsActive() && list && list->IsCanAction()) {
        list->SetActiveRow(self);
        m_dataModel->Action(this);
        GetCommandProcessor()->PlayTickWave();
      }
      return FinishChildClick();
    }
    if (Named(source, u"action")) {
      m_actionByImage = true;
      ProcessEvent(VXWindowEvent_Click, self, nullptr);
      // Unlike the image action, this one requires the row to be selected and does not ask the
      // list.
      if (m_dataModel && !IsActive() && IsSelected()) {
        m_dataModel->ActionAdv(this);
        GetCommandProcessor()->PlayTickWave();
      }
      return FinishChildClick();
    }
  }
  if (m_dataModel) m_dataModel->SetActionByImage(m_actionByImage);
  return VXImageLabel::HandleEvent(event, source, data);
}

bool VXScrollAreaGroupElementBase::HandleEvent(VXWindowEvent event, const di::IntrusivePtr<VXWindow>& source,
                                               void* data) {
  if (event != VXWindowEvent_Click || !Named(source, u"group"))
    return VXScrollAreaElementBase::HandleEvent(event, source, data);
  di::IntrusivePtr<VXWindow> self(this);
  VXScrollList* list = ParentList();
  // While the list cannot act, the click is used up: the group neither toggles nor turns active.
  if (list && !list->IsCanAction()) return true;
  ProcessEvent(VXWindowEvent_Press, self, nullptr);
  // A row that is already active leaves its group as it is.
  if (!IsActive()) {
    if (m_open) CloseGroup();
    else OpenGroup();
    m_contentUpdated = false;
    GetCommandProcessor()->PlayTickWave();
  }
  SetActive(true);
  return true;
}

void VXScrollAreaGroupElementBase::OpenGroup() {
  VXScrollList* list = ParentList();
  if (list == nullptr) return;
  di::IntrusivePtr<VXWindow> self(this);
  list->OnOpenGroup(this);
  // Each sub-row goes in directly after the group row and pushes the earlier ones down, which
  // undoes the ring's reverse order: a ring of C, B, A ends as A, B, C in the list.
  for (VXScrollAreaElementBase* r = m_subRows.First(); r; r = SubRows::Next(r)) list->InsertRowAfter(this, r);
  list->InvalidateLayout();
  list->Update();
  list->ScrollSelected2Top();
  m_open = true;
}

void VXScrollAreaGroupElementBase::CloseGroup() {
  VXScrollList* list = ParentList();
  if (list == nullptr) return;
  di::IntrusivePtr<VXWindow> self(this);
  // The next sub-row is read after the unlink, so UnlinkRow must leave the group links intact. The
  // ring itself is not emptied here, which lets the group open again.
  for (VXScrollAreaElementBase* r = m_subRows.First(); r; r = SubRows::Next(r)) list->UnlinkRow(r);
  list->OnCloseGroup();
  list->InvalidateLayout();
  m_open = false;
}
