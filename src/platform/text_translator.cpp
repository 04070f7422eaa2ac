#include "platform/text_translator.h"

#include "foundation/text/wide_runtime.h"

namespace {
VxTextTranslator g_translator = nullptr;
}

void VxSetTextTranslator(VxTextTranslator translator) { g_translator = translator; }

void VxTranslateText(vxchar* buffer, unsigned size, const vxchar* text) {
  if (!buffer || size == 0) return;
  if (g_translator && text) return g_translator(buffer, size, text);
  buffer[0] = 0;
  if (text) vxwcsncpy(buffer, text, size - 1);
  buffer[size - 1] = 0;
}
