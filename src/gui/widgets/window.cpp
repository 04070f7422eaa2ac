// VXWindow: ownership, sizes and box model, flags, traversals and events.
#include "gui/widgets/window.h"

#include <cmath>
#include <cstdint>

#include "foundation/text/wide_number.h"
#include "gui/base/cell_class.h"
#include "gui/context/ui_context.h"
#include "gui/lists/scroll_list.h"
#include "gui/widgets/chart_window.h"
#include "gui/widgets/edit_box.h"
#include "gui/widgets/horizontal_panel.h"
#include "gui/widgets/image_label.h"
#include "gui/widgets/keyboard.h"
#include "gui/widgets/table_window.h"
#include "gui/widgets/vertical_panel.h"

namespace {

// Edges far out (sizes from language packs) stay at the 32-bit limits.
int32_t Add(int32_t a, int64_t b) { return TruncateSize(static_cast<double>(a + b)); }

// The sides are in the order left, top, right, bottom. Sign 1 moves the edges outwards and -1
// inwards: a left edge at 10 with a side of 3 goes to 7 or to 13.
void Grow(vxRect& r, const int32_t* sides, int32_t sign) {
  r.left = Add(r.left, -int64_t{sign} * sides[0]);
  r.top = Add(r.top, -int64_t{sign} * sides[1]);
  r.right = Add(r.right, int64_t{sign} * sides[2]);
  r.bottom = Add(r.bottom, int64_t{sign} * sides[3]);
}

// The three insets of the style's class, all 0 without one.
struct Insets {
  int32_t margins[4] = {0, 0, 0, 0};
  int32_t border[4] = {0, 0, 0, 0};
  int32_t padding[4] = {0, 0, 0, 0};
};

// The normal class supplies the insets in every state, so a window keeps its layout when it is
// selected or disabled. The border has one width for all four sides.
Insets InsetsOf(const VXWindowStyle& style) {
  Insets in;
  if (const CLayoutCellClass* cls = style.GetNormalClass()) {
    for (int k = 0; k < 4; ++k) {
      in.margins[k] = cls->margins[k];
      in.border[k] = cls->border;
      in.padding[k] = cls->padding[k];
    }
  }
  return in;
}

// An empty name ends here, as the suffix alone would otherwise be looked up as a class. Nothing is
// cached; each call searches by name again.
const CLayoutCellClass* ClassNamed(const VXString& name, const vxchar* suffix) {
  if (name.empty()) return nullptr;
  return CLayoutCellClass::GetCellClass((name + suffix).c_str());
}

// Kind 0 is pixels, 1 a share of the parent and 2 a share of the root; 0.5 of a parent 300 wide is
// 150. A window without a parent takes kind 1 from the root. Any other kind gives -1, which the
// layouts read as "no fixed size".
int32_t Desired(const VXWindowSize& size, int32_t parentOuter, int32_t rootOuter, bool hasParent) {
  switch (size.kind) {
    case 0:
      return TruncateSize(size.value);
    case 1:
      return TruncateSize(static_cast<float>(hasParent ? parentOuter : rootOuter) * size.value);
    case 2:
      return TruncateSize(static_cast<float>(rootOuter) * size.value);
    default:
      return -1;
  }
}

}  // namespace

// Converting a double outside the 32-bit range, or a NaN, to an integer is undefined in C++, so
// these cases are caught first. The rest is cut towards zero: 3.9 gives 3 and -3.9 gives -3.
int32_t TruncateSize(double pixels) {
  if (std::isnan(pixels)) return 0;
  if (pixels >= 2147483647.0) return INT32_MAX;
  if (pixels <= -2147483648.0) return INT32_MIN;
  return static_cast<int32_t>(pixels);
}

// The last character picks the unit: "120" is 120 pixels, "50%" is 0.5 of the parent and "25#" is
// 0.25 of the root. Empty text is 0 pixels.
VXWindowSize StringToSize(const VXString& text) {
  VXWindowSize size;
  size.kind = 0;
  size.value = 0.0f;
  if (text.empty()) return size;
  size.value = static_cast<float>(vxwcstod(text.c_str(), nullptr));
  if (text.back() == u'%') {
    size.kind = 1;
    size.value /= 100;
  } else if (text.back() == u'#') {
    size.kind = 2;
    size.value /= 100;
  }
  return size;
}

const CLayoutCellClass* VXWindowStyle::GetNormalClass() const { return ClassNamed(className, u""); }
const CLayoutCellClass* VXWindowStyle::GetSelectedClass() const { return ClassNamed(className, u"_sel"); }
const CLayoutCellClass* VXWindowStyle::GetDisabledClass() const { return ClassNamed(className, u"_dis"); }

// Works from the outside in, with the outer top left corner fixed. With width 100 at left 0,
// margins of 5, a border of 1 and padding of 4, the content runs from 10 to 90.
void VXWindowBoxModel::SetSizeByMargins(int32_t w, int32_t h, const VXWindowStyle& style) {
  const Insets in = InsetsOf(style);
  outer.right = Add(outer.left, w);
  outer.bottom = Add(outer.top, h);
  border = outer;
  Grow(border, in.margins, -1);
  padding = border;
  Grow(padding, in.border, -1);
  content = padding;
  Grow(content, in.padding, -1);
}

// The reverse of SetSizeByMargins: the content's top left corner stays and the other boxes grow
// around it, so the outer corner may move. A content of 0 to 80 with margins 5, border 1 and
// padding 4 gives an outer box from -10 to 90.
void VXWindowBoxModel::SetSizeByContent(int32_t w, int32_t h, const VXWindowStyle& style) {
  const Insets in = InsetsOf(style);
  content.right = Add(content.left, w);
  content.bottom = Add(content.top, h);
  padding = content;
  Grow(padding, in.padding, 1);
  border = padding;
  Grow(border, in.border, 1);
  outer = border;
  Grow(outer, in.margins, 1);
}

void VXWindowBoxModel::SetPosByMargins(int32_t x, int32_t y, const VXWindowStyle& style) {
  // The size is taken before the corner moves, otherwise the move would change it. The difference
  // is formed in 64 bits because edges near the 32-bit limits would overflow.
  const int32_t w = TruncateSize(static_cast<double>(int64_t{outer.right} - outer.left));
  const int32_t h = TruncateSize(static_cast<double>(int64_t{outer.bottom} - outer.top));
  outer.left = x;
  outer.top = y;
  SetSizeByMargins(w, h, style);
}

// The element names of the widgets built so far; the others join with their
// widgets.
static void FillLoadMap(VXWindow::LoadMap& map) {
  map[VXString(u"ImageLabel")] = &Create<VXImageLabel>;
  map[VXString(u"table")] = &Create<VXTableWindow>;
  map[VXString(u"VerticalPanel")] = &Create<VXVerticalPanel>;
  map[VXString(u"WebView")] = &Create<VXWebView>;
  map[VXString(u"ScrollList")] = &Create<VXScrollList>;
  map[VXString(u"EditBox")] = &Create<VXEditBox>;
  map[VXString(u"HorizontalPanel")] = &Create<VXHorizontalPanel>;
  map[VXString(u"Keyboard")] = &VXAbstractKeyboard::CreateEx;
  map[VXString(u"ChartWnd")] = &Create<VXChartWnd>;
}

// The map is filled whole or not at all: running out of memory half-way
// would leave later layouts without the widgets not yet entered.
VXWindow::VXWindow(VXUIContext* context, VXWindow* parent) : m_parent(parent), m_context(context) {
  // The first window constructed fills the shared map and later ones find it ready. The parent is
  // only noted here; the window enters the parent's child list through AddChild.
  if (!s_LoadMap().empty()) return;
  LoadMap filled;
  FillLoadMap(filled);
  s_LoadMap().swap(filled);
}

// The window owns its data model. The children are released first, while the model still exists.
VXWindow::~VXWindow() {
  m_children.Clear();
  delete m_dataModel;
}

void VXWindowRemoveFromRing(VXWindow* window) {
  if (window == nullptr || window->m_parent == nullptr) return;
  // A window without neighbours is either the only child or in no list at all; comparing it with
  // the first child tells the two apart, so that Remove is not called for a window outside the
  // list.
  if (window->m_prev == nullptr && window->m_next == nullptr && window->m_parent->FirstChild() != window) return;
  window->m_parent->m_children.Remove(window);
}

void VXWindow::AddChild(VXWindow* child) { m_children.PushBack(child); }

void VXWindow::SetContext(VXUIContext* context) {
  m_context = context;
  for (VXWindow* c = FirstChild(); c; c = c->m_next) c->SetContext(context);
}

// Takes ownership of the model and deletes the former one. Setting the same model again must do
// nothing, or the window would keep a pointer to a deleted object.
void VXWindow::SetDataModel(VXDataModel* model) {
  if (model == m_dataModel) return;
  delete m_dataModel;
  m_dataModel = model;
}

// Writes the flags directly, so no OnShow, OnActive or OnSelected is called and nothing is
// invalidated. The enabled flag is left alone.
void VXWindow::Reset(bool children) {
  m_visible = true;
  m_active = m_selected = m_layoutValid = m_contentUpdated = false;
  if (!children) return;
  for (VXWindow* c = FirstChild(); c; c = c->m_next) c->Reset(true);
}

// Goes through the setters, unlike Reset, so each window whose state changes is invalidated and
// gets its callback.
void VXWindow::ClearSelection() {
  SetActive(false);
  SetSelected(false);
  for (VXWindow* c = FirstChild(); c; c = c->m_next) c->ClearSelection();
}

bool VXWindow::Update() {
  RecalculateChildRects();
  return true;
}

void VXWindow::UpdateContent() {
  if (m_dataModel) m_dataModel->UpdateContent(this);
  // Set even without a data model, so the flag means that the update was run, not that anything
  // was filled in.
  m_contentUpdated = true;
}

void VXWindow::SetSize(int32_t w, int32_t h) {
  // An unchanged size returns before the boxes are computed, so a style with other insets does not
  // take effect through this call alone.
  if (m_box.outer.right - m_box.outer.left == w && m_box.outer.bottom - m_box.outer.top == h) return;
  m_box.SetSizeByMargins(w, h, m_style);
  m_layoutValid = false;
  Invalidate();
}

void VXWindow::SetPosition(const vxPoint& p) {
  if (m_box.outer.left == p.x && m_box.outer.top == p.y) return;
  m_box.SetPosByMargins(p.x, p.y, m_style);
  // Child positions are absolute and derived from the content box, so a move makes the children's
  // layout out of date just as a new size does.
  m_layoutValid = false;
  Invalidate();
}

// Measures against the outer boxes of the parent and root, margins included. Without a context the
// root counts as 0 wide. A negative result leaves the choice to the layout that asked.
int32_t VXWindow::GetDesiredWidth() const {
  const VXWindow* root = m_context ? m_context->GetRoot() : nullptr;
  const int32_t rootW = root ? root->m_box.outer.right - root->m_box.outer.left : 0;
  const int32_t parentW = m_parent ? m_parent->m_box.outer.right - m_parent->m_box.outer.left : 0;
  return Desired(m_style.width, parentW, rootW, m_parent != nullptr);
}

int32_t VXWindow::GetDesiredHeight() const {
  const VXWindow* root = m_context ? m_context->GetRoot() : nullptr;
  const int32_t rootH = root ? root->m_box.outer.bottom - root->m_box.outer.top : 0;
  const int32_t parentH = m_parent ? m_parent->m_box.outer.bottom - m_parent->m_box.outer.top : 0;
  return Desired(m_style.height, parentH, rootH, m_parent != nullptr);
}

void VXWindow::Invalidate() {
  if (m_context) m_context->InvalidateRect(m_box.outer);
}

void VXWindow::SetSelected(bool selected) {
  if (selected == m_selected) return;
  Invalidate();
  m_selected = selected;
  // Called after the flag has changed, so the handler sees the new state; an unchanged value
  // returns earlier and calls nothing.
  OnSelected(selected);
}

void VXWindow::SetActive(bool active) {
  if (active == m_active) return;
  Invalidate();
  m_active = active;
  OnActive(active);
}

void VXWindow::SetVisible(bool visible) {
  if (visible == m_visible) return;
  if (visible) Invalidate();
  m_visible = visible;
  OnShow(visible);
}

void VXWindow::SetEnable(bool enabled) {
  if (enabled && !m_enabled) Invalidate();
  m_enabled = enabled;
}

// An ancestor that is hidden or marked to be skipped takes its whole subtree out of key selection;
// an ancestor that is merely disabled does not.
bool VXWindow::IsSkipKeySelection() const {
  if (m_skipKeySelection || !m_visible || !m_enabled) return true;
  for (const VXWindow* a = m_parent; a; a = a->m_parent)
    if (a->m_skipKeySelection || !a->m_visible) return true;
  return false;
}

// Searches depth first, beginning with this window and ignoring case. With duplicate names the
// first in that order is returned.
VXWindow* VXWindow::GetChildByName(const vxchar* name, bool) {
  if (name == nullptr) return nullptr;
  if (m_name.CompareNoCase(name) == 0) return this;
  for (VXWindow* c = FirstChild(); c; c = c->m_next)
    if (VXWindow* found = c->GetChildByName(name)) return found;
  return nullptr;
}

// A hidden or disabled window, or one whose border box misses the point, returns 2, which cuts off
// its children too; a child reaching beyond its parent is therefore not hit there. Points on the
// edge are outside.
int32_t VXWindow::PointVisitor::BeforeChildren(VXWindow& w) {
  const vxRect& r = w.GetBoxModel().border;
  if (!w.IsVisible() || !w.IsEnabled()) return 2;
  const bool inside = r.left < m_point.x && m_point.x < r.right && r.top < m_point.y && m_point.y < r.bottom;
  return inside ? 0 : 2;
}

// BeforeChildren answers 1 to take this window at once and 2 to skip it with its subtree;
// otherwise the children are tried first. The window itself is then the result unless
// AfterChildren answers 2. The first window found ends the walk.
VXWindow* VXWindow::Traverse(IWindowVisitor& visitor) {
  const int32_t before = visitor.BeforeChildren(*this);
  if (before == 1) return this;
  if (before == 2) return nullptr;
  for (VXWindow* c = FirstChild(); c; c = c->m_next)
    if (VXWindow* found = c->Traverse(visitor)) return found;
  return visitor.AfterChildren(*this) != 2 ? this : nullptr;
}

// Like Traverse but from the last child back, so of two overlapping siblings that both match, the
// later one is found.
VXWindow* VXWindow::InverseTraverse(IWindowVisitor& visitor) {
  const int32_t before = visitor.BeforeChildren(*this);
  if (before == 1) return this;
  if (before == 2) return nullptr;
  for (VXWindow* c = m_children.Last(); c; c = c->m_prev)
    if (VXWindow* found = c->InverseTraverse(visitor)) return found;
  return visitor.AfterChildren(*this) != 2 ? this : nullptr;
}

int VXWindow::ProcessEvent(VXWindowEvent event, const di::IntrusivePtr<VXWindow>& sender, void* data) {
  // The walk holds the windows it passes, so a handler that drops part of
  // the tree does not free the window the walk stands on.
  di::IntrusivePtr<VXWindow> self(this);
  // The event rises from this window to the root until a handler accepts it, with the sender
  // unchanged on the way; only if none does is the context asked.
  for (di::IntrusivePtr<VXWindow> w(this); w; w = w->m_parent)
    if (w->HandleEvent(event, sender, data)) return 1;
  return m_context && m_context->UnhandledEvent(event, sender, data) ? 1 : 0;
}

void VXWindow::RecalculateChildRects() {
  const vxRect& content = m_box.content;
  const int32_t fullW = content.right - content.left;
  const int32_t fullH = content.bottom - content.top;
  // Every child starts at the content's top left corner, so children overlap unless a derived
  // class lays them out otherwise. A negative desired size means the full content width or height.
  for (VXWindow* c = FirstChild(); c; c = c->m_next) {
    c->SetPosition(vxPoint{content.left, content.top});
    const int32_t w = c->GetDesiredWidth();
    const int32_t h = c->GetDesiredHeight();
    c->SetSize(w < 0 ? fullW : w, h < 0 ? fullH : h);
  }
  m_layoutValid = true;
}

// A local static is built at its first use, so the map is ready even for a window constructed
// during static initialisation.
VXWindow::LoadMap& VXWindow::s_LoadMap() {
  static LoadMap map;
  return map;
}
