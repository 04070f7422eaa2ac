// The on-screen keyboard widgets ("Keyboard"): the abstract keyboard with its
// key table (key names to values, characters back to key names), the
// drawn keyboard and the platform's own keyboard, which the factory picks by
// the current keyboard description. GUI layer; engine thread.
#pragma once

#include "foundation/memory/memory_manager.h"
#include "foundation/text/wide_string.h"
#include "gui/widgets/window.h"

class VXAbstractKeyboard : public VXWindow {
 public:
  // What one key types.
  struct KeyParams {
    VXString value;
    bool isSearch = false;
  };
  struct Binding {
    vx_map<VXString, KeyParams> keys;
    vx_map<vxchar, VXString> chars;
  };

  using VXWindow::VXWindow;

  // The platform's keyboard when the current description carries the
  // system flag (4), else the drawn one.
  static VXWindow* CreateEx(VXUIContext* context, VXWindow* parent);
  static void SetKeyValue(Binding& binding, const VXString& key, const VXString& name, bool isSearch);

  virtual const Binding& GetBinding() const { return m_binding; }
  virtual void SetBinding(const Binding& binding) { m_binding = binding; }
  virtual void HideKeyPressedView() {}

 protected:
  Binding m_binding;
};

class VXKeyboard : public VXAbstractKeyboard {
 public:
  using VXAbstractKeyboard::VXAbstractKeyboard;
};

class VXSysKeyboard : public VXAbstractKeyboard {
 public:
  using VXAbstractKeyboard::VXAbstractKeyboard;
};
