// The language manager's translation as the layers below the GUI toolkit
// reach it: a text id (beginning with "@") becomes the language pack's
// text, any other text is copied. The GUI layer registers the manager at
// start-up; without a registration texts are copied. Platform layer.
#pragma once

#include "foundation/vx_types.h"

typedef void (*VxTextTranslator)(vxchar* buffer, unsigned size, const vxchar* text);
// Null returns to copying.
void VxSetTextTranslator(VxTextTranslator translator);
// At most size - 1 units and the terminator; nothing for a size of 0.
void VxTranslateText(vxchar* buffer, unsigned size, const vxchar* text);
