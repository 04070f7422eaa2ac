// The member panels of the panel controller that grow in their own files:
// the navigation panel, the buttons panel and the junction view, plain
// panels under their names until then. Panels layer.
#pragma once

#include "panels/map/panel_base.h"

class VXNavPanel : public VXPanel {
 public:
  using VXPanel::VXPanel;
};

class VXButtonsPanel : public VXPanel {
 public:
  using VXPanel::VXPanel;
};

class VXJunctionViewPanel : public VXPanel {
 public:
  using VXPanel::VXPanel;
};
