// The keyboard widgets: bindings, relabelling, the key events with
// multi-tap, the pressed view, sliding, and the platform keyboard.
#include "gui/widgets/keyboard.h"

#include <algorithm>

#include "foundation/text/text_case.h"
#include "foundation/time/tick_clock.h"
#include "gui/context/ui_context.h"
#include "platform/platform_services.h"
#include "platform/screen_info.h"

namespace {

// A second tap on a key sooner than this picks the key's next letter.
const uint32_t kMultiTapMs = 749;

// One flag for all keyboards, read when the platform keyboard is shown; changing it does not touch
// one already open.
bool g_numericKeyboard = false;

// Keys that slide no view along: they type no letter.
const vxchar* const kNotSlid[] = {u"key_shift", u"key_backspace", u"key_showkeyboard", u"key_right", u"key_left"};

bool IsNotSlid(const VXString& name) {
  for (const vxchar* n : kNotSlid)
    if (name == n) return true;
  return false;
}

// The edges are outside, so a point on the border shared by two keys hits neither.
bool Inside(const vxRect& r, const vxPoint& p) { return r.left < p.x && p.x < r.right && r.top < p.y && p.y < r.bottom; }

// All zeros means that no area has been collected yet.
bool IsEmpty(const vxRect& r) { return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0; }

vxRect Union(const vxRect& a, const vxRect& b) {
  return vxRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

// Captions every executable label of the tree with its key's letters.
class SetButtonLabels : public IWindowVisitor {
 public:
  SetButtonLabels(VXKeyboard& keyboard, bool shift) : m_keyboard(keyboard), m_shift(shift) {}
  int32_t BeforeChildren(VXWindow& w) override {
    VXImageLabel* label = w.ToImageLabel();
    if (label == nullptr || !label->CanSelected()) return 0;
    // The lookup adds a label's name to the binding when it is missing, so that label gets an
    // empty caption and later counts as a key with no letters.
    const VXAbstractKeyboard::KeyParams& key = m_keyboard.GetKeyParamsByName(w.GetName());
    const vxchar* letters = m_shift ? key.upper : key.lower;
    // The length is passed because four letters fill the array and leave no terminating zero.
    label->SetCaption(VXString(vx_wstring(letters, static_cast<size_t>(key.count))).c_str());
    return 0;
  }

 private:
  VXKeyboard& m_keyboard;
  bool m_shift;
};

}  // namespace

// Only lower-case letters are stored, so the caller has to pass one; an upper-case letter finds
// nothing.
const VXString* VXAbstractKeyboard::Binding::GetKeyNameByChar(vxchar c) const {
  auto found = keyOfChar.find(c);
  return found == keyOfChar.end() ? nullptr : &found->second;
}

VXAbstractKeyboard::VXAbstractKeyboard(VXUIContext* context, VXWindow* parent) : VXImageLabel(context, parent) {
  m_visible = false;
}

VXWindow* VXAbstractKeyboard::CreateEx(VXUIContext* context, VXWindow* parent) {
  const KeyboardDesc* desc = VXUIContext::GetKeyboardDesk();
  if (desc && (desc->flags & kKeyboardSystemFlag) != 0) return new VXSysKeyboard(context, parent);
  return new VXKeyboard(context, parent);
}

// Letters past the fourth are dropped. Setting a key again also restarts its multi-tap state, and
// a letter given to two keys with reverse leads to the one set last.
void VXAbstractKeyboard::SetKeyValue(Binding& binding, const VXString& key, const VXString& letters, bool reverse) {
  KeyParams params;
  params.count = static_cast<int32_t>(std::min<size_t>(letters.size(), kMaxLetters));
  for (int32_t i = 0; i < params.count; ++i) {
    params.lower[i] = VXCharLower(letters[i]);
    params.upper[i] = VXCharUpper(letters[i]);
    if (reverse) binding.keyOfChar[params.lower[i]] = key;
  }
  binding.keys[key] = params;
}

void VXAbstractKeyboard::SetNumericKeyboard(bool numeric) { g_numericKeyboard = numeric; }
bool VXAbstractKeyboard::IsNumericKeyboard() { return g_numericKeyboard; }

VXKeyboard::~VXKeyboard() = default;

int VXKeyboard::LoadFromXml(VXXMLDocument* doc) {
  if (!VXImageLabel::LoadFromXml(doc)) return 0;
  m_shiftKey = GetChildByName(u"key_shift");
  m_pressedView = GetChildByName(u"key_pressed_view");
  m_pressedViewPos = GetChildByName(u"key_pressed_view_pos");
  // HideKeyPressedView returns at once when the view is not marked as shown, so the mark is set
  // first to make it disable the view at load.
  m_viewShown = true;
  HideKeyPressedView();
  return 1;
}

void VXKeyboard::SetBinding(const Binding& binding) {
  m_binding = binding;
  UpdateBinding();
}

void VXKeyboard::UpdateBinding() {
  SetButtonLabels visitor(*this, m_shiftPressed);
  Traverse(visitor);
}

// Captions are redone only on a change, but the shift key's highlight is set each time, because
// the label may have toggled itself on the touch.
void VXKeyboard::SetShiftPressed(bool pressed) {
  const bool changed = pressed != m_shiftPressed;
  m_shiftPressed = pressed;
  if (changed) UpdateBinding();
  if (m_shiftKey && m_shiftKey->ToImageLabel()) m_shiftKey->ToImageLabel()->Toggle(pressed);
}

void VXKeyboard::SwitchKeyboard(const di::IntrusivePtr<VXWindow>& sender) {
  VXImageLabel* label = sender->ToImageLabel();
  if (label == nullptr || m_context == nullptr) return;
  VXString type;
  label->GetCommand(type);
  // "Restore" goes back to the previous keyboard type; when that is the current one, the type
  // becomes empty and nothing is switched.
  if (type == u"Restore") {
    const VXString& prev = VXUIContext::GetPrevKeyboardType();
    type = prev != VXUIContext::GetKeyboardType() ? prev : VXString();
  }
  if (!type.empty()) m_context->OnSetKeyboardType(type.c_str());
}

bool VXKeyboard::HandleEvent(VXWindowEvent event, const di::IntrusivePtr<VXWindow>& sender, void*) {
  if ((event != VXWindowEvent_Press && event != VXWindowEvent_Click) || !sender) return false;
  // The sender may leave the tree while its event runs.
  di::IntrusivePtr<VXWindow> self(this), key(sender);
  auto found = m_binding.keys.find(key->GetName());
  if (found == m_binding.keys.end()) return false;
  const VXString& name = found->first;
  if (name.CompareNoCase(u"key_shift") == 0) {
    // A toggling label sends a press when it goes on and a click when it goes off, so the event
    // itself gives the new shift state.
    SetShiftPressed(event == VXWindowEvent_Press);
  } else if (name == u"key_backspace") {
    // The press goes out as a key down, and the key code 8 that deletes a character is sent with
    // the click.
    if (m_context && event == VXWindowEvent_Press) m_context->OnKeyDown(8);
    else if (m_context) m_context->OnKeyPressed(8, false);
  } else if (name == u"key_showkeyboard") {
    if (event == VXWindowEvent_Click) SwitchKeyboard(key);
  } else if (event == VXWindowEvent_Click) {
    KeyReleased(found->second);
  } else {
    KeyPressed(found->second, key);
  }
  return true;
}

// Centred over the key and above it, inside the screen.
void VXKeyboard::PlaceView(const vxRect& key) {
  const vxRect& view = m_pressedView->GetRect();
  const int32_t w = view.right - view.left, h = view.bottom - view.top;
  IScreenInfo* screen = GetIScreenInfo();
  const int32_t screenW = screen ? screen->GetFullScreenWidth() : 0;
  int32_t x = (key.left + key.right) / 2 - w / 2;
  // On a screen 480 wide with a view of 80, a key from 432 to 480 gives 456 - 40 = 416, held to
  // 400; a key from 0 to 48 gives -16, raised to 0. The outer max also puts the view at 0 when it
  // is wider than the screen or no screen is known.
  x = std::max(0, std::min(x, screenW - w));
  const int32_t y = std::max(0, key.top - h);
  m_pressedViewPos->SetPosition(vxPoint{x, y});
  m_pressedViewPos->RecalculateChildRects();
}

void VXKeyboard::KeyPressed(KeyParams& key, const di::IntrusivePtr<VXWindow>& sender) {
  // Recorded before the check for a view, because KeyReleased compares against it and typing must
  // work in a layout without one.
  m_lastChar = key.Letter(m_shiftPressed);
  if (!m_pressedView || !m_pressedViewPos) return;
  m_viewShown = true;
  m_pressedView->SetEnable(true);
  vxRect keyRect = sender->GetRect();
  PlaceView(keyRect);
  const vxchar caption[] = {m_lastChar, 0};
  if (VXImageLabel* view = m_pressedView->ToImageLabel()) view->SetCaption(caption);
  if (m_context) {
    keyRect.bottom += 1;
    const vxRect covered = Union(keyRect, m_pressedView->GetRect());
    // The area grows with each key the finger slides over, so places the view has left stay
    // covered until HideKeyPressedView clears it.
    m_extraRect = IsEmpty(m_extraRect) ? covered : Union(m_extraRect, covered);
    m_context->SetExtDrawRect(&m_extraRect);
  }
  // OnDragMove passes over this key, so a finger resting on it does not press it again and again.
  m_pressedKey = sender;
}

// The first tap since start (no tick yet) or one after the pause types the
// key's first letter; a quicker one replaces it with the next. The pause is
// taken in unsigned ticks, which stays right across their wrap.
void VXKeyboard::KeyReleased(KeyParams& key) {
  // Only the key pressed last types. The count test also keeps the remainder below from dividing
  // by zero, and the letter must be compared before the index moves on.
  if (key.count <= 0 || key.Letter(m_shiftPressed) != m_lastChar) return;
  const uint32_t now = VXGetTickCount();
  bool replace = false;
  // For a key with "abc", a first tap at tick 1000 types "a", one at 1500 replaces it with "b",
  // and one at 2300 comes 800 later and types a new "a". A key with one letter never replaces, so
  // quick taps repeat it.
  if (key.lastTick == 0 || now - key.lastTick > kMultiTapMs) {
    key.index = 0;
  } else {
    key.index = (key.index + 1) % key.count;
    replace = key.count > 1;
  }
  const vxchar letter = key.Letter(m_shiftPressed);
  key.lastTick = now;
  di::IntrusivePtr<VXWindow> self(this);
  if (m_context) m_context->OnKeyPressed(letter, replace);
  // Shift lasts for one typed letter, and the captions return to lower case with it.
  SetShiftPressed(false);
}

void VXKeyboard::OnDragMove(const vxPoint& point) {
  // Cleared on every move, so GetWin2FocusUpd gives a key only when this move has reached a new
  // one.
  m_dragKey = nullptr;
  for (auto& entry : m_binding.keys) {
    if (IsNotSlid(entry.first)) continue;
    VXWindow* w = GetChildByName(entry.first.c_str());
    if (w == nullptr || !w->IsEnabled() || w == m_pressedKey.get() || !Inside(w->GetRect(), point)) continue;
    m_dragKey = w;
    // Sliding only moves the view and the remembered letter; nothing is typed until a click event
    // arrives.
    KeyPressed(entry.second, di::IntrusivePtr<VXWindow>(w));
    return;
  }
}

void VXKeyboard::HideKeyPressedView() {
  if (!m_viewShown || !m_pressedView) return;
  m_viewShown = false;
  m_pressedView->SetEnable(false);
  if (VXImageLabel* view = m_pressedView->ToImageLabel()) view->SetCaption(u"");
  if (m_context) {
    m_extraRect = vxRect{0, 0, 0, 0};
    m_context->SetExtDrawRect(nullptr);
  }
  // Forgetting the key lets the next slide press the same one again.
  m_pressedKey.reset();
}

void VXSysKeyboard::OnShow(bool show) {
  if (show) GetSystemKeyboard()->Show(true, IsNumericKeyboard(), u"", false);
  else GetSystemKeyboard()->Hide(true);
}
