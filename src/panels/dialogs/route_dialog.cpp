// The saved-routes dialog and the stored-route operations.
#include "panels/dialogs/route_dialog.h"

#include "foundation/memory/memory_boundary.h"
#include "guidance/bookmarks/routes.h"
#include "guidance/route_set/stored_route_set.h"
#include "panels/dialogs/message_box.h"
#include "platform/command_interface.h"
#include "platform/dialog_runs.h"

namespace {

jStoredRouteSet* ControllerSet() { return dynamic_cast<jStoredRouteSet*>(GetCommandProcessor()->GetVxRouteSet()); }

}  // namespace

int ProcessRouteDlg(void* parent, VXString* out) {
  CRouteDlg dialog(parent, u"RoutesDlg", false);
  return RunRouteDlg(dialog, ControllerSet(), out);
}

// A deletion left with the back button is saved too: the set in memory has
// already changed, and a crash before shutdown would bring the route back.
int RunRouteDlg(CRouteDlg& dialog, jStoredRouteSet* set, VXString* out) {
  dialog.SetRouteSet(set);
  dialog.DoModal();
  if (set && dialog.IsChanged()) set->Save();
  return VxDialogResult(dialog.GetResultText(), out);
}

// A tap on a row runs its command "su_route": the route tapped is picked,
// as with "edit" (the command would otherwise end the dialog with itself
// as a follow-up no one runs).
CRouteDlg::CRouteDlg(void* parent, const vxchar* layout, bool flag) : COptionsDlg(parent, layout, flag) {
  RegisterHandler(u"delete", [this] { OnCmdDel(); });
  RegisterHandler(u"su_route", [this] { OnCmdNext(); });
  SetRawTitles(true);
}

CRouteDlg::~CRouteDlg() = default;

bool CRouteDlg::InitBySettings() {
  if (!m_set) return false;
  m_rows.clear();
  const VXString current(jStoredRouteSet::GetCurRouteName());
  for (const jRoute* route = m_set->GetRoutes(); route; route = route->next)
    if (VXString(route->getName()) != current) m_rows.AddAction(route->getName(), u"su_route", true, u"Action_QM", nullptr);
  SetSettings(&m_rows);
  return m_rows.Size() != 0;
}

int CRouteDlg::OnInitDialog() { return InitBySettings() ? COptionsDlg::OnInitDialog() : 0; }

bool CRouteDlg::FocusedName(VXString& name) const {
  int index = -1;
  const VXSetting* row = GetFocusedSetting(index);
  if (!row) return false;
  name = row->key;
  return true;
}

void CRouteDlg::OnCmdNext() {
  VXString name;
  if (!m_set || !FocusedName(name)) return;
  jRoute* route = m_set->GetRoutes();
  while (route && VXString(route->getName()) != name) route = route->next;
  if (!route || !m_set->SetCurRoute(route)) return;
  m_changed = true;
  GetCommandProcessor()->OnRouteChanged();
  COptionsDlg::OnCmdNext();
}

void CRouteDlg::OnCmdDel() {
  VXString name;
  if (!FocusedName(name) || !DelRouteByName(m_set, name.c_str())) return;
  m_changed = true;
  if (!InitBySettings()) return OnCmdClose();
  Init();
  if (m_list) m_list->UpdateChildsContent();
  Paint();
}

int CRouteDlg::DelRouteByName(jStoredRouteSet* set, const vxchar* name) {
  return set && name && set->DelRouteByName(name) ? 1 : 0;
}

int CRouteDlg::AddCurRouteWithName(jStoredRouteSet* set, const vxchar* name) {
  if (!set) return 0;
  // The getters hand out copies that the next call overwrites.
  jFL start{0, 0}, finish{0, 0};
  const jFL* s = set->GetStart();
  const jFL* f = set->GetFinish();
  if (s) start = *s;
  if (f) finish = *f;
  return VxFailOnNoMemory("store the route under a name", [&] {
    vx_vector<jFL> vias;
    for (unsigned i = 0; i < set->GetRoutePointsNum(); ++i)
      if (const jFL* point = set->GetRoutePoint(i)) vias.push_back(*point);
    const jRoute* stored = jRoute::AddRoute(set->GetRouteList(), s ? &start : nullptr, f ? &finish : nullptr,
                                           vias.data(), int(vias.size()), name);
    return stored ? 1 : 0;
  });
}

void VxRegisterRouteDlg() {
  VxDialogRuns& runs = VxDialogRunTable();
  runs.routeDlg = &ProcessRouteDlg;
  runs.addCurRouteWithName = [](const vxchar* name) { return CRouteDlg::AddCurRouteWithName(ControllerSet(), name) == 1; };
}
