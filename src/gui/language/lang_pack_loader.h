// The user interface's start and stop over the language pack: the language
// manager, T9 index and image container reset, the pack's bitmaps, documents
// and the one layouts document of the screen size loaded, the reload after a
// change of screen size, and the search pages' angle codec. GUI layer.
#pragma once

#include <cstdint>

#include "foundation/text/wide_string.h"

// Resets, sets the configured language, loads the pack and registers the
// keyboards; 0 when no language pack is open.
int InitFSearch();
// Images, documents, the T9 index and the panels' state, in this order; 1.
int FinitFSearch();
// 0 when no language pack is open, else 1.
int InitLanguagePacks();
// "layouts" with the interface-view setting on, else "layouts" followed by
// the larger and the smaller side of the screen.
VXString GetCurLayoutName();
// The reload after a screen-size change: style classes, loaded images, the
// page cache and the manager emptied, the language set again, the pack
// loaded for the new size; InitLanguagePacks' result.
int ReloadLanguagePacks();

// The panels' state, which the panel layer drops at shutdown; null: nothing.
void VxSetPanelStateFinit(void (*finit)());

// An angle in degrees as 1/36000 degree steps of [0, 360); NaN gives 0.
uint32_t PoiS_Deg2Uint(double degrees);
// The code back to degrees in (-180, 180].
double PoiS_Uint2Deg(uint32_t code);
