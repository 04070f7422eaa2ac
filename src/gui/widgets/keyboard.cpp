#include "gui/widgets/keyboard.h"

#include "gui/context/ui_context.h"

namespace {
const uint32_t kSystemKeyboard = 4;
}

VXWindow* VXAbstractKeyboard::CreateEx(VXUIContext* context, VXWindow* parent) {
  const KeyboardDesc* desc = VXUIContext::GetKeyboardDesk();
  if (desc && (desc->flags & kSystemKeyboard) != 0) return new VXSysKeyboard(context, parent);
  return new VXKeyboard(context, parent);
}

void VXAbstractKeyboard::SetKeyValue(Binding& binding, const VXString& key, const VXString& name, bool isSearch) {
  KeyParams& params = binding.keys[key];
  params.value = name;
  params.isSearch = isSearch;
  for (vxchar c : name) binding.chars[c] = key;
}
