// The on-map panels' shared state as the menus reach it: the panels live
// above the GUI and register their function at start-up; until then the
// call does nothing. GUI layer; engine thread.
#pragma once

typedef void (*VxPanelsInitedAll)(bool inited);
typedef void (*VxPanelsReinit)();

void VxSetPanelsHooks(VxPanelsInitedAll setInitedAll, VxPanelsReinit reinitAll);
// false makes every registered panel re-initialise before it is drawn next.
void VxPanelsSetInitedAll(bool inited);
// Every registered panel re-initialises itself now.
void VxPanelsReinitAll();
