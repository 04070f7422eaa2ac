// The panel base: registry, initialisation, drawing, touches and the invoke
// pipeline. The route texts and images are in panel_texts.cpp.
#include "panels/map/panel_base.h"

#include <algorithm>

#include "foundation/diagnostics/trace.h"
#include "graphics/text/text_font.h"
#include "graphics/text/view_port.h"
#include "graphics/viewport/viewport.h"
#include "gui/context/ui_context.h"
#include "gui/language/lang_manager.h"
#include "gui/menus/menu_page.h"
#include "platform/command_interface.h"
#include "platform/platform_services.h"

// Keeps the live panels in one registry, builds each layout on demand, draws it and turns cell
// names into pages or commands. A cleared m_inited marks a panel stale, and its next Init4Draw
// runs Init again. Touches go to the layout manager of a built panel, while Invoke and
// InvokeMouseDown pass through GetInvokeCommand and RunInvoke to ProcessInvokeChain. The registry,
// the route texts and the scratch viewport are static, so the panels share them.
vx_vector<VXPanel*> VXPanel::_panels;
VXPanelState* VXPanel::m_pState = nullptr;
VIEWPORT* VXPanel::s_vpTmp = nullptr;

namespace {
VxQuickMenuEditor g_quickMenuEditor = nullptr;
}  // namespace

void VxSetQuickMenuEditor(VxQuickMenuEditor editor) { g_quickMenuEditor = editor; }

VXPanel::VXPanel(void* parent, int flags, const vxchar* name) : CVXMenu2(parent, flags, name) {
  _panels.push_back(this);
  InitState();
}

VXPanel::~VXPanel() {
  // The scratch viewport is static, so the end of any one panel frees it for them all; the null
  // lets ScratchViewport report that there is none.
  if (s_vpTmp != nullptr) DeleteViewport(s_vpTmp);
  s_vpTmp = nullptr;
  // In a destructor virtual calls stop at this class: this runs VXPanel's own FInit and empty
  // ClearState, not the overrides of a derived panel, whose part is already gone.
  FInit();
  auto it = std::find(_panels.begin(), _panels.end(), this);
  if (it != _panels.end()) _panels.erase(it);
}

void VXPanel::FInit() {
  ClearState();
  m_inited = false;
}

// Builds the layout once; a caller that wants a rebuild must clear m_inited first. A failure
// returns before the flag is set, so the next Init4Draw tries again.
bool VXPanel::Init() {
  if (m_inited) return true;
  InitMenuPage(m_currentMenu.c_str());
  const VXString layout = VXUIContext::FormatTemplateAlign(GetLangManager()->GetString(u"@layout", 0, u"").c_str());
  if (layout.empty()) return false;
  SetLayout(layout.c_str());
  MenuHistory().clear();
  if (SetLayoutManager(layout.c_str()) == nullptr) return false;
  if (ILayoutManagerConnection* held = GetConnection()) SetConnection(held);
  RegisterAbstractMenu(GetLayoutManager());
  GetLayoutManager()->UpdateTexts();
  SetFullScreen(true);
  SetConnection(this);
  m_inited = true;
  return true;
}

bool VXPanel::Init4Draw() {
  if (!m_inited && !Init()) return false;
  Create();
  VXUIContext* context = SetLayoutManager(GetLayout().c_str());
  if (context == nullptr) return false;
  context->UpdateTexts();
  return true;
}

void VXPanel::Reset() { SetMainRouteParams(-1, -1.0, 0, false, -1, 0); }

void VXPanel::Draw2VP(VIEWPORT* vp) {
  VXUIContext* context = vp ? GetLayoutManager() : nullptr;
  if (context == nullptr) return;
  SetFont(vp, defaultFontName(), 0, 0, 0, 0, 10.0, 0.0, 0);
  CViewPort target(vp);
  const vxRect rect = GetDlgRect();
  context->PreDrawMenu(rect, target);
  context->PostDrawMenu(rect, target, nullptr);
}

void VXPanel::DrawSel2VP(VIEWPORT* vp) {
  VXUIContext* context = vp ? GetLayoutManager() : nullptr;
  if (context == nullptr) return;
  const vxRect rect = context->GetDrawRect();
  PrepareViewPort(cur_vp, 0, 0, &rect);
  if (cur_vp.vp == nullptr) return;
  context->DrawMenu(rect, cur_vp);
  // Copies only the part that rect, vp and cur_vp share, since either viewport may be smaller than
  // the rectangle. With rect.left at -5, rect.right at 50 and both viewports 40 wide, x runs from
  // 0 to 39.
  for (int y = std::max(0, rect.top); y < rect.bottom && y < vp->height && y < cur_vp.vp->height; ++y)
    for (int x = std::max(0, rect.left); x < rect.right && x < vp->width && x < cur_vp.vp->width; ++x)
      vp->pixels[y * vp->rowStride + x] = cur_vp.vp->pixels[y * cur_vp.vp->rowStride + x];
}

bool VXPanel::ProcessLButtonDown(unsigned flags, const vxPoint& point) {
  VXUIContext* context = m_inited ? GetLayoutManager() : nullptr;
  return context != nullptr && context->OnLButtonDown(flags, point) == 1;
}

bool VXPanel::ProcessLButtonUp(unsigned flags, const vxPoint& point) {
  VXUIContext* context = m_inited ? GetLayoutManager() : nullptr;
  return context != nullptr && context->OnLButtonUp(flags, point) == 1;
}

bool VXPanel::IsSelectedItemInPoint(const vxPoint& point) {
  VXUIContext* context = m_inited ? GetLayoutManager() : nullptr;
  return context != nullptr && context->IsSelectedItemInPoint(point);
}

int VXPanel::Invoke(const vxchar* name) {
  if (IsGoCommand(name)) return 0;
  return RunInvoke(GetInvokeCommand(name));
}

int VXPanel::InvokeMouseDown(const vxchar* name) {
  if (IsGoCommand(name)) return 0;
  return RunInvoke(GetInvokeCommand(name) + u"_MD");
}

bool VXPanel::RunInvoke(const VXString& command) {
  m_resultCommand = command;
  return ProcessInvokeCommand(m_resultCommand.c_str());
}

// Two lookups: the string table first, then the command table with the translated text as its key.
// A text missing from the second is itself the command; a null name is looked up as an empty
// string.
VXString VXPanel::GetInvokeCommand(const vxchar* name) const {
  const VXString translated = GetLangManager()->GetString(name ? name : u"");
  const auto& table = mapMatchInvoke2Cmd();
  auto it = table.find(translated);
  return it != table.end() ? it->second : translated;
}

bool VXPanel::ProcessInvokeCommand(const vxchar* command) {
  vx_vector<VXString> chain;
  return ProcessInvokeChain(command, chain);
}

// A follow-up that leads back to a command of the same chain would recurse
// for ever: the chain stops there.
bool VXPanel::ProcessInvokeChain(const vxchar* command, vx_vector<VXString>& chain) {
  const VXString text = command ? command : u"";
  CVxCommand* controller = GetCommandProcessor();
  // Page, subset and setting names are tried before commands, so a command with the same name as
  // one of them does not reach ProcessCommand.
  if (IsMenuExists(text.c_str()) || GetSubSet(text.c_str()) != nullptr ||
      (GetSettings() != nullptr && GetSettings()->GetSetting(text.c_str()) != nullptr)) {
    if (controller) controller->CommandMenu(GetHwnd(), text.c_str());
    m_inited = false;
    return true;
  }
  const int slot = GetQuickMenuIndex(text.c_str());
  if (slot >= 0) {
    if (g_quickMenuEditor) g_quickMenuEditor(slot + 1);
    if (controller) controller->RedrawAll(true);
    return false;
  }
  // If "open" names "list" as its follow-up and "list" names "open", the chain holds both when
  // "open" comes back, and the run ends here.
  if (std::find(chain.begin(), chain.end(), text) != chain.end()) {
    VXTrace(u"panel %s: follow-up %s leads back into its own chain, stopped", m_currentMenu.c_str(), text.c_str());
    return true;
  }
  chain.push_back(text);
  if (controller == nullptr) return true;
  VXString next;
  // A non-zero result ends the chain whatever next holds; only after 0 is a follow-up run.
  if (controller->ProcessCommand(GetHwnd(), text.c_str(), &next) != 0) return true;
  if (!next.empty()) return ProcessInvokeChain(next.c_str(), chain);
  return true;
}

void VXPanel::ReinitAll() {
  for (VXPanel* panel : _panels) panel->Reinit();
}

// True only sets the flag and builds nothing; false makes each panel run Init at its next
// Init4Draw.
void VXPanel::SetInitedAll(bool inited) {
  for (VXPanel* panel : _panels) panel->m_inited = inited;
}

void VXPanel::SetDlgRect4All(int x1, int y1, int x2, int y2) {
  for (VXPanel* panel : _panels) panel->SetDlgRectNoOnSize(x1, y1, x2, y2, false);
}

// Runs from each panel's constructor but allocates only when there is no state, so a panel
// constructed after FinitState gets a new one.
void VXPanel::InitState() {
  if (m_pState == nullptr) m_pState = new VXPanelState();
}

void VXPanel::FinitState() {
  delete m_pState;
  m_pState = nullptr;
}
