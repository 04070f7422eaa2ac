#include "platform/screen_info.h"

#include <cmath>

#include "platform/device_data.h"

int CScreenInfo::GetFullScreenWidth() {
  int w = 0, h = 0;
  GetDeviceScreenSize(&w, &h);
  return w;
}

int CScreenInfo::GetFullScreenHeight() {
  int w = 0, h = 0;
  GetDeviceScreenSize(&w, &h);
  return h;
}

tagRECT CScreenInfo::GetFullScreenRect() {
  tagRECT r;
  r.left = GetFullScreenX();
  r.top = GetFullScreenY();
  r.right = r.left + GetFullScreenWidth();
  r.bottom = r.top + GetFullScreenHeight();
  return r;
}

double CScreenInfo::GetDiagonalRes() {
  const double w = GetFullScreenWidth(), h = GetFullScreenHeight();
  return std::sqrt(w * w + h * h);
}

IScreenInfo* GetIScreenInfo() {
  static CScreenInfo info;
  return &info;
}
