// CMainCommand's user-status dialog: the paging client's statuses as a
// settings list (an on/off item, or a radio list of the status's choices)
// in the options dialog, applied only when confirmed.
#include "controller/main_command.h"
#include "foundation/storage/settings_list.h"
#include "gui/dialogs/options_dialog.h"
#include "mapview/workspace/neighbour_services.h"

namespace {
// Kind 1 is set by the server alone.
bool Shown(const VxUserStatus& s) { return s.type != 1; }

void AddStatus(VXSetingsList& list, const VxUserStatus& status, unsigned state) {
  if (status.choices.empty()) {
    list.AddBool(status.name.c_str(), state != 0, false);
    return;
  }
  VXSetingsList& radio = list.AddRadioList(status.name.c_str(), false);
  for (const VxUserStatus::Choice& choice : status.choices)
    radio.AddChild(choice.name.c_str(), choice.value == state, u"");
}

// The state the item holds; a radio list with nothing chosen keeps it.
unsigned ItemState(const VXSetting& item, const VxUserStatus& status, unsigned state) {
  if (status.choices.empty()) return item.checked ? status.id : 0;
  for (unsigned i = 0; i < item.children.size() && i < status.choices.size(); ++i)
    if (item.children[i].checked) return status.choices[i].value;
  return state;
}
}  // namespace

// Without a paging client there are no statuses: nothing is shown.
int CMainCommand::OnSetStatus(void* parent) {
  VXPagingClient* pager = GetPager();
  if (!pager) return 0;
  vx_vector<VxUserStatus>& statuses = pager->GetStatuses();
  VXSetingsList list;
  for (const VxUserStatus& s : statuses)
    if (Shown(s)) AddStatus(list, s, pager->GetStatusState(s.id));
  COptionsDlg dlg(parent, u"options", false);
  dlg.SetSettings(&list);
  if (dlg.DoModal() != 1) return 0;
  unsigned item = 0;
  for (const VxUserStatus& s : statuses) {
    if (!Shown(s)) continue;
    const unsigned state = pager->GetStatusState(s.id);
    pager->SetStatusState(s.id, ItemState(list[item++], s, state));
  }
  return 1;
}
