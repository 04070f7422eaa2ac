// The menu loop and the dispatch of a chosen name.
#include "gui/menus/menu_loop.h"

#include <memory>

#include "foundation/diagnostics/trace.h"
#include "foundation/text/wide_string.h"
#include "gui/language/lang_manager.h"
#include "gui/menus/menu_dialog.h"
#include "gui/menus/quick_menu_edit.h"
#include "platform/command_interface.h"

namespace {

constexpr uint32_t kHeldExitMs = 1000;
constexpr unsigned kAskYesNo = 36;
constexpr int kAnswerYes = 6;

// A quick tap on "program_exit" asks first; a press held for a second
// exits at once.
bool ExitConfirmed(const CVXMenu2& menu) {
  if (static_cast<uint32_t>(menu.GetUpTick() - menu.GetDownTick()) >= kHeldExitMs) return true;
  const VXString question = GetLangManager()->GetString(u"@ask_exit_program");
  return GetCommandProcessor()->Say(question.c_str(), kAskYesNo) == kAnswerYes;
}

VXString RunMenuPage(void* hwnd, const VXString& name, VXSetingsList* list, vx_vector<VXString>& history) {
  CVXMenu2 menu(hwnd, 0, name.c_str());
  menu.SetSettings(list);
  CSimpleLayoutDlg::PushPrevMenu(name, history);
  menu.MenuHistory() = history;
  VXString result = menu.DoModal() == 1 ? VXString(menu.GetCommand()) : VXString();
  if (result.CompareNoCase(u"program_exit") == 0 && !ExitConfirmed(menu)) result.clear();
  history = menu.MenuHistory();
  return result;
}

// The dialog of a settings sub-page or a single setting; the quick-menu
// editor for "settings_mymenu".
std::unique_ptr<COptionsDlg> MakeSettingsDialog(void* hwnd, const VXString& name, const subSetItem_t* sub, bool allBool) {
  const VXString page = sub ? sub->menu : VXString(u"OptionsDlg");
  GetLangManager()->AddString((page + VXString(u"_title")).c_str(), (VXString(u"@") + name).c_str());
  if (sub && name.CompareNoCase(u"settings_mymenu") == 0)
    return std::unique_ptr<COptionsDlg>(new VXQMEditDlg(hwnd, page.c_str(), allBool));
  return std::unique_ptr<COptionsDlg>(new COptionsDlg(hwnd, page.c_str(), allBool));
}

// False (next untouched) when name is neither a sub-page nor a setting of
// list: it is a command for the controller. Otherwise next is the
// dialog's result text; the edited items are copied back into list and,
// but for the quick-menu editor, applied.
bool RunSettingsDialog(void* hwnd, const VXString& name, VXSetingsList& list, vx_vector<VXString>& history,
                       VXString& next) {
  const subSetItem_t* sub = CVXMenu2::GetSubSet(name.c_str());
  const VXSetting* setting = sub ? nullptr : list.GetSetting(name.c_str());
  if (sub == nullptr && setting == nullptr) return false;
  bool allBool = false;
  VXSetingsList items;
  if (sub)
    items = CVXMenu2::GetSettingsSubList(name, allBool, &list);
  else
    items.Add(*setting);
  CSimpleLayoutDlg::PushPrevMenu(name, history);
  std::unique_ptr<COptionsDlg> dialog = MakeSettingsDialog(hwnd, name, sub, allBool);
  dialog->SetSettings(&items);
  dialog->DoModal();
  if (dialog->IsChanged()) {
    CVXMenu2::FillSettingsBySubSettings(items, &list);
    if (dynamic_cast<VXQMEditDlg*>(dialog.get()) == nullptr) GetCommandProcessor()->ProcessVXSettings(items, false);
  }
  next = dialog->GetResultText();
  return true;
}

}  // namespace

VXString VXM_ProcessMenuDialogs(void* hwnd, const vxchar* name, VXSetingsList* list, vx_vector<VXString>& history) {
  VXString result(name ? name : u"");
  for (;;) {
    while (!result.empty() && CVXMenu2::IsMenuExists(result.c_str())) result = RunMenuPage(hwnd, result, list, history);
    VXString next;
    if (result.empty() || list == nullptr || !RunSettingsDialog(hwnd, result, *list, history, next)) return result;
    // Back from the settings returns to the page they were opened from.
    result = next.CompareNoCase(u"menu_back") == 0 ? CSimpleLayoutDlg::PopPrevMenu(result, history) : next;
  }
}

int VXM_ProcessCommandMenu(void* hwnd, const vxchar* name) {
  if (name && VXString(name) == VXString(u"null")) return 0;
  CVxCommand* controller = GetCommandProcessor();
  VXString current(name && name[0] ? name : u"mainscreens");
  vx_vector<VXString> history;
  const bool savedDraw = controller->GetNeedDrawMap();
  controller->SetNeedDrawMap(false);
  VXSetingsList list;  // the controller's list, held here while the pages run
  list.swap_it(controller->GetSetList());
  if (list.empty()) controller->InitVXSettings(list, false);
  bool toMap = true;
  for (;;) {
    controller->StopRouteReplay();
    controller->SaveLastCarPos();
    controller->SetVXMenuDispParams();
    const VXString cmd = VXM_ProcessMenuDialogs(hwnd, current.c_str(), &list, history);
    list.swap_it(controller->GetSetList());
    VXString follow;
    // The journal of what the user ran from the menu.
    if (!cmd.empty()) trace(u"menu command '%s'", cmd.c_str());
    const bool again = !cmd.empty() && !controller->ProcessCommand(hwnd, cmd.c_str(), &follow);
    list.swap_it(controller->GetSetList());
    if (controller->IsExitProgram() || !again) {
      toMap = cmd.empty() || cmd.CompareNoCase(u"menu_back") != 0;
      break;
    }
    current = follow.empty() ? CSimpleLayoutDlg::PopPrevMenu(cmd, history) : follow;
  }
  if (!controller->IsExitProgram())
    controller->OnMenuExit();
  else
    controller->OnProgramExit(true);
  if (toMap)
    controller->HideMenuPanelOnScreen();
  else
    controller->SetKeepMenuPanelOnScreen(true);
  controller->SetNeedDrawMap(savedDraw);
  controller->RedrawAll(false);
  controller->GetSetList().clear();
  return 1;
}
