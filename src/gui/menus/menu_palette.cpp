#include "gui/menus/menu_palette.h"

void VXM_ChangeDayNight() {}
