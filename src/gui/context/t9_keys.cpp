/*
 * Fills a T9 index from a keyboard's key table, given directly or looked up in the registry.
 */
#include "gui/context/t9_keys.h"

#include "gui/context/ui_context.h"

int VXFillT9Index(const VXAbstractKeyboard::Binding& binding, CT9Index& index) {
  index.ResetIndex();
  for (const auto& key : binding.keys) {
    if (key.first.size() != 1) continue;
    // Takes exactly count units, then hands AddKey a terminated string.
    const VXString letters(vx_wstring(key.second.lower, static_cast<size_t>(key.second.count)));
    if (!index.AddKey(key.first[0], letters.c_str())) return 0;
  }
  return 1;
}

int VXFillT9IndexFromRegistry(CT9Index& index) {
  // The first match decides, even when filling from it fails.
  for (const KeyboardDesc& desc : VXUIContext::Keyboards())
    if (desc.type == u"T9" && desc.language == VXUIContext::GetKeyboardLanguage())
      return VXFillT9Index(desc.binding, index);
  index.ResetIndex();
  return 0;
}
