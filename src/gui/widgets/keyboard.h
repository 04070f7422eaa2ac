// The on-screen keyboard widgets ("Keyboard"): the abstract keyboard with its
// binding (each key's letters in both cases and its multi-tap state, and the
// letters of the search keys back to their keys), the drawn keyboard that
// types with multi-tap, shift and a sliding finger under a magnified view of
// the pressed key, and the platform's own keyboard. GUI layer; engine thread.
#pragma once

#include <cstdint>

#include "foundation/memory/memory_manager.h"
#include "foundation/text/wide_string.h"
#include "gui/widgets/image_label.h"

class VXAbstractKeyboard : public VXImageLabel {
 public:
  static const int32_t kMaxLetters = 4;
  // One key: its letters and which of them a repeated tap has reached.
  struct KeyParams {
    uint32_t lastTick = 0;
    int32_t index = 0;
    int32_t count = 0;
    vxchar lower[kMaxLetters] = {0, 0, 0, 0};
    vxchar upper[kMaxLetters] = {0, 0, 0, 0};

    vxchar Letter(bool shift) const { return shift ? upper[index] : lower[index]; }
  };
  struct Binding {
    vx_map<VXString, KeyParams> keys;
    // Lower-case letters of the search keys to the key's name.
    vx_map<vxchar, VXString> keyOfChar;

    // The name of the key carrying the letter, or null.
    const VXString* GetKeyNameByChar(vxchar c) const;
  };

  // Starts invisible: the context shows it.
  VXAbstractKeyboard(VXUIContext* context, VXWindow* parent);

  // The platform's keyboard when the current description carries the
  // system flag (4), else the drawn one.
  static VXWindow* CreateEx(VXUIContext* context, VXWindow* parent);
  // Up to four letters; with reverse, the letters lead back to the key.
  static void SetKeyValue(Binding& binding, const VXString& key, const VXString& letters, bool reverse);
  // Digits asked of the platform keyboard, for every keyboard.
  static void SetNumericKeyboard(bool numeric);
  static bool IsNumericKeyboard();

  virtual const Binding& GetBinding() const { return m_binding; }
  virtual void SetBinding(const Binding&) {}
  virtual void HideKeyPressedView() {}

 protected:
  Binding m_binding;
};

class VXKeyboard : public VXAbstractKeyboard {
 public:
  using VXAbstractKeyboard::VXAbstractKeyboard;
  ~VXKeyboard() override;

  VXWindow* GetWin2FocusUpd() override { return m_dragKey; }
  int LoadFromXml(VXXMLDocument* doc) override;
  bool OnDragStart(const vxPoint&) override { return true; }
  void OnDragMove(const vxPoint& point) override;
  bool HandleEvent(VXWindowEvent event, const di::IntrusivePtr<VXWindow>& sender, void* data) override;
  void SetBinding(const Binding& binding) override;
  void HideKeyPressedView() override;

  // A name the binding lacks joins it with no letters.
  KeyParams& GetKeyParamsByName(const VXString& name) { return m_binding.keys[name]; }
  void UpdateBinding();
  void SetShiftPressed(bool pressed);
  bool IsShiftPressed() const { return m_shiftPressed; }
  const vxRect& GetExtraRect() const { return m_extraRect; }

 private:
  void KeyPressed(KeyParams& key, const di::IntrusivePtr<VXWindow>& sender);
  void KeyReleased(KeyParams& key);
  void PlaceView(const vxRect& key);
  void SwitchKeyboard(const di::IntrusivePtr<VXWindow>& sender);

  bool m_shiftPressed = false;
  vxchar m_lastChar = 0;
  bool m_viewShown = false;
  vxRect m_extraRect{0, 0, 0, 0};
  di::IntrusivePtr<VXWindow> m_pressedKey;
  VXWindow* m_dragKey = nullptr;
  di::IntrusivePtr<VXWindow> m_shiftKey;
  di::IntrusivePtr<VXWindow> m_pressedView;
  di::IntrusivePtr<VXWindow> m_pressedViewPos;
};

class VXSysKeyboard : public VXAbstractKeyboard {
 public:
  using VXAbstractKeyboard::VXAbstractKeyboard;

  // Shown: the platform keyboard opens (digits when asked for); hidden: it
  // closes.
  void OnShow(bool show) override;
};
