// VXNavPanel: the navigation panel (the next manoeuvres, streets, distances,
// GPS state and lane signs), with the free functions that turn a turn angle
// into the names of its pictures. Panels layer; engine thread.
#pragma once

#include "panels/map/panel_base.h"

// The direction step of an angle in 22.5-degree steps, rounded away from
// zero; never 0 for a non-zero angle, and not limited.
int GetDirIVal(short angle);
// a - b, each and the difference brought into [-half, half] by one step.
double diffAngle(double a, double b, double half);
// The arrow of a turn ("navPanel_man<n>_c|r|l_<step>", step limited to 6);
// side: 0 straight, 1 the negative steps, 2 the positive ones.
VXString GetNameByDir(short angle, int& side, bool first);
// The mask of a side road's line (step limited to 7); empty for an unknown
// side.
VXString GetNameByLineDir(short angle, int side, bool first);
// The ring picture of a roundabout exit at that angle ("navPanel_man1_k_NN").
VXString GetNameByLineDirCircle(short angle);

class VXNavPanel : public VXPanel {
 public:
  using VXPanel::VXPanel;
  // Switches the shared route texts between the finish and the next route
  // point; any other mode stays.
  static void OnSbrButton();
};
