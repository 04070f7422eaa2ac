#include "gui/menus/menu_palette.h"

#include "gui/dialogs/layout_dialog.h"
#include "gui/language/lang_manager.h"

void VXM_ChangeDayNight() {}

void ChangeVertHorItems() {}

void InitLayoutsMap() {
  if (GetLangManager() == nullptr) return;
  CLayoutDialog::ClearPageMap();
  CLayoutDialog::SetRectPageMap(CLayoutDialog::FullScreenRect());
}
