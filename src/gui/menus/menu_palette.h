// The menu system's refresh after a palette or screen change: the day/night
// switch the controller calls, the rebuild of the layout pages and the items
// chosen by orientation. GUI layer.
#pragma once

// Day/night switch of the whole menu system. Nothing to refresh yet: the
// style classes, image cache and panels it reloads join with their owners.
void VXM_ChangeDayNight();

// The layout pages rebuilt for the screen as it is now: the cache emptied and
// its rectangle set to the full screen. The palette chosen for the screen
// joins with the palette switch.
void InitLayoutsMap();

// The items that differ by orientation and time of day. Nothing to choose
// yet: the pack's lists by orientation join with the palette switch.
void ChangeVertHorItems();
