// The menu system's variants by palette, time of day and orientation: the
// current palette and the image names that follow it, the style classes,
// the values chosen by orientation and time of day, the layout page cache
// rebuilt for the screen, and the menus' images preloaded. GUI layer;
// engine thread.
#pragma once

#include "foundation/vx_types.h"

// Makes palette current: its name in the string table, every image of the
// default palette list pointed at it, the style classes rebuilt. The
// current palette again changes nothing.
void SwitchPalette(const vxchar* palette);

// The layout pages rebuilt for the screen as it is now: the cache emptied,
// its rectangle the full screen, the palette chosen for the screen size.
void InitLayoutsMap();

// The "marker" lists' values for the screen's orientation and the time of
// day, else for the orientation alone; an empty value is skipped.
void ChangeVertHorItems();

// The cached images dropped and the style classes read again.
void VXM_ChangePalette();
// Day/night switch: the palette's name stays, its classes, the values and
// the on-map panels follow the time of day.
void VXM_ChangeDayNight();
// Full re-layout after a screen-size or language change.
void VXM_InitLayoutsMap();
// The images of every menu item, and both states of the dynamic items, of
// the palette loaded into the image container.
void LoadMenuImages(const vxchar* palette);
