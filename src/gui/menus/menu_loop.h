// The menu loop the controller's menu command runs. So far it opens the
// named page once and answers what the page's run gave; the hand-over of
// the chosen command to the controller and the settings pages join later.
// GUI layer; engine thread.
#pragma once

#include "foundation/vx_types.h"

// "null" opens nothing; an empty name opens "mainscreens". 0 when nothing
// was shown (also a page without a layout), otherwise the page's code.
int VXM_ProcessCommandMenu(void* hwnd, const vxchar* name);
