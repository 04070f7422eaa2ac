// The menu loop: one page opened as a menu dialog.
#include "gui/menus/menu_loop.h"

#include "foundation/text/wide_string.h"
#include "gui/menus/menu_dialog.h"

int VXM_ProcessCommandMenu(void* hwnd, const vxchar* name) {
  if (name && VXString(name) == VXString(u"null")) return 0;
  CVXMenu2 menu(hwnd, 0, name && name[0] ? name : u"mainscreens");
  return menu.DoModal();
}
