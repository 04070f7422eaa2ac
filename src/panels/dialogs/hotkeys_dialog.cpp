// The hot-keys dialog, its key box and the key names.
#include "panels/dialogs/hotkeys_dialog.h"

#include <iterator>

#include "foundation/text/wide_runtime.h"
#include "gui/context/ui_context.h"
#include "gui/language/lang_manager.h"
#include "platform/command_interface.h"
#include "platform/dialog_runs.h"

namespace {

// Null means that the key has no language text; GetKeyName then falls back to the hexadecimal
// code.
const vxchar* NamedKey(unsigned int key) {
  switch (key) {
    case 13: return u"@key_enter";
    case 37: return u"@key_left";
    case 38: return u"@key_up";
    case 39: return u"@key_right";
    case 40: return u"@key_down";
    default: return nullptr;
  }
}

VXString Prompt() { return GetLangManager()->GetString(u"@mess_set_hotkey"); }

}  // namespace

vxchar* GetKeyName(unsigned int key, vxchar* buf) {
  if (const vxchar* id = NamedKey(key)) {
    GetLangManager()->GetString(buf, 256, id);
    return buf;
  }
  VXString hex;
  // Key 112 becomes "70". A 32-bit code takes eight digits at most, so it fits well within the 256
  // units the caller provides.
  hex.Format(u"%X", key);
  vxwcsncpy(buf, hex.c_str(), 255);
  return buf;
}

int ProcessHotkeysDlg(void* parent) {
  CVxCommand& controller = *GetCommandProcessor();
  if (controller.GetHotKeys().empty()) controller.OpenHWKeysInput();
  CHotkeysDlg dialog(parent);
  dialog.DoModal();
  return 1;
}

CHotkeysDlg::CHotkeysDlg(void* parent) : COptionsDlg(parent, u"hotkeys", false) {
  RegisterHandler(u"delete", [this] { OnCmdDel(); });
  RegisterHandler(u"add", [this] { OnCmdAdd(); });
  SetRawTitles(true);
}

int CHotkeysDlg::OnInitDialog() {
  InitByHotKeys();
  return COptionsDlg::OnInitDialog();
}

int CHotkeysDlg::InitByHotKeys() {
  CVxCommand* controller = GetCommandProcessor();
  if (!controller) return 0;
  m_rows.clear();
  vxchar name[256];
  // The rows follow the iteration order of the bindings, one row each. OnCmdDel depends on this
  // when it turns a row index into a position in the map, so a binding must not be skipped here.
  for (const auto& binding : controller->GetHotKeys()) {
    VXString text;
    text.Format(u"[%s]", GetKeyName(binding.first, name));
    m_rows.AddAction(text.c_str(), u"", false, nullptr, nullptr);
  }
  SetSettings(&m_rows);
  // On a rebuild after a deletion the list already exists and has to be set up again from the new
  // rows; without a list there is nothing to refresh.
  if (m_list) {
    Init();
    m_list->UpdateChildsContent();
  }
  return 1;
}

// The deletion is saved at once: the map is what the next start loads.
void CHotkeysDlg::OnCmdDel() {
  const int index = GetFocusedItemNdx();
  if (index < 0) return;
  CVxCommand& controller = *GetCommandProcessor();
  auto& keys = controller.GetHotKeys();
  // The index came from the list on screen, so it is checked against the map before the iterator
  // is advanced. Index 2 erases the third binding in key order.
  if (size_t(index) < keys.size()) {
    keys.erase(std::next(keys.begin(), index));
    controller.SaveVXHotKeys();
  }
  // Runs even when nothing was erased, which brings the rows back in line with the map.
  InitByHotKeys();
  Paint();
}

void CHotkeysDlg::OnCmdAdd() {
  VXKeyMessageBoxDlg box(GetHwnd());
  // The qualified name switches off virtual dispatch for this call, so the base box's DoModal runs
  // whatever the derived classes override.
  box.VXMessageBoxDlg::DoModal();
}

VXKeyMessageBoxDlg::VXKeyMessageBoxDlg(void* parent) : VXMessageBoxDlg(parent, u"", 4, nullptr, nullptr) {}

// The box's own initialisation is skipped: no timer, so no time-out.
int VXKeyMessageBoxDlg::OnInitDialog() {
  // The box's text travels through the language table under this id. OnKeyDown overwrites the same
  // entry, so the table keeps the last text after the box has closed.
  GetLangManager()->AddString(u"MB_TextVal", Prompt().c_str());
  return CSimpleLayoutDlg::OnInitDialog();
}

int VXKeyMessageBoxDlg::OnKeyDown(unsigned int key, unsigned int a, unsigned int b) {
  m_key = key;
  vxchar name[256];
  VXString text;
  text.Format(u"%s [%s]", Prompt().c_str(), GetKeyName(key, name));
  GetLangManager()->AddString(u"MB_TextVal", text.c_str());
  // Changing the table entry alone does not alter what is shown: the context refreshes its texts
  // first, then the box is painted.
  if (VXUIContext* context = GetLayoutManager()) context->UpdateTexts();
  Paint();
  // Naming CSimpleLayoutDlg passes over the message box class in between, as OnInitDialog does.
  return CSimpleLayoutDlg::OnKeyDown(key, a, b);
}

void VxRegisterHotkeysDlg() { VxDialogRunTable().hotkeysDlg = &ProcessHotkeysDlg; }
