// The text-entry dialog: the page laid out with the keyboard, the numeric
// keyboard for a numeric run and the type before it given back, the keyboard
// type cycle, and the ways out with the typed text.
#include "gui/dialogs/edit_dialog.h"

#include "gui/language/lang_manager.h"
#include "gui/widgets/keyboard.h"

namespace {

// Runs one text entry from opening to result. The constructor ties the page's button names to
// handlers, OnInitDialog builds the keyboard and loads m_text into it, and OnCmdDone or OnCmdClose
// settles m_changed before closing. OnSize calls OnInitDialog again, so its steps have to bear
// repetition within one run. The numeric mode and the default keyboard type are set through static
// calls and so reach beyond this dialog; SwitchToNumeric changes them and DoModal gives them back
// once the loop has returned.
const uint32_t kNotInCycle = 1, kNumeric = 2;

}  // namespace

CEditDlg::CEditDlg(const VXString& name, void* hwnd, const VXString& title, const vxchar* text, bool numeric)
    : CVXMenu2(hwnd, 0, name.c_str()), m_name(name), m_title(title), m_text(text ? text : u""), m_numeric(numeric) {
  // The lambdas call virtual methods, so a button reaches the override of a derived dialog.
  for (const vxchar* close : {u"StdButtonClose", u"StdButtonBack"}) RegisterHandler(close, [this] { OnCmdClose(); });
  for (const vxchar* done : {u"StdButtonNext", u"Button_Done", u"StdButtonOk", u"StdButtonReturn"})
    RegisterHandler(done, [this] { OnCmdDone(); });
  RegisterHandler(u"kbd_ChangeType", [this] { OnChangeKeyboardType(); });
  RegisterHandler(u"kbd_ChangeLang", [this] { OnChangeKeyboardLang(); });
  RegisterHandler(u"kbd_hide", [this] { OnHideKbd(); });
}

// OnInitDialog registers this object as the notifier in static state; without the reset a later
// keyboard change would call a destroyed dialog.
CEditDlg::~CEditDlg() { VXUIContext::SetChangeKBDNotifier(nullptr); }

// The type shown before is kept once: a second pass (after a resize) finds
// the numeric keyboard current already.
void CEditDlg::SwitchToNumeric(VXUIContext* context) {
  if (!m_numeric || context == nullptr) return;
  const VXString current = VXUIContext::GetKeyboardType();
  if (const KeyboardDesc* numeric = VXUIContext::GetKeyboardDeskByMask(kNumeric, current.c_str())) {
    // When the numeric keyboard is already current at the first pass, m_savedType stays empty and
    // DoModal has no type to restore.
    if (numeric->type != current && m_savedType != current) m_savedType = current;
    VXUIContext::SetDefaultKeyboardType(numeric->type.c_str());
  }
  VXAbstractKeyboard::SetNumericKeyboard(true);
}

void CEditDlg::ForceLanguage(VXUIContext* context) {
  if (context == nullptr || m_language.empty() || m_language == VXUIContext::GetKeyboardLanguage()) return;
  // A name that is not among the language manager's languages is ignored, and the keyboard keeps
  // its language.
  for (const SLangNameInfo& language : GetLangManager()->Languages())
    if (language.shortName == m_language) {
      context->SetKeyboardLanguage(m_language);
      return;
    }
}

int CEditDlg::OnInitDialog() {
  if (!CSimpleLayoutDlg::OnInitDialog()) return 0;
  VXUIContext* context = GetLayoutManager();
  SwitchToNumeric(context);
  GetLangManager()->AddString(u"EditKbd_title", m_title.c_str());
  // On a repeated pass this drops the dialog's reference to the previous manager, so the keyboard
  // must get the new one before it is used again.
  m_elementManager = new VirtKeyboardElemManager(VXUIContext::FormatTemplateAlign(u"SearchListElement").c_str());
  m_keyboard.SetElementManager(m_elementManager);
  m_keyboard.SetT9Mode(false);
  m_keyboard.SetContext(context);
  VXUIContext::SetChangeKBDNotifier(this);
  m_keyboard.CreateRegularMenu(GetRect(), 0);
  m_keyboard.SetText(m_text.c_str());
  m_keyboard.SetBGText(0xFFFFFFFFu, 0);
  m_keyboard.SetActualLetters(u"*", 0);
  m_keyboard.SetResultsNum4Draw(0xFFFFFFFFu, 0xFFFFFFFFu, false);
  const vxRect rect = GetDlgRect();
  UpdateMenu(rect.right - rect.left, rect.bottom - rect.top);
  ForceLanguage(context);
  return 1;
}

void CEditDlg::OnCmdDone() {
  const VXString typed = m_keyboard.GetTypedText();
  // Compared before m_text is overwritten; afterwards the two would be equal in every case.
  m_changed = typed != m_text;
  if (m_changed) m_text = typed;
  CVXMenu2::OnOK();
}

void CEditDlg::OnCmdClose() {
  // In the key-driven mode closing accepts the typed text; otherwise it is discarded and m_text
  // stays as it was.
  if (m_RuleByKeys) {
    OnCmdDone();
    return;
  }
  m_changed = false;
  OnCancel();
}

void CEditDlg::OnHideKbd() {
  m_keyboard.HideKbd();
  OnCmdDone();
}

bool PressSelectedKey(VXUIContext* context) {
  if (!CADMBaseDialog::m_RuleByKeys || context == nullptr || context->IsKeyboardHidden()) return false;
  context->ExecuteSelectedCell(VXWindowEvent_Press);
  context->ExecuteSelectedCell(VXWindowEvent_Click);
  context->HideKeyPressedView();
  return true;
}

void CEditDlg::OnPressReturn() {
  VXUIContext* context = GetLayoutManager();
  // A true result also guarantees that context is not null, which the test after Paint relies on.
  if (!PressSelectedKey(context)) return OnCmdDone();
  Paint();
  // The click may itself have hidden the keyboard, so its state is asked again before the
  // right-arrow step (39).
  if (!context->IsKeyboardHidden()) OnPressArrow(39);
}

int CEditDlg::OnKeyPress(unsigned int ch) {
  if (VXUIContext* context = GetLayoutManager()) context->OnKeyPressed(ch, false);
  Paint();
  // Goes straight to CADMBaseDialog: CLayoutDialog::OnKeyPress would hand the context the same
  // character a second time.
  return CADMBaseDialog::OnKeyPress(ch);
}

void CEditDlg::OnKBDTypeChanged(const vxchar* type) {
  if (VXUIContext* context = GetLayoutManager()) context->SetKeyboardType(type);
  m_keyboard.ReinitEditbox();
  m_keyboard.SetActualLetters(u"*", 0);
  m_keyboard.SetResultsNum4Draw(0xFFFFFFFFu, 0xFFFFFFFFu, false);
}

// Keyboards marked out of the cycle are stepped over; when the walk ends or
// comes round, the first one found is taken.
const KeyboardDesc* NextKeyboardInCycle() {
  const KeyboardDesc* first = VXUIContext::GetNextKeyboardDesk(VXUIContext::GetKeyboardType().c_str());
  if (first == nullptr) return nullptr;
  const KeyboardDesc* chosen = first;
  while (chosen && (chosen->flags & kNotInCycle)) {
    chosen = VXUIContext::GetNextKeyboardDesk(chosen->type.c_str());
    // With A current and A, B and C all flagged, the walk goes B, C, A and back to B; chosen turns
    // null, the loop ends and B is returned despite its flag.
    if (chosen == first) chosen = nullptr;
  }
  return chosen ? chosen : first;
}

void CEditDlg::OnChangeKeyboardType() {
  if (const KeyboardDesc* next = NextKeyboardInCycle()) OnKBDTypeChanged(next->type.c_str());
}

// The text typed so far survives the new layout.
int CEditDlg::OnSize(unsigned int type, int cx, int cy) {
  const int result = CVXMenu2::OnSize(type, cx, cy);
  // Has to be stored before OnInitDialog, which fills the keyboard from m_text again.
  const VXString typed = m_keyboard.GetTypedText();
  if (typed != m_text) m_text = typed;
  OnInitDialog();
  return result;
}

int CEditDlg::DoModal() {
  const int result = CVXMenu2::DoModal();
  // Done whatever the result, so a cancelled entry gives the keyboard back too.
  if (m_numeric) {
    VXAbstractKeyboard::SetNumericKeyboard(false);
    if (!m_savedType.empty()) VXUIContext::SetDefaultKeyboardType(m_savedType.c_str());
  }
  return result;
}
