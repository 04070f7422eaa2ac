// The menu system's refresh after a palette or screen change: the day/night
// switch the controller calls and the rebuild of the layout pages. GUI layer.
#pragma once

// Day/night switch of the whole menu system. Nothing to refresh yet: the
// style classes, image cache and panels it reloads join with their owners.
void VXM_ChangeDayNight();

// The layout pages rebuilt for the screen as it is now: the cache emptied and
// its rectangle set to the full screen. The palette chosen for the screen
// joins with the palette switch.
void InitLayoutsMap();
