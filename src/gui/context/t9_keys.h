// The T9 index's tables from the language pack: the keys of the registry's
// keyboard of type "T9" in the current keyboard language, each one-unit
// key name with the letters it types. GUI layer; engine thread.
#pragma once

#include "gui/widgets/keyboard.h"
#include "search/engine/t9_index.h"

// The index reset, then filled with every one-unit key of the binding; 0
// when a key could not be stored (the keys before it stay).
int VXFillT9Index(const VXAbstractKeyboard::Binding& binding, CT9Index& index);
// The same from the registry: 0 (the index empty, so the typed keys are
// searched as they stand) when it holds no "T9" keyboard for the language.
int VXFillT9IndexFromRegistry(CT9Index& index);
