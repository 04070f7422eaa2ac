// The memory indicator: a diagnostic overlay of free memory figures and a bar
// of one-megabyte segments along the bottom edge, drawn on every frame while
// its threshold (settings key "MemoryIndicatorInMB") is non-zero. Shell layer.
#pragma once

#include "platform/memory_info.h"

struct VIEWPORT;

void LIBDrawMemoryState(VIEWPORT* viewport);
void LIBDrawMemoryIndicator(VIEWPORT* viewport, unsigned megabytes);

// The memory figures the overlays show (GetAvailableMemory's form); tests set
// their own, null returns to the platform's.
typedef int (*VxMemoryFigures)(unsigned* physical, unsigned* virtualSize);
void VxSetMemoryFigures(VxMemoryFigures figures);
