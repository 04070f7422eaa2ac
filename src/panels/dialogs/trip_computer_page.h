// The trip computer's page: its nine cells' runtime texts
// ("roadcomp_item_<row>_<column>") filled from the trip computer's counter
// sets. Panels layer; engine thread.
#pragma once

// Distance, average speed and fuel with its cost of the run, trip and total
// sets; the parent is not used (a settings change refreshes with none).
int ProcessTripComp(void* parent);

// Puts the page's refresh into the controller's run table.
void VxRegisterTripCompPage();
