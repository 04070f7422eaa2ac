// VXUIContext: its life, layouts, focus, drawing and the commands it hands on.
#include "gui/context/ui_context.h"
#include "gui/context/cell_visitors.h"

#include <algorithm>
#include <new>

#include "foundation/diagnostics/trace.h"

#include "foundation/memory/memory_boundary.h"
#include "gui/language/lang_manager.h"
#include "gui/lists/draw_menu_visitor.h"
#include "gui/widgets/image_label.h"
#include "gui/xml/layout_document.h"
#include "platform/screen_info.h"

// Shared by all contexts: setting or clearing it through one changes what GetDrawRect answers for
// the others too.
vxRect VXUIContext::m_drawRectExt = {0, 0, 0, 0};

namespace {

const vxchar kHidden[] = u"_hidden";
// Units in kHidden without its terminator; the two must change together.
const size_t kHiddenLength = 7;

class UpdateTextVisitor : public IWindowVisitor {
 public:
  int32_t BeforeChildren(VXWindow& w) override {
    w.SetContentUpdated(false);
    return 0;
  }
};

class EnableVisitor : public IWindowVisitor {
 public:
  // Keeps the caller's pointer without copying the text, so the command must outlive the walk.
  EnableVisitor(const vxchar* command, bool enable) : m_command(command), m_enable(enable) {}
  int32_t BeforeChildren(VXWindow& w) override {
    VXImageLabel* label = w.ToImageLabel();
    if (label && label->IsCommandCell()) {
      VXString command;
      label->GetCommand(command);
      if (command.CompareNoCase(m_command) == 0) w.SetEnable(m_enable);
    }
    return 0;
  }

 private:
  const vxchar* m_command;
  bool m_enable;
};

class ExtRectVisitor : public IWindowVisitor {
 public:
  int32_t BeforeChildren(VXWindow& w) override {
    if (VXImageLabel* label = w.ToImageLabel()) label->GetCell().ReportExtRect();
    return 0;
  }
};

}  // namespace

vx_vector<VXUIContext*>& VXUIContext::Objects() {
  static vx_vector<VXUIContext*> objects;
  return objects;
}

VXUIContext::VXUIContext() { Objects().push_back(this); }

VXUIContext::~VXUIContext() {
  auto& objects = Objects();
  // Leaving the list comes first, so that an empty list below means no other context lives and the
  // shared keyboards can go.
  objects.erase(std::remove(objects.begin(), objects.end(), this), objects.end());
  if (objects.empty()) {
    s_keyboards().clear();
    Keyboards().clear();
  }
  // Has to run while m_root still holds the tree, because the shared windows are taken out of it
  // here.
  ReleaseTree();
  ForgetSharedWindows();
  m_dragWindow.reset();
  m_keyReceiver.reset();
  m_keyboardHost.reset();
  m_focus.reset();
  m_root.reset();
}

unsigned VXUIContext::LiveContexts() { return static_cast<unsigned>(Objects().size()); }

namespace {

// Undoes what a layout load pushed, also when running out of memory ends it.
class LoadingScope {
 public:
  LoadingScope(vx_vector<VXString>& loading, VXXMLDocument* doc, const VXString& name)
      : m_loading(loading), m_doc(doc) {
    m_doc->Push();
    m_loading.push_back(name);  // room was reserved: this does not throw
  }
  ~LoadingScope() {
    if (m_doc) m_doc->Pop();
    m_loading.pop_back();
  }
  // Clears m_doc before popping, so that the destructor does not pop the document a second time;
  // the name still comes off the list there.
  bool Pop() {
    VXXMLDocument* doc = m_doc;
    m_doc = nullptr;
    return doc->Pop() == 0;
  }

 private:
  vx_vector<VXString>& m_loading;
  VXXMLDocument* m_doc;
};

}  // namespace

// Running out of memory goes on up to the page being built, so that no page
// is left with part of its tree.
int VXUIContext::LoadFromLayout(di::IntrusivePtr<VXWindow> target, const VXString& name) {
  if (!target) return 0;
  // Case is ignored. With "A" and then "B" loading, a reference from "B" to "a" matches the first
  // entry and fails before the document is pushed again.
  for (const VXString& open : m_loading)
    if (open.CompareNoCase(name.c_str()) == 0) return 0;
  VXXMLDocument* doc = GetLangManager()->GetContainer(u"layout", name.c_str());
  if (doc == nullptr) return 0;
  // Keeps the vector's growth out of LoadingScope's constructor: a throw there after Push would
  // skip the destructor and leave the document pushed.
  m_loading.reserve(m_loading.size() + 1);
  LoadingScope scope(m_loading, doc, name);
  VXString path;
  path.Format(u"\\\\layout:name=%s", name.c_str());
  const bool found = doc->Navigate(path.c_str(), 0) == 0;
  const bool loaded = found && target->LoadFromXml(doc) != 0;
  // Popped by hand rather than left to the destructor, because a failed pop also makes the load
  // fail.
  const bool popped = scope.Pop();
  return found && loaded && popped ? 1 : 0;
}

// Lack of memory ends here as null, with the partly built root released during unwinding, so
// CreateLayout treats it like a layout that was not found.
di::IntrusivePtr<VXWindow> VXUIContext::LoadFromLayout(const VXString& name) {
  try {
    di::IntrusivePtr<VXWindow> root(new VXWindow(this, nullptr));
    if (LoadFromLayout(root, name)) return root;
  } catch (...) {
    VxRethrowUnlessNoMemory();
    trace("no memory to build the layout '%s'", name.GetAString().c_str());
  }
  return di::IntrusivePtr<VXWindow>();
}

int VXUIContext::CreateLayout(const vxchar* name, const vxRect& rect) {
  try {
    const VXString layout(name ? name : u"");
    // Runs before the check, so a failed load also gives up the previous tree.
    SetRoot(LoadFromLayout(layout));
    if (!m_root) return 1;
    m_layoutName = layout;
    // Only the extent of the rectangle counts: {10, 20, 330, 260} sizes the root to 320 by 240.
    m_root->SetSize(rect.right - rect.left, rect.bottom - rect.top);
    m_focus.reset();
    m_keyReceiver.reset();
    CLangManager* lm = GetLangManager();
    // The document may be reset only now, since building the tree reads from it.
    if (lm->m_releaseAfterUse)
      if (VXXMLDocument* doc = lm->GetContainer(u"layout", layout.c_str())) doc->Reset();
  } catch (...) {
    VxRethrowUnlessNoMemory();
    SetRoot(di::IntrusivePtr<VXWindow>());
    return 1;
  }
  return 0;
}

void VXUIContext::SetRoot(const di::IntrusivePtr<VXWindow>& root) {
  // Setting the same root again must do nothing, as ReleaseTree would pull the shared windows out
  // of a tree that stays in use.
  if (root == m_root.get()) return;
  ReleaseTree();
  m_root = root;
}

void VXUIContext::DrawMenu(const vxRect& rect, CViewPort& viewport) {
  if (!m_root) return;
  di::IntrusivePtr<VXWindow> root(m_root);
  // Zero width and zero height together ask for the whole root; a rectangle with just one of them
  // zero is passed on as it is.
  const bool empty = rect.right == rect.left && rect.bottom == rect.top;
  DrawMenuVisitor draw(empty ? root->GetRect() : rect, viewport);
  root->Traverse(draw);
}

void VXUIContext::SetConnection(ILayoutManagerConnection* connection) {
  // Not owned, and null is allowed: ExecuteButton and UnhandledEvent then report the command as
  // not handled.
  m_connection = connection;
  m_drawRectExt = vxRect{0, 0, 0, 0};
}

void VXUIContext::SetDrawRect(const vxRect* rect) { m_drawRect = rect ? *rect : vxRect{0, 0, 0, 0}; }
void VXUIContext::SetExtDrawRect(const vxRect* rect) { m_drawRectExt = rect ? *rect : vxRect{0, 0, 0, 0}; }

// Grows the collected rectangle to the union: {10, 10, 50, 50} with {40, 5, 80, 30} becomes {10,
// 5, 80, 50}.
void VXUIContext::InvalidateRect(const vxRect& r) {
  m_drawRect.left = std::min(m_drawRect.left, r.left);
  m_drawRect.top = std::min(m_drawRect.top, r.top);
  m_drawRect.right = std::max(m_drawRect.right, r.right);
  m_drawRect.bottom = std::max(m_drawRect.bottom, r.bottom);
}

// The extended rectangle wins as soon as one side is non-zero, then the focused window's, and the
// collected one is used only without a focus.
vxRect VXUIContext::GetDrawRect() {
  const vxRect& e = m_drawRectExt;
  if (e.left || e.top || e.right || e.bottom) return e;
  if (m_focus) return m_focus->GetRect();
  return m_drawRect;
}

bool VXUIContext::IsSelectedItemInPoint(const vxPoint& p) {
  if (!m_focus) return false;
  const vxRect& r = m_focus->GetRect();
  // Edges are outside: for a focus spanning x from 10 to 50, only 11 to 49 match.
  return r.left < p.x && p.x < r.right && r.top < p.y && p.y < r.bottom;
}

int VXUIContext::ExecuteButton(CADMButton* button) { return m_connection ? m_connection->ButtonPressed(button) : 0; }

// True only when the focus changed. A window that cannot be selected still becomes the focus, just
// without being marked selected; null clears the focus.
bool VXUIContext::UpdateFocus(VXWindow* window) {
  if (window == m_focus.get()) return false;
  di::IntrusivePtr<VXWindow> old(m_focus);
  if (old) old->SetSelected(false);
  if (window && window->CanSelected()) window->SetSelected(true);
  m_focus = window;
  return true;
}

bool VXUIContext::UpdateFocus() {
  VXWindow* active = GetActiveWindow();
  // Without an active window the focus stays as it was instead of being cleared.
  return active ? UpdateFocus(active) : false;
}

VXWindow* VXUIContext::GetActiveWindow() {
  if (!m_root) return nullptr;
  ActiveCellVisitor visitor;
  return m_root->Traverse(visitor);
}

void VXUIContext::SetAnyCellActive() {
  AnyCellVisitor visitor;
  m_focus = m_root ? m_root->Traverse(visitor) : nullptr;
}

void VXUIContext::ClearSelection() {
  if (m_root) m_root->ClearSelection();
}

bool VXUIContext::ExecuteSelectedCell(VXWindowEvent event) {
  di::IntrusivePtr<VXWindow> cell(GetActiveWindow());
  if (!cell) return false;
  // The selection goes before OnExecute because the command may replace the layout; the local
  // reference keeps the cell alive until the call returns.
  if (event == VXWindowEvent_Click) {
    cell->SetActive(false);
    cell->SetSelected(false);
  }
  return cell->OnExecute(event);
}

bool VXUIContext::UnhandledEvent(VXWindowEvent event, const di::IntrusivePtr<VXWindow>& sender, void*) {
  if (m_connection == nullptr || !sender) return false;
  VXImageLabel* label = sender->ToImageLabel();
  if (label == nullptr) return false;
  VXString command;
  label->GetCommand(command);
  if (event == VXWindowEvent_Press) return m_connection->InvokeMouseDown(command.c_str()) != 0;
  // A click counts only while its sender still has the focus, so OnLButtonUp must deliver the
  // release before it clears the focus.
  if (event != VXWindowEvent_Click || sender.get() != m_focus.get()) return false;
  // "open_hidden" has 11 units and is invoked as "open"; a command that is just the suffix fails
  // the length test and is passed whole.
  if (command.size() > kHiddenLength && command.compare(command.size() - kHiddenLength, kHiddenLength, kHidden) == 0)
    command = command.Left(static_cast<int>(command.size() - kHiddenLength));
  return m_connection->Invoke(command.c_str()) != 0;
}

void VXUIContext::EnableByInvoke(const vxchar* command, bool enable) const {
  if (!m_root || command == nullptr) return;
  EnableVisitor visitor(command, enable);
  m_root->Traverse(visitor);
}

void VXUIContext::SetExtRects() {
  if (!m_root) return;
  ExtRectVisitor visitor;
  m_root->Traverse(visitor);
}

void VXUIContext::UpdateTexts() {
  if (!m_root) return;
  UpdateTextVisitor visitor;
  m_root->Traverse(visitor);
}

VXString VXUIContext::FormatTemplateAlign(const vxchar* name) {
  if (name == nullptr) return VXString();
  IScreenInfo* screen = GetIScreenInfo();
  if (screen == nullptr) return VXString(name);
  VXString result;
  // On an 800 by 480 screen "main" becomes "main_hor". A square screen gives "vert", since the
  // comparison is strict.
  result.Format(u"%s_%s", name, screen->GetFullScreenHeight() < screen->GetFullScreenWidth() ? u"hor" : u"vert");
  return result;
}

void VXUIContext::AddListener(VxTimerNotifierEx* listener) {
  if (listener) m_timerListeners.AddListener(listener);
}

void VXUIContext::RemoveListener(VxTimerNotifierEx* listener) { m_timerListeners.RemoveListener(listener); }

