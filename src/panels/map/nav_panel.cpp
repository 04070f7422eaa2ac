// The navigation panel's angle-to-picture names and its route-point switch.
#include "panels/map/nav_panel.h"

#include <cstdlib>

namespace {

VXString Named(const vxchar* format, int n, int step) {
  VXString name;
  name.Format(format, n, step);
  return name;
}

int Limited(int step, int limit) { return step > limit ? limit : step < -limit ? -limit : step; }

double IntoRange(double v, double half) {
  if (v < -half) return v + 2 * half;
  if (v > half) return v - 2 * half;
  return v;
}

}  // namespace

int GetDirIVal(short angle) {
  const double scaled = angle / 22.5;
  const int step = int(angle > 0 ? scaled + 0.5 : scaled - 0.5);
  if (step == 0 && angle != 0) return angle > 0 ? 1 : -1;
  return step;
}

double diffAngle(double a, double b, double half) {
  return IntoRange(IntoRange(a, half) - IntoRange(b, half), half);
}

VXString GetNameByDir(short angle, int& side, bool first) {
  const int step = Limited(GetDirIVal(angle), 6);
  const int n = first ? 1 : 2;
  if (std::abs(step) < 2) {
    side = 0;
    return Named(u"navPanel_man%d_c_%d", n, step);
  }
  side = step < 0 ? 1 : 2;
  return Named(step < 0 ? u"navPanel_man%d_r_%d" : u"navPanel_man%d_l_%d", n, step);
}

VXString GetNameByLineDir(short angle, int side, bool first) {
  static const vxchar* const kFormats[] = {u"navPanel_man%d_c_line_%d_mask", u"navPanel_man%d_r_line_%d_mask",
                                           u"navPanel_man%d_l_line_%d_mask"};
  if (side < 0 || side > 2) return VXString();
  return Named(kFormats[side], first ? 1 : 2, Limited(GetDirIVal(angle), 7));
}

VXString GetNameByLineDirCircle(short angle) {
  const int degrees = angle > 360 ? angle % 360 : angle;
  int n = int(degrees / 27.69 + 0.5);
  if (n > 13) n = 13;
  if (n == 0) n = 7;
  VXString name;
  name.Format(u"navPanel_man1_k_%.2d", n);
  return name;
}

void VXNavPanel::OnSbrButton() {
  VXPanelState* state = GetState();
  if (state == nullptr) return;
  if (state->mode == 0) state->mode = 1;
  else if (state->mode == 1) state->mode = 0;
}
