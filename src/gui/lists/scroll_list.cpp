// VXScrollList: the store, the rows in their three rings, the layout pass,
// the reset, groups; and the layout element manager with its pool.
#include "gui/lists/scroll_list.h"

#include "gui/widgets/layout_cell.h"
#include "gui/xml/layout_document.h"

namespace {

int32_t HeightOf(const VXWindow* w) { return w->GetRect().bottom - w->GetRect().top; }

// Upper limit on the rows made per load request; CalcNum2Add cuts the last batch down to what the
// store still has.
const int32_t kBatch = 20;

}  // namespace

VXScrollList::VXScrollList(VXUIContext* context, VXWindow* parent) : VXScrollArea(context, parent) {
  m_spacing = 1;
  if (m_context) m_context->AddListener(this);
  InitAutoScroll();
}

VXScrollList::~VXScrollList() {
  // The fling ends and both listeners are taken off first, while the rows and the store they could
  // still reach exist.
  StopScroll(false);
  if (m_context) m_context->RemoveListener(this);
  if (m_store) m_store->RemoveListener(&m_listener);
  for (Rows* r : {&m_savedAbove, &m_savedBelow, &m_savedBefore, &m_savedAfter, &m_above, &m_below}) r->Clear();
}

// Appends the rows of one ring to the end of the other in the same order. A window carries a
// single pair of m_next and m_prev links, so it must leave its ring before it enters another; the
// hold keeps it alive in between.
void VXScrollList::MoveAll(Rows& from, Rows& to) {
  while (VXWindow* row = from.First()) {
    di::IntrusivePtr<VXWindow> hold(row);
    from.Remove(row);
    to.PushBack(row);
  }
}

int VXScrollList::LoadFromXml(VXXMLDocument* doc) {
  if (!VXScrollArea::LoadFromXml(doc)) return 0;
  CPropertyContainer* props = doc->GetPropertyContainer();
  m_headerClass = props->GetPropertySTR(u"headerClass", u"");
  m_footerClass = props->GetPropertySTR(u"footerClass", u"");
  m_delimiterColor = static_cast<uint32_t>(CLayoutCell::ColorFromString(props->GetPropertySTR(u"delimiterColor", u"").c_str()));
  return 1;
}

VXWindow* VXScrollList::Traverse(IWindowVisitor& visitor) {
  // A visitor of kind 1 sees the list as one window and is not led into the rows. Its answer 1
  // before the children ends the walk with the list as the result, and 2 ends it with null.
  if (visitor.Kind() != 1) return VXScrollArea::Traverse(visitor);
  const int32_t before = visitor.BeforeChildren(*this);
  if (before == 1) return this;
  if (before == 2) return nullptr;
  return visitor.AfterChildren(*this) != 2 ? this : nullptr;
}

// Rows are laid out where they are painted (the scroll buffer in smooth
// mode) and moved without their children when the list scrolls; before a
// touch looks for the child under the finger each displayed row lays its
// children out again at its own place, or a tap on a row's "image" or
// "group" would miss that child and land on the row.
VXWindow* VXScrollList::InverseTraverse(IWindowVisitor& visitor) {
  struct LayOut : IWindowVisitor {
    int32_t BeforeChildren(VXWindow& w) override {
      if (!w.IsLayoutValid()) w.Update();
      return 0;
    }
  } layOut;
  for (VXWindow* row = m_children.First(); row; row = row->m_next) row->Traverse(layOut);
  return VXScrollArea::InverseTraverse(visitor);
}

void VXScrollList::SetStore(const di::IntrusivePtr<VXListStore>& store) {
  if (m_store) m_store->RemoveListener(&m_listener);
  m_store = store;
  if (m_store) m_store->AddListener(&m_listener);
  // The old rows go and m_loaded returns to 0 before CreateElements runs, so the new store is read
  // from item 0.
  Reset(false);
  if (m_store) CreateElements();
}

void VXScrollList::SetElementManager(const di::IntrusivePtr<VXElementManager>& manager) {
  // Reset must come before the assignment, so that the rows go back to the manager that made them.
  // No rows are made here: a list whose store was set earlier stays empty until CreateElements or
  // a load request.
  Reset(false);
  m_manager = manager;
}

void VXScrollList::CreateElements() {
  if (!m_store) return;
  // With a load-more handler set, just the first batch is made and HasNextElement asks for the
  // rest; without one nothing would ask later, so the whole store is turned into rows now.
  const int n = m_handlers[ScrollEventLoadMore] ? CalcNum2Add() : m_store->GetSize();
  AddElements(m_loaded, n);
}

// Rows stand for the items from 0 in order: an item that has its row already
// gets no second one when a store tells of it again (the search keyboard's
// store tells of each row as it is added and then of all its rows).
void VXScrollList::AddElements(int start, int count) {
  // Nothing is added while a group is open: a row put into m_below now would stand ahead of the
  // saved rows that OnCloseGroup appends there.
  if (m_groupOpen || !m_store || !m_manager) return;
  // With m_loaded at 3, a call for items 0 to 4 starts at 3 and makes rows for 3 and 4 alone.
  for (int i = start < m_loaded ? m_loaded : start; i < start + count; ++i) {
    di::IntrusivePtr<VXWindow> row = m_manager->CreateElement(this, m_store->GetDataModel(i));
    if (!row) continue;
    m_below.PushBack(row.get());
    ++m_loaded;
  }
}

void VXScrollList::AddElements(int count) {
  if (!m_store) return;
  // The count is cut to the items that have no row yet: with 10 items and 7 loaded, a count of 5
  // adds 3. A zero or negative rest adds nothing.
  const int left = m_store->GetSize() - m_loaded;
  AddElements(m_loaded, count > left ? left : count);
}

int VXScrollList::CalcNum2Add() const {
  const int size = m_store ? m_store->GetSize() : 0;
  // A store of 45 items gives 20, 20, 5 and then 0.
  return m_loaded + kBatch <= size ? kBatch : size - m_loaded;
}

void VXScrollList::OnLoadElements(ScrollEventType, const ScrollEvent&) {
  const int n = CalcNum2Add();
  if (n > 0) AddElements(m_loaded, n);
}

// True means that a handler ran, not that it did anything, so HasNextElement looks at m_below
// again afterwards.
bool VXScrollList::Raise(ScrollEventType type) {
  if (!m_handlers[type]) return false;
  ScrollEvent event;
  event.list = this;
  event.store = m_store;
  m_handlers[type](type, event);
  return true;
}

// Not a plain query: when m_below is empty it raises the load-more event, which may create a batch
// of rows before the answer is given.
bool VXScrollList::HasNextElement() {
  if (!m_below.Empty()) return true;
  if (!Raise(ScrollEventLoadMore)) return false;
  return !m_below.Empty();
}

// The row leaves its ring here, so the caller has to link it into another one or the list loses
// it.
di::IntrusivePtr<VXWindow> VXScrollList::GetNextElement() {
  di::IntrusivePtr<VXWindow> row(m_below.First());
  if (row) m_below.Remove(row.get());
  return row;
}

di::IntrusivePtr<VXWindow> VXScrollList::GetPrevElement() {
  // The last row above is the one next to the view, just as the first row below is.
  di::IntrusivePtr<VXWindow> row(m_above.Last());
  if (row) m_above.Remove(row.get());
  return row;
}

// Counts through the rows above, displayed and below as one sequence: with 4 rows above, the
// second displayed row has index 5. Rows put aside by an open group are not counted.
int VXScrollList::GetIndex(const VXWindow* row) const {
  int i = 0;
  for (const Rows* r : {&m_above, &m_children, &m_below})
    for (VXWindow* w = r->First(); w; w = w->m_next, ++i)
      if (w == row) return i;
  return -1;
}

void VXScrollList::UpdateChildsContent() {
  for (const Rows* r : {&m_above, &m_children, &m_below})
    for (VXWindow* w = r->First(); w; w = w->m_next) w->UpdateContent();
  m_bufDirty = true;
}

bool VXScrollList::IsActiveItemVisible() const { return m_active && m_children.Contains(m_active.get()); }

int64_t VXScrollList::LengthAllItems() const {
  int64_t length = 0;
  for (VXWindow* w = m_children.First(); w; w = w->m_next) length += HeightOf(w);
  for (const Rows* r : {&m_above, &m_below})
    for (VXWindow* w = r->First(); w; w = w->m_next) length += HeightOf(w) ? HeightOf(w) : w->GetDesiredHeight();
  return length;
}

bool VXScrollList::IsShortList() const { return LengthAllItems() < 2 * int64_t{Height()}; }

bool VXScrollList::IsVerticalSizeLargeHeight() { return LengthAllItems() > Height() || HasNextElement(); }

void VXScrollList::StoreListener::StoreEventClear() { m_list->Reset(false); }

void VXScrollList::StoreListener::StoreEventAdd(int start, int count) {
  m_list->AddElements(start, count);
  m_list->InvalidateLayout();
}

void VXScrollList::StoreListener::StoreEventAdd(int count) {
  m_list->AddElements(count);
  m_list->InvalidateLayout();
}

void VXScrollList::FitRow(VXWindow* row) {
  row->SetVisible(true);
  SetChildSizeStrong(row);
}

// Measures the displayed rows, fills the space left from m_below or sends surplus rows back there,
// then places and shifts what remains. Without a store it returns false and lays out nothing.
bool VXScrollList::Update() {
  if (!m_store) return false;
  const int32_t h = Height();
  int64_t y = 0;
  VXWindow* unfit = nullptr;
  for (VXWindow* row = m_children.First(); row; row = row->m_next) {
    if (HeightOf(row) == 0) SetChildSizeStrong(row);
    // Smooth mode keeps a row that is cut by the bottom edge, the other mode drops it. With height
    // 100, spacing 1 and rows of 40, the rows end at 41, 82 and 123: in smooth mode the fourth row
    // is the first unfit one, otherwise the third is.
    if (m_smooth && y >= h) {
      unfit = row;
      break;
    }
    y += HeightOf(row) + m_spacing;
    if (!m_smooth && y > h) {
      unfit = row;
      break;
    }
    row->SetVisible(true);
  }
  if (m_smooth) y += m_shift;
  // A negative shift moves the rows up and opens a gap at the bottom. With height 100 and rows
  // ending at 123, a shift of -40 gives 83 and one more row is fetched; a gap of 9 px or less is
  // left as it is.
  while (unfit == nullptr && y + 9 < h && HasNextElement()) {
    di::IntrusivePtr<VXWindow> row = GetNextElement();
    FitRow(row.get());
    m_children.PushBack(row.get());
    y += HeightOf(row.get()) + m_spacing;
    m_bufDirty = true;
    if (!m_smooth && y > h) break;
  }
  // Rows leave from the end, up to and including the unfit one, and each goes to the front of
  // m_below, which keeps the store's order.
  while (unfit) {
    di::IntrusivePtr<VXWindow> row(m_children.Last());
    m_children.Remove(row.get());
    m_below.PushFront(row.get());
    if (row.get() == unfit) break;
  }
  if (!m_active && m_selectFirst) SelectFirst();
  RecalculateChildRects();
  // The pending shift is applied after the rectangles have been worked out, as a separate step.
  ShiftChilds(m_shift);
  Raise(ScrollEventUpdated);
  ResetDrawRect();
  return true;
}

// A list never drawn has no viewport yet: before its page's first frame
// (a group opened as the page opens) it only adds its own rectangle to what
// is due, or that frame would draw the list's rectangle, not laid out yet,
// and so nothing at all.
void VXScrollList::ResetDrawRect() {
  if (m_context == nullptr) return;
  if (m_vp == nullptr) {
    Invalidate();
    return;
  }
  const vxRect whole{0, 0, GetViewportWidth(m_vp), GetViewportHeight(m_vp)};
  m_context->SetDrawRect(&whole);
}

// Each row is unlinked before the manager gets it, because the manager may link it into its own
// pool. Without a manager the rows are simply let go.
void VXScrollList::ReleaseAll(Rows& rows) {
  while (VXWindow* row = rows.First()) {
    di::IntrusivePtr<VXWindow> hold(row);
    rows.Remove(row);
    if (m_manager) m_manager->ReleaseElement(hold);
  }
}

// A group left open goes too: its put-aside rows back to the manager, so no
// row of the old store comes back when the next group closes.
void VXScrollList::Reset(bool deep) {
  // The fling has to stop before the rows it moves are taken away.
  StopScroll(false);
  for (Rows* r : {&m_above, &m_children, &m_below, &m_savedAbove, &m_savedBefore, &m_savedAfter, &m_savedBelow})
    ReleaseAll(*r);
  m_groupOpen = false;
  m_active.reset();
  m_pressed.reset();
  m_pressSource.reset();
  InitAutoScroll();
  VXWindow::Reset(deep);
  // AddElements skips items below this count, so it must return to 0 or the next store's first
  // items would get no rows.
  m_loaded = 0;
  m_bufDirty = true;
}

void VXScrollList::InsertRowAfter(VXWindow* pos, VXWindow* row) {
  // m_loaded is left alone, as it counts the rows made for store items.
  m_children.InsertAfter(pos, row);
  m_layoutValid = false;
}

void VXScrollList::UnlinkRow(VXWindow* row) {
  for (Rows* r : {&m_children, &m_above, &m_below})
    if (r->Contains(row)) {
      r->Remove(row);
      return;
    }
}

// Leaves the group as the one displayed row and puts the others aside by place. With A above, B, G
// and C displayed and D below, opening G saves A, B, C and D in the above, before, after and below
// rings. The group must be displayed already, which OpenGroup sees to.
void VXScrollList::OnOpenGroup(VXWindow* group) {
  m_groupOpen = true;
  m_pressPending = false;
  di::IntrusivePtr<VXWindow> hold(group);
  MoveAll(m_below, m_savedBelow);
  MoveAll(m_above, m_savedAbove);
  while (m_children.First() && m_children.First() != group) {
    di::IntrusivePtr<VXWindow> row(m_children.First());
    m_children.Remove(row.get());
    m_savedBefore.PushBack(row.get());
  }
  if (m_children.Contains(group)) m_children.Remove(group);
  MoveAll(m_children, m_savedAfter);
  m_children.PushBack(group);
  if (m_context) m_context->SetExtDrawRect(nullptr);
}

void VXScrollList::OnCloseGroup() {
  if (!m_groupOpen) return;
  m_groupOpen = false;
  MoveAll(m_savedBelow, m_below);
  MoveAll(m_savedAbove, m_above);
  // The first displayed row is taken to be the group, and the saved rows are appended behind
  // whatever the rings still hold. Rows the group added must therefore be unlinked by now, or they
  // would end up ahead of the saved ones.
  di::IntrusivePtr<VXWindow> group(m_children.First());
  if (group) m_children.Remove(group.get());
  MoveAll(m_savedBefore, m_children);
  if (group) m_children.PushBack(group.get());
  MoveAll(m_savedAfter, m_children);
}

void VXScrollList::OnCmdClose() {
  OnCloseGroup();
  m_shift = 0;
}

// Brings every row above back into view, the last displayed ones going below.
void VXScrollList::MoveAboveToTop() {
  while (di::IntrusivePtr<VXWindow> row = GetPrevElement()) {
    m_children.PushFront(row.get());
    di::IntrusivePtr<VXWindow> last(m_children.Last());
    // This happens when no row was displayed: the last one is then the row just brought in, and it
    // has to stay.
    if (last.get() == row.get()) continue;
    m_children.Remove(last.get());
    m_below.PushFront(last.get());
  }
}

void VXScrollList::CloseGroup() {
  if (m_groupOpen && m_children.First()) {
    // Rows scrolled off the top while the group was open come back first, so that the group's row
    // is again the first displayed one.
    MoveAboveToTop();
    if (auto* group = dynamic_cast<VXScrollAreaGroupElementBase*>(m_children.First())) {
      di::IntrusivePtr<VXWindow> hold(group);
      group->CloseGroup();
    }
  }
  m_bufDirty = true;
  m_shift = 0;
  m_layoutValid = false;
}

VXWindow* VXScrollList::RowAt(int index) const {
  int i = 0;
  for (const Rows* r : {&m_above, &m_children, &m_below})
    for (VXWindow* w = r->First(); w; w = w->m_next, ++i)
      if (i == index) return w;
  return nullptr;
}

// Rows are loaded while the index lies beyond them.
void VXScrollList::OpenGroup(int index) {
  VXWindow* target = RowAt(index);
  while (target == nullptr && index >= 0 && m_handlers[ScrollEventLoadMore]) {
    const int32_t before = m_loaded;
    Raise(ScrollEventLoadMore);
    // A handler that loaded nothing ends the loop, which would otherwise never finish for an index
    // past the store's end.
    if (m_loaded == before) break;
    target = RowAt(index);
  }
  auto* group = dynamic_cast<VXScrollAreaGroupElementBase*>(target);
  if (group == nullptr) return;
  di::IntrusivePtr<VXWindow> hold(group);
  // Moves the view row by row until the group is displayed, one row in and one out at each step so
  // the number shown stays the same. The second loop does this in the other direction.
  while (m_above.Contains(group)) {
    di::IntrusivePtr<VXWindow> row = GetPrevElement();
    m_children.PushFront(row.get());
    di::IntrusivePtr<VXWindow> last(m_children.Last());
    m_children.Remove(last.get());
    m_below.PushFront(last.get());
  }
  while (m_below.Contains(group)) {
    di::IntrusivePtr<VXWindow> row = GetNextElement();
    m_children.PushBack(row.get());
    di::IntrusivePtr<VXWindow> first(m_children.First());
    m_children.Remove(first.get());
    m_above.PushBack(first.get());
  }
  group->OpenGroup();
}

di::IntrusivePtr<VXWindow> VXLayoutElementManager::CreateListWindow(VXWindow* list) {
  return di::IntrusivePtr<VXWindow>(new VXWindow(list->GetContext(), list));
}

// Takes over the model: it goes to the row, or is deleted when the layout can't be loaded. A
// pooled row skips the loading, so it needs the deep reset to shed its former use.
di::IntrusivePtr<VXWindow> VXLayoutElementManager::CreateElement(VXWindow* list, VXDataModel* model) {
  di::IntrusivePtr<VXWindow> row(m_pool.First());
  if (row) {
    m_pool.Remove(row.get());
    row->SetParent(list);
    row->Reset(true);
  } else {
    row = CreateListWindow(list);
    const vxchar* own = model ? model->GetLayoutName() : nullptr;
    // A layout named by the model comes before the manager's own one; a null or empty name falls
    // back to it.
    const VXString layout = own && own[0] ? VXString(own) : m_layout;
    VXUIContext* context = list->GetContext();
    if (!context || !context->LoadFromLayout(row, layout)) {
      delete model;
      return di::IntrusivePtr<VXWindow>();
    }
  }
  row->SetDataModel(model);
  if (model) model->SetWindow(row.get());
  return row;
}

void VXLayoutElementManager::ReleaseElement(const di::IntrusivePtr<VXWindow>& row) {
  // Released rows go to the front and CreateElement takes from the front, so the latest one is
  // reused first.
  if (row) m_pool.PushFront(row.get());
}
