// The member panels of the panel controller: the navigation panel (its own
// file), and the buttons panel and the junction view, plain panels under
// their names until they grow in their own files. Panels layer.
#pragma once

#include "panels/map/nav_panel.h"
#include "panels/map/panel_base.h"

class VXButtonsPanel : public VXPanel {
 public:
  using VXPanel::VXPanel;
};

class VXJunctionViewPanel : public VXPanel {
 public:
  using VXPanel::VXPanel;
};
