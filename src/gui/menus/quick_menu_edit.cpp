// The quick-menu editor: the slots as action rows, the catalogue chooser and
// the file written after each assignment.
#include "gui/menus/quick_menu_edit.h"

#include "gui/language/lang_manager.h"
#include "gui/menus/quick_menu.h"

namespace {

const vxchar kRowLayout[] = u"Action_QM";

// Translations are read into a buffer of 256 characters, the terminator included.
VXString Translated(const VXString& id) {
  vxchar buf[256];
  GetLangManager()->GetString(buf, 256, id.c_str());
  return VXString(buf);
}

// The translation of "@" key suffix, or empty when the string table has no
// such text (the translation is then the id itself).
VXString SlotText(const VXString& key, const vxchar* suffix) {
  // The key quick3 with _txt looks up "@quick3_txt" and compares the answer with "quick3_txt", the
  // id without its "@".
  const VXString id = key + VXString(suffix);
  const VXString text = Translated(VXString(u"@") + id);
  return text.CompareNoCase(id.c_str()) == 0 ? VXString() : text;
}

// InitBySettings marks a free row with the image name "add", so both places must keep the same
// word.
bool IsAssigned(const VXSetting& row) { return !row.value_text.empty() && row.value_text != VXString(u"add"); }

}  // namespace

VXQMEditDlg::VXQMEditDlg(void* hwnd, const vxchar* pageName, bool flag) : COptionsDlg(hwnd, pageName, flag) {
  RegisterHandler(u"editQM", [this] { OnCmdEditQM(); });
}

VXQMEditDlg::~VXQMEditDlg() = default;

bool VXQMEditDlg::InitBySettings() {
  m_rows.clear();
  // The given list is remembered on the first call, because SetSettings below puts m_rows in its
  // place; a second call would otherwise read the rows it has just cleared.
  if (m_given == nullptr) m_given = GetSettings();
  if (m_given == nullptr) return false;
  for (unsigned i = 0; i < m_given->Size(); ++i) {
    const VXString& key = (*m_given)[i].key;
    const VXString text = SlotText(key, u"_txt");
    const VXString image = text.empty() ? VXString() : SlotText(key, u"_img");
    // A slot counts as filled only with both its text and its image. A free slot still gets a row,
    // because the row's position is what tells the slot number later.
    if (image.empty())
      m_rows.AddAction(u"2settings", u"add", true, kRowLayout, nullptr);
    else
      m_rows.AddAction(text.c_str(), image.c_str(), true, kRowLayout, nullptr);
  }
  SetSettings(&m_rows);
  return !m_rows.empty();
}

int VXQMEditDlg::OnInitDialog() {
  if (!InitBySettings()) return 0;
  return COptionsDlg::OnInitDialog();
}

void VXQMEditDlg::OnCmdEdit() {
  int index = -1;
  const VXSetting* row = GetFocusedSetting(index);
  if (row == nullptr || index < 0) return;
  if (!IsAssigned(*row)) {
    OnCmdEditQM();
    return;
  }
  // Rows count from 0 and slots from 1: row 2 ends the page with "quick3".
  m_resultText.Format(u"quick%d", index + 1);
  OnCmdNext();
}

void VXQMEditDlg::OnCmdEditQM() {
  int index = -1;
  VXSetting* row = GetFocusedSetting(index);
  if (row == nullptr || index < 0) return;
  VXString text, image;
  if (SetQMItem(index + 1, GetHwnd(), &text, &image)) {
    row->key = text;
    row->value_text = image;
    row->changed = true;
    m_changed = true;
  }
  // The catalogue may have shown itself in this page's list.
  if (m_list && m_list->GetStore() != m_store.get()) Init();
  if (m_list) m_list->UpdateChildsContent();
}

// Each catalogue entry gives exactly one row, in order, so the chooser's focused row is directly
// the index into the catalogue.
bool VXQMEditDlg::SetQMItem(int n, void* hwnd, VXString* text, VXString* image) {
  if (n < 1) return false;
  const vx_vector<qmItem_t>& catalogue = CVXMenu2::m_arQmItems();
  VXSetingsList entries;
  for (const qmItem_t& q : catalogue) entries.AddAction(q.tip.c_str(), q.image.c_str(), true, kRowLayout, q.info.c_str());
  if (entries.empty()) return false;
  COptionsDlg chooser(hwnd, u"QMEditDlg", true);
  chooser.SetSettings(&entries);
  chooser.DoModal();
  // Leaving by the back command still has a focused row, so it must be ruled out before the focus
  // is read.
  if (chooser.GetResultText() == VXString(u"menu_back")) return false;
  int k = -1;
  chooser.GetFocusedSetting(k);
  if (k < 0 || k >= static_cast<int>(catalogue.size())) return false;
  const qmItem_t& q = catalogue[static_cast<size_t>(k)];
  // AddQuickMenuItem counts slots from 0, the invoke map from 1: for n = 3 the call gets 2 and the
  // key is "quick3".
  AddQuickMenuItem(n - 1, q.tip.c_str(), q.image.c_str());
  VXString slot;
  slot.Format(u"quick%d", n);
  // The command is set here since AddQuickMenuItem sets only text and image; the file is written
  // once both are in place.
  CVXMenu2::mapMatchInvoke2Cmd()[slot] = q.name;
  if (text) *text = q.tip;
  if (image) *image = q.image;
  SaveQuickMenu();
  return true;
}
