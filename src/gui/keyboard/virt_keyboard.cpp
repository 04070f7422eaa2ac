// CVirtKeyboard: binding the layout, the typed text and its results, the
// next-letter keys, paging, the result count and the input it passes on.
#include "gui/keyboard/virt_keyboard.h"

#include <algorithm>

#include "foundation/text/text_case.h"
#include "graphics/text/text_font.h"
#include "graphics/text/view_port.h"
#include "gui/dialogs/dialog.h"
#include "gui/language/lang_manager.h"
#include "gui/menus/menu_button.h"
#include "gui/widgets/keyboard.h"
#include "platform/command_interface.h"
#include "platform/screen_info.h"

namespace {

// Rows added to the list each time it asks for more.
const int kLoadStep = 20;
const int kPerPage = 3;
// Separate bits, since OnMouseMove tests the result of GetGesture with a mask.
const unsigned kGestureUp = 1, kGestureDown = 2, kGestureLeft = 4, kGestureRight = 8;

// The row of the previous tap on any keyboard's list: a second tap on it
// confirms.
di::IntrusivePtr<VXWindow>& LastTappedRow() {
  // The reference keeps the tapped row alive, so its address cannot be reused by a new row and the
  // pointer comparison in OnListItemSelected stays meaningful. The destructor drops it when the
  // row belongs to the list being left.
  static di::IntrusivePtr<VXWindow> row;
  return row;
}

}  // namespace

CVirtKeyboard::CVirtKeyboard() {
  // Invoke finds these handlers by command name. The sideways scroll commands share the handlers
  // of the vertical ones, so left pages like up and right like down.
  RegisterHandler(u"Backspace", static_cast<Handler>(&CVirtKeyboard::OnBackspace), false);
  RegisterHandler(u"ScrollUp", static_cast<Handler>(&CVirtKeyboard::OnScrollUp), false);
  RegisterHandler(u"ScrollLeft", static_cast<Handler>(&CVirtKeyboard::OnScrollUp), false);
  RegisterHandler(u"ScrollDown", static_cast<Handler>(&CVirtKeyboard::OnScrollDown), false);
  RegisterHandler(u"ScrollRight", static_cast<Handler>(&CVirtKeyboard::OnScrollDown), false);
  RegisterHandler(u"cursorleft", static_cast<Handler>(&CVirtKeyboard::OnCursorLeft), false);
  RegisterHandler(u"cursorright", static_cast<Handler>(&CVirtKeyboard::OnCursorRight), false);
  SetDefRowNum();
}

CVirtKeyboard::~CVirtKeyboard() {
  if (m_context) m_context->SetKeyReceiver(di::IntrusivePtr<VXWindow>());
  // The edit box is shared and can outlive this keyboard, while its callback captures this object;
  // left in place, it would call into a destroyed keyboard.
  if (m_editBox) m_editBox->SetOnChanged(nullptr);
  if (m_list) {
    m_list->Reset(true);
    m_list->SetStore(di::IntrusivePtr<VXListStore>());
    m_list->SetElementManager(di::IntrusivePtr<VXElementManager>());
    // These handlers capture this object as well, so they must not stay on a list that something
    // else still holds.
    for (ScrollEventType t : {ScrollEventType_0, ScrollEventLoadMore, ScrollEventUpdated}) m_list->SetEventHandler(t, nullptr);
    if (LastTappedRow() && LastTappedRow()->GetParent() == m_list.get()) LastTappedRow().reset();
  }
  CFullScreenDialog::SetKbdRect(tagRECT{0, 0, 0, 0});
  ClearButtons();
  HideKbd();
}

void CVirtKeyboard::SetDefRowNum() {
  IScreenInfo* screen = GetIScreenInfo();
  const int w = screen ? screen->GetFullScreenWidth() : 0, h = screen ? screen->GetFullScreenHeight() : 0;
  // A portrait screen 800 high gives 800 / 50 = 16 rows, one 480 high gives 480 / 32 = 15. A
  // landscape screen 480 high gives 13.44, cut to 13. Anything below 10, a missing screen
  // included, becomes 10.
  if (h > w) m_defRows = h >= 500 ? h / 50 : h / 32;
  else m_defRows = static_cast<int32_t>(h * 1.4 / 50.0);
  if (m_defRows <= 9) m_defRows = 10;
}

long CVirtKeyboard::CreateRegularMenu(const vxRect& rect, unsigned long flags) {
  m_menuRect = rect;
  m_menuFlags = flags;
  if (m_context && m_context->GetRoot()) {
    m_layoutReady = true;
    // The cast gives null when the layout has no list or the child is of another class, which is
    // why the other methods test m_list before using it.
    m_list = dynamic_cast<VXScrollList*>(m_context->GetRoot()->GetChildByName(u"list"));
    if (m_list) {
      m_list->SetEventHandler(ScrollEventType_0,
                              [this](ScrollEventType t, const ScrollEvent& e) { OnListItemSelected(t, e); });
      m_list->SetEventHandler(ScrollEventLoadMore, [this](ScrollEventType t, const ScrollEvent& e) { OnLoadElements(t, e); });
      m_list->SetEventHandler(ScrollEventUpdated, [this](ScrollEventType t, const ScrollEvent& e) { OnUpdateList(t, e); });
      m_list->SetElementManager(m_elementManager);
      m_list->SetStore(m_store);
    }
    // Bit 0 of the flags opens the menu with its keys hidden.
    if (flags & 1) m_context->HideKeyboard();
    else m_context->ShowKeyboard();
    ReinitEditbox();
  }
  m_rowHeight = 32;
  // Replaces the count that the constructor worked out from the screen height.
  m_defRows = kPerPage;
  m_perPage = kPerPage;
  if (m_list) m_list->SetSkipKeySelection(true);
  return 0;
}

void CVirtKeyboard::ReinitEditbox() {
  if (m_context == nullptr) return;
  // Each edit in the box comes back through OnTextChanged and filters the results again. The
  // shared box is fetched only after the context has set it up.
  m_context->ReinitEditBox([this](VXEditBox* box) { OnTextChanged(box); });
  m_editBox = VXUIContext::GetSharedEditBox();
}

void CVirtKeyboard::OnTextChanged(VXEditBox* box) { SetWildcard(box ? box->GetText().c_str() : u""); }

void CVirtKeyboard::SetText(const vxchar* text) {
  if (m_editBox) m_editBox->SetText(text);
  // Called directly as well, so the results are filtered even when there is no edit box to report
  // the change.
  SetWildcard(text);
}

VXString CVirtKeyboard::GetTypedText() const { return m_editBox ? m_editBox->GetText() : VXString(); }

// The old position and selection are dropped before filtering, because they refer to rows of the
// previous result. Empty or null text ends with nothing selected; any other text moves the
// selection on to a row of the new result.
void CVirtKeyboard::SetWildcard(const vxchar* text) {
  ResetPosition();
  SetSelectedResultIndex(-1);
  if (m_store) m_store->SetWildcard(text, nullptr, nullptr, nullptr, -1);
  if (!text || !text[0]) return;
  // The filtered rows wait for the list's next layout; selecting one needs
  // them laid out now.
  if (m_list && !m_list->IsLayoutValid()) m_list->Update();
  IncrementIndex();
}

// The list and the keyboard must share one store, as row numbers taken from the list are resolved
// through m_store. The first result is selected, or -1 when there is none.
void CVirtKeyboard::SetStore(const di::IntrusivePtr<VXSearchEngineStore>& store) {
  m_store = store;
  if (m_list) m_list->SetStore(m_store);
  SetSelectedResultIndex(ResultCount() > 0 ? 0 : -1);
  ResetPosition();
}

void CVirtKeyboard::SetResultList(SEngineData* data, const vxchar* wildcard, VKeyboardItemCheck*) {
  if (m_store) m_store->Init(data, wildcard);
  // Passing a copy keeps the parameter from being a reference to m_store itself, which SetStore
  // assigns.
  SetStore(di::IntrusivePtr<VXSearchEngineStore>(m_store));
}

int CVirtKeyboard::ResultCount() const { return m_store ? m_store->GetSize() : 0; }
// Looks at the engine's own items, not at the rows left after filtering, so it can be true while
// ResultCount is 0.
bool CVirtKeyboard::HasEngineData() const { return m_store && m_store->OwnData().items.getNum() > 0; }

const SEngineDataItem* CVirtKeyboard::GetSelectedItem() const {
  if (!m_list || !HasEngineData()) return nullptr;
  const int row = m_list->GetIndex(m_list->GetActiveRow());
  if (row < 0 || row >= ResultCount()) return nullptr;
  // The list counts rows and the store keeps items, so the row goes through GetIndexAt before the
  // item is fetched.
  return m_store->GetDataAt(m_store->GetIndexAt(row));
}

// Gives both numbers of the active result: its row in the list and its index in the store. Without
// a list the row is -1; without a store the index repeats the row.
void CVirtKeyboard::GetSelectedResultIndex(int& row, int& index) const {
  row = m_list ? m_list->GetIndex(m_list->GetActiveRow()) : -1;
  index = m_store ? m_store->GetIndexAt(row) : row;
}

void CVirtKeyboard::CheckEnableNextButton() {
  if (m_context == nullptr) return;
  // Next is available without a store, with some typed text that still has results, or with a
  // selected item. Empty text alone does not enable it, even when the whole list is showing.
  const bool enabled =
      !m_store || (ResultCount() > 0 && !GetTypedText().empty()) || GetSelectedItem() != nullptr;
  m_context->EnableByInvoke(u"StdButtonNext", enabled);
  m_nextEnabled = enabled ? 1 : 0;
}

// The selection and the result count can both change with the list, so the button is judged again
// on each update event.
void CVirtKeyboard::OnUpdateList(ScrollEventType, const ScrollEvent&) { CheckEnableNextButton(); }

void CVirtKeyboard::OnLoadElements(ScrollEventType, const ScrollEvent&) {
  if (!m_list) return;
  m_list->AddElements(kLoadStep);
  // The new rows have no place yet; marking the layout invalid has the list arrange them.
  m_list->InvalidateLayout();
}

void CVirtKeyboard::OnListItemSelected(ScrollEventType type, const ScrollEvent& event) {
  if (type != ScrollEventType_0 || !event.row) return;
  // The second tap in a row on the same row confirms it as the Done button would; a first tap only
  // selects.
  if (event.row == LastTappedRow().get()) {
    GetCommandProcessor()->PlayTickWave();
    Invoke(u"Button_Done");
  } else if (m_list) {
    int position = 0;
    VXWindow* w = m_list->FirstChild();
    for (; w && w != event.row.get(); w = w->NextSibling()) ++position;
    // The window's place among its siblings is relative to the page. With m_pageStart 6, the third
    // child (position 2) is row 8, which the store then turns into its item index.
    if (w && m_store) SetSelectedResultIndex(m_store->GetIndexAt(m_pageStart + position));
  }
  LastTappedRow() = event.row;
}

int CVirtKeyboard::Invoke(const vxchar* command) {
  Handler& handler = m_handlers[VXString(command ? command : u"")];
  ADM_STATE state = 0;
  // A handler that returns false passes the command on to the connection, just like a command
  // without a handler. When it returns true, the result is the state it has set.
  if (handler && (this->*handler)(state)) return state;
  ILayoutManagerConnection* connection = m_context ? m_context->GetConnection() : nullptr;
  // The context may have been given this keyboard's own connection: the
  // command would come straight back here.
  if (connection && connection != &m_connection) connection->Invoke(command);
  return 1;
}

// Offers the name of the first result, or the override text, as a completion of what is typed. The
// override too needs a first result and some typed text.
void CVirtKeyboard::SetBGText(unsigned offset, unsigned prefix) {
  if (!m_editBox) return;
  VXEditCompletion completion;
  const int first = m_store ? m_store->GetIndexAt(0) : -1;
  const SEngineDataItem* item = first >= 0 ? m_store->GetDataAt(first) : nullptr;
  if (!GetTypedText().empty() && offset != 0xFFFFFFFFu && item) {
    completion.text = !m_bgTextOverride.empty() ? m_bgTextOverride : VXString(item->name ? item->name : u"");
    completion.offset = static_cast<int32_t>(offset);
    completion.prefix = static_cast<int32_t>(prefix);
  }
  // Set even when nothing was filled in, so that an earlier completion does not stay in the box.
  m_editBox->SetCompletion(completion);
}

// Leaves enabled only the keys that can continue the typed text; "*" enables every bound key. The
// letters are read up to their terminating zero, and n only rejects the call when negative.
void CVirtKeyboard::SetActualLetters(const vxchar* letters, int n) {
  if (n < 0 || letters == nullptr) return;
  const bool all = VXString(letters) == u"*";
  VXWindow* root = m_context ? m_context->GetRoot() : nullptr;
  VXAbstractKeyboard* keyboard = root ? dynamic_cast<VXAbstractKeyboard*>(root->GetChildByName(u"keyboard")) : nullptr;
  if (keyboard) {
    const VXAbstractKeyboard::Binding& binding = keyboard->GetBinding();
    // Every key is switched off first, then the wanted ones on again, so keys left over from the
    // previous set of letters do not stay enabled.
    for (const auto& key : binding.keys) m_context->EnableByInvoke(key.first.c_str(), all);
    if (!all) {
      for (const vxchar* c = letters; *c; ++c)
        if (const VXString* name = binding.GetKeyNameByChar(*c)) m_context->EnableByInvoke(name->c_str(), true);
      const VXString typed = GetTypedText();
      const VXString* last = typed.empty() ? nullptr : binding.GetKeyNameByChar(VXCharLower(typed.back()));
      auto key = last ? binding.keys.find(*last) : binding.keys.end();
      // The key of the last typed letter stays usable when its binding has a count above 1, even
      // if none of its letters can come next.
      if (key != binding.keys.end() && key->second.count > 1) m_context->EnableByInvoke(last->c_str(), true);
    }
  }
  if (GetRuleByKeys()) SetAnyButtonActive();
}

// Formats the count, with ">" where it is only a lower bound. With a limit of 50, a count of 50
// shows ">50" and 12 shows "12", or ">12" when more are to come; 1500 shows ">999". Zero and
// 0xFFFFFFFF show nothing.
void CVirtKeyboard::SetResultsNum4Draw(unsigned count, unsigned limit, bool more) {
  VXString text;
  if (count == 0 || count == 0xFFFFFFFFu) text.clear();
  else if (count > 999) text.Format(u">%d", 999);
  else if (count >= limit) text.Format(u">%d", static_cast<int>(limit));
  else if (more) text.Format(u">%d", static_cast<int>(count));
  else text.Format(u"%d", static_cast<int>(count));
  // The string has to be stored before the window is refreshed, or the window would be updated
  // while the old count is still in place.
  GetLangManager()->AddString(u"kbd_search_res_num_txt", text.c_str());
  UpdateKeyboardWindow(u"SeacrhResNum");
}

void CVirtKeyboard::UpdateKeyboardWindow(const vxchar* name) {
  VXWindow* root = m_context ? m_context->GetRoot() : nullptr;
  if (VXWindow* w = root ? root->GetChildByName(name) : nullptr) w->UpdateContent();
}

void CVirtKeyboard::UpdateTexts() {
  if (m_context) m_context->UpdateTexts();
}

// The two named controls are opposites: one is visible exactly when the other is not. A control
// without a name is skipped.
void CVirtKeyboard::ChangeKbdControls(bool show) {
  VXWindow* root = m_context ? m_context->GetRoot() : nullptr;
  if (root == nullptr) return;
  if (VXWindow* w = m_showControl.empty() ? nullptr : root->GetChildByName(m_showControl.c_str())) w->SetVisible(show);
  if (VXWindow* w = m_hideControl.empty() ? nullptr : root->GetChildByName(m_hideControl.c_str())) w->SetVisible(!show);
}

int CVirtKeyboard::SelectCallButton() {
  CADMButton* button = FindButtonByName(m_callButton.c_str());
  if (button == nullptr) return 0;
  SetSelectedButton(button);
  SetSelectedItem(m_callButton, 0);
  return 1;
}

void CVirtKeyboard::ShowKbd() {
  if (m_context) m_context->ShowKeyboard();
}

void CVirtKeyboard::HideKbd() {
  if (m_context) m_context->HideKeyboard();
}

void CVirtKeyboard::ShowScrollList() {
  if (m_list) m_list->SetVisible(true);
}

void CVirtKeyboard::HideScrollList() {
  if (!m_list) return;
  m_list->SetVisible(false);
  // A list that is still rolling when hidden is stopped as well.
  m_list->StopScroll(false);
}

int CVirtKeyboard::GetResultsInList() const { return m_list ? m_list->CalcNumDisplayedElements() : 0; }

// Returns 1 when the key was used, which OnTextArrow hands on; with no results or no list nothing
// moves.
int CVirtKeyboard::IncrementIndex() {
  if (ResultCount() == 0 || !m_list) return 0;
  m_list->SelectNext();
  return 1;
}

int CVirtKeyboard::DecrementIndex() {
  if (ResultCount() == 0 || !m_list) return 0;
  m_list->SelectPrev();
  return 1;
}

void CVirtKeyboard::ClearSelection() {
  if (m_list) m_list->ClearSelection();
}

bool CVirtKeyboard::IsScroll() const { return ResultCount() > m_perPage; }

void CVirtKeyboard::SetCurrentPage(int page) {
  // Despite the name, the value is the row at which the page starts, not a page number: the third
  // page of three rows starts at 6.
  if (m_store) m_pageStart = page;
}

bool CVirtKeyboard::GetExtraRect(tagRECT& out) const {
  out = m_extraRect;
  return true;
}

int CVirtKeyboard::OnTextArrow(unsigned long key) {
  switch (key) {
    case 37:
    case 39:
      return 1;  // sideways pages are derived keyboards' business
    case 38:
      return DecrementIndex();
    case 40:
      return IncrementIndex();
    default:
      return 0;
  }
}

int CVirtKeyboard::OnExtraRectArrow(unsigned long key) { return IsExtraRectActive() ? OnTextArrow(key) : 0; }

void CVirtKeyboard::OnPressKey(unsigned long key) {
  // Key 13 is not passed on to the context; every other key is.
  if (key != 13 && m_context) m_context->OnKeyPressed(key, false);
}

bool CVirtKeyboard::OnBackspace(ADM_STATE& state) {
  if (m_context) m_context->OnKeyPressed(8, false);
  state = 1;
  return true;
}

// The page wraps at both ends, but only over results the store really has.
bool CVirtKeyboard::OnScrollDown(ADM_STATE& state) {
  const int n = ResultCount();
  state = 1;
  // With no results the page start returns to 0, so a later result does not open in the middle.
  if (n == 0) return m_pageStart = 0, true;
  m_pageStart += m_perPage;
  // With 7 results and 3 per page the starts run 0, 3, 6 and back to 0, as 9 is past the end.
  if (HasEngineData() && m_pageStart >= n) m_pageStart = 0;
  return true;
}

bool CVirtKeyboard::OnScrollUp(ADM_STATE& state) {
  const int n = ResultCount();
  state = 1;
  if (n == 0) return m_pageStart = 0, true;
  m_pageStart -= m_perPage;
  if (HasEngineData() && m_pageStart < 0) {
    // Going up from the first page leads to the last one: 7 results at 3 per page give 2 full
    // pages and a start of 6. With 6 results the same sum gives 6, which is past the last row, so
    // one page is taken off and the start is 3.
    const int pages = m_perPage < 1 ? n : n / m_perPage;
    m_pageStart = m_perPage * pages;
    if (m_pageStart == n) m_pageStart = m_perPage * (pages - 1);
  }
  return true;
}

void CVirtKeyboard::DrawMenu(const vxRect& rect, CViewPort& viewport) {
  if (!m_context) return;
  // Texts are refreshed before each drawing, so strings changed since the last one are up to date
  // when the menu is painted.
  m_context->UpdateTexts();
  m_context->DrawMenu(rect, viewport);
}

int CVirtKeyboard::OnLButtonDown(unsigned int flags, const vxPoint& point) {
  return m_context && m_context->OnLButtonDown(flags, point) == 1 ? 1 : 0;
}

int CVirtKeyboard::OnLButtonUp(unsigned int flags, const vxPoint& point) {
  return m_context ? m_context->OnLButtonUp(flags, point) : 0;
}

int CVirtKeyboard::OnMouseMove(unsigned int flags, const vxPoint& point) {
  if (!(flags & 1) || !m_swipeTracking) return 0;
  const unsigned gesture = CFullScreenDialog::GetGesture(m_swipeStart, point);
  ADM_STATE state = 0;
  // Vertical swipes are ignored when all results fit on one page, for example 3 results at 3 per
  // page. Tracking then stays on, so the same drag can still become a sideways gesture.
  if (!(HasEngineData() && m_perPage >= ResultCount())) {
    if (gesture & kGestureUp) {
      // Ending the tracking here lets one drag turn at most one page; further moves return 0 until
      // tracking is set again.
      m_swipeTracking = false;
      if (OnScrollDown(state)) CFullScreenDialog::SetCurGesture(1);
      return state;
    }
    if (gesture & kGestureDown) {
      m_swipeTracking = false;
      if (OnScrollUp(state)) CFullScreenDialog::SetCurGesture(2);
      return state;
    }
  }
  if (gesture & (kGestureLeft | kGestureRight)) {
    m_swipeTracking = false;
    CFullScreenDialog::SetCurGesture(0);
    return 1;  // the pages turn sideways only in derived keyboards
  }
  return 0;
}

// A negative delta pages down, anything else up. There is no test for a single page here, but the
// wrapping covers it: with 2 results at 3 per page both directions end at 0.
int CVirtKeyboard::OnMouseWheel(unsigned int, short delta, const vxPoint&) {
  ADM_STATE state = 0;
  CFullScreenDialog::SetCurGesture(delta < 0 ? 257 : 258);
  if (delta < 0) OnScrollDown(state);
  else OnScrollUp(state);
  return state;
}

// Names the commands that repeat while held. The sideways scroll commands are not among them,
// although they share the same handlers.
int CVirtKeyboard::QueryRepeat(const vxchar* name) {
  const VXString n(name ? name : u"");
  return n.CompareNoCase(u"backspace") == 0 || n.CompareNoCase(u"scrollup") == 0 ||
         n.CompareNoCase(u"scrolldown") == 0;
}

ADM_STATE CVirtKeyboard::ButtonPressed(CADMButton* button) {
  return button ? CAdvancedMenuEx::ButtonPressed(button) : 0;
}

CADMButton* CVirtKeyboard::FindButtonByPoint(const vxPoint& point) {
  // The first button that contains the point wins where buttons overlap. The pointer refers to an
  // element of m_buttons, so the caller does not own it.
  for (CADMButton& b : m_buttons)
    if (b.PtOnButton(point)) return &b;
  return nullptr;
}

// One pixel more than the menu's own row, the line under it excluded.
int CVirtKeyboard::CalcControlButtonsHeightExtDel() { return CAdvancedMenuEx::CalcControlButtonsHeightExtDel() + 1; }

// Measures a line of text and draws only the dots around it; the text itself is left to the
// caller, who gets its rectangle. Both text and x are changed: text loses its first start
// characters and x moves on past what was placed.
vxRect CVirtKeyboard::CutStrWithDots(CViewPort& port, VXString& text, int& x, int start, int fontSize, int row,
                                     unsigned long colour, int maxRight) {
  if (start > 0) text = text.Mid(start);
  SetFontHeight(port.vp, fontSize * 1.6);
  const tagSIZE size = port.GetTextExtent(text.c_str(), -1, nullptr);
  const tagSIZE dots = port.GetTextExtent(u"...", -1, nullptr);
  // Aligns the bottom of the text with the bottom of its row. With rows 32 high, row 0, a text
  // area from 10 and text 20 high, top is 32 + 10 - 20 = 22 and the text ends at 42.
  const int top = m_rowHeight * row + m_rowHeight + m_textRect.top - size.cy;
  if (start > 0) {
    port.AAStringOutInsideRectExtFont(tagRECT{x, top + 2, x + dots.cx, top + size.cy}, u"...", fontSize, 10, colour,
                                      0, 0, 0, 0, 0);
    // The leading dots take up room, so x must move before the remaining width is worked out.
    x += dots.cx;
  }
  // Five pixels are kept free at the right edge, and a negative width counts as none. A maxRight
  // of 0 means the width of the text area.
  const int room = std::max(0, (maxRight == 0 ? m_textRect.right - 5 - m_textRect.left : maxRight - 5) - x);
  if (size.cx <= room) {
    const vxRect placed{x, top + 2, x + size.cx, top + size.cy};
    x += size.cx;
    return placed;
  }
  port.AAStringOutInsideRectExtFont(tagRECT{x + room - dots.cx, top + 2, x + room, top + size.cy}, u"...", fontSize,
                                    8, colour, 0, 0, 0, 0, 0);
  const vxRect placed{x, top + 2, x, top + size.cy};
  x += room - dots.cx;
  return placed;
}
