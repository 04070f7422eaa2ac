// VXPanelDrawer: the map layer that draws the panel controller's panels
// over the map each frame, turns the guidance state, the GPS state and the
// display settings into the panels' values, and lays the panels out again
// when the view starts or changes size. Panels layer; engine thread.
#pragma once

#include "mapview/navi/navi_neighbours.h"

class CVxCommand;
class VXPanelController;
class VXXMLDocument;

class VXPanelDrawer : public IVXPanelDrawer {
 public:
  // Not owned: the navigation view owns both. A view without the real
  // controller gets a drawer that does nothing.
  explicit VXPanelDrawer(VXPanelController* controller);

  // Loads a screen description (null: "nav_screen") and selects the list
  // chosen before, or "panels_main".
  bool InitPanelController(const vxchar* screen) override;
  // The same over a given menu document.
  bool InitPanelController(VXXMLDocument* doc, const vxchar* screen);
  // Waits while a menu dialog is open; null keeps the stored rectangle.
  void ReInitPanelController(const cFrame* rect) override;
  void CheckReInit() override;
  void SetTrafficLane(TrLaneSignPack* pack) override;
  // speed in km/h; nothing without a state.
  void SetRouteState(const CStateOnRoute* state, double speed) override;
  void Draw(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection, cMaskMap* mask) override;

  bool IsReLayoutPending() const { return m_pending; }
  const cFrame& GetViewRect() const { return m_rect; }

  // The current text of the navigation and buttons panels: the screen
  // message, the port scan, the GPS state by hdop, else the street.
  static VXString CurrentText(CVxCommand& c, double hdop, const CStateOnRoute& state);
  // The serial speed of a speed code; other codes are shown as they are.
  static int SerialSpeed(int code);

 private:
  VXPanelController* Controller() const;
  // The list chosen before, else "panels_main".
  bool SelectList(VXPanelController& panels);
  void DrawScreen(VIEWPORT* vp, bool setMapRect);

  bool m_pending = false;
  cFrame m_rect;
};

// The navigation view makes this drawer with the real controller.
void VxRegisterPanelDrawer();
