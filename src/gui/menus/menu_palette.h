// The menu system's refresh after a palette change: the day/night switch the
// controller calls. GUI layer.
#pragma once

// Day/night switch of the whole menu system. Nothing to refresh yet: the
// style classes, image cache and panels it reloads join with their owners.
void VXM_ChangeDayNight();
