#include "gui/context/ui_context.h"

#include <algorithm>

#include "gui/language/lang_manager.h"
#include "gui/widgets/image_label.h"
#include "gui/xml/layout_document.h"

vxRect VXUIContext::m_drawRectExt = {0, 0, 0, 0};

namespace {
const vxchar kHidden[] = u"_hidden";
const size_t kHiddenLength = 7;
}  // namespace

VXUIContext::~VXUIContext() {
  m_focus.reset();
  m_root.reset();
}

int VXUIContext::LoadFromLayout(di::IntrusivePtr<VXWindow> target, const VXString& name) {
  if (!target) return 0;
  for (const VXString& open : m_loading)
    if (open.CompareNoCase(name.c_str()) == 0) return 0;
  VXXMLDocument* doc = GetLangManager()->GetContainer(u"layout", name.c_str());
  if (doc == nullptr) return 0;
  m_loading.push_back(name);
  doc->Push();
  VXString path;
  path.Format(u"\\\\layout:name=%s", name.c_str());
  const bool found = doc->Navigate(path.c_str(), 0) == 0;
  const bool loaded = found && target->LoadFromXml(doc) != 0;
  const bool popped = doc->Pop() == 0;
  m_loading.pop_back();
  return found && loaded && popped ? 1 : 0;
}

di::IntrusivePtr<VXWindow> VXUIContext::LoadFromLayout(const VXString& name) {
  di::IntrusivePtr<VXWindow> root(new VXWindow(this, nullptr));
  if (!LoadFromLayout(root, name)) return di::IntrusivePtr<VXWindow>();
  return root;
}

void VXUIContext::SetConnection(ILayoutManagerConnection* connection) {
  m_connection = connection;
  m_drawRectExt = vxRect{0, 0, 0, 0};
}

void VXUIContext::SetDrawRect(const vxRect* rect) { m_drawRect = rect ? *rect : vxRect{0, 0, 0, 0}; }

void VXUIContext::InvalidateRect(const vxRect& r) {
  m_drawRect.left = std::min(m_drawRect.left, r.left);
  m_drawRect.top = std::min(m_drawRect.top, r.top);
  m_drawRect.right = std::max(m_drawRect.right, r.right);
  m_drawRect.bottom = std::max(m_drawRect.bottom, r.bottom);
}

bool VXUIContext::UnhandledEvent(VXWindowEvent event, const di::IntrusivePtr<VXWindow>& sender, void*) {
  if (m_connection == nullptr || !sender) return false;
  VXImageLabel* label = sender->ToImageLabel();
  if (label == nullptr) return false;
  VXString command;
  label->GetCommand(command);
  if (event == VXWindowEvent_Press) return m_connection->InvokeMouseDown(command.c_str()) != 0;
  if (event != VXWindowEvent_Click || sender.get() != m_focus.get()) return false;
  if (command.size() > kHiddenLength && command.compare(command.size() - kHiddenLength, kHiddenLength, kHidden) == 0)
    command = command.Left(static_cast<int>(command.size() - kHiddenLength));
  return m_connection->Invoke(command.c_str()) != 0;
}
