/*
 * Scales font sizes in integers, multiplying before dividing: 12 on a 480 x 800 screen is 5760 /
 * 260 = 22.
 */
#include "gui/base/font_scale.h"

#include "platform/screen_info.h"

int GetPropFontSize(int size) {
  IScreenInfo* screen = GetIScreenInfo();
  const int width = screen->GetFullScreenWidth();
  return size * width / (width > screen->GetFullScreenHeight() ? 350 : 260);
}
