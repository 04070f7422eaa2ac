// VXPanelController: the map screen's panels (context menu, navigation and
// buttons panels, junction view, menu panel), the named panel lists of the
// language pack that page them, the context menu and the cross point, and
// the touch, key and timer routing over them. Panels layer; engine thread.
#pragma once

#include "foundation/memory/memory_manager.h"
#include "foundation/storage/settings_list.h"
#include "foundation/text/wide_string.h"
#include "mapview/navi/navi_neighbours.h"
#include "panels/map/buttons_panel.h"
#include "panels/map/junction_view.h"
#include "panels/map/nav_panel.h"

class VXXMLDocument;
class VxDevRecord;

struct VXPanelInfo {
  VXString name;
  VXString prefix;
};

// Six slots: context menu, junction view, buttons panel with and without a
// guided route, navigation panel with and without one.
struct VXPanelsList {
  enum { kContextMenu, kJunctionView, kButtonsRoute, kButtonsDrive, kNavRoute, kNavDrive, kSlots };
  VXPanelsList();
  VXPanelInfo slots[kSlots];
  // The slot a panel-list type sets (compared ignoring case), or -1.
  static int SlotOfType(const vxchar* type);
};

// Point and route information as the search dialogs register them: true
// when their dialog took the tap at the point.
struct VxPanelPointInfo {
  bool (*routeInfo)(const vxPoint& point) = nullptr;
  bool (*pointInfo)(const vxPoint& point) = nullptr;
};
void VxSetPanelPointInfo(const VxPanelPointInfo& info);

class VXPanelController : public IVXPanelController {
 public:
  VXPanelController();
  ~VXPanelController() override;

  bool InitByPanelsList(const vxchar* screen);
  // The same over a given menu document.
  bool InitByPanelsList(VXXMLDocument* doc, const vxchar* screen);
  bool SetCurPanelList(const vxchar* name);
  void CheckReinitPanels();
  bool FillSetList(VXSetingsList* list);

  void ShowMenuPanel(const vxchar* name);
  void HideMenuPanel(const vxchar* name) override;
  void CheckHideMenuPanel() override;
  bool IsShowMenuPanel(const vxchar* name) const override;
  void SetContextMenu(short mode) override;
  vxPoint* GetCrossPoint() override { return &m_crossPoint; }
  bool SetCrossPoint(bool shown, vxPoint* point);
  void HideJW() override { m_junctionView.SetHidden(true); }
  void Reinit() { VXPanel::ReinitAll(); }
  void ResetPanels() override;

  void OnTimer(unsigned now) override;
  bool OnLButtonDown(unsigned flags, const vxPoint& point, VIEWPORT* vp, bool noSelectionDraw) override;
  bool OnLButtonUp(unsigned flags, const vxPoint& point) override;
  bool OnKeyDown(unsigned key, unsigned, unsigned) override;
  bool OnKeyUp(unsigned, unsigned, unsigned) override { return false; }
  bool CheckActiveButtonInPoint(const vxPoint& point) override;
  bool IsSelectedItemInPoint(const vxPoint& point);
  // A pack without a screen description has no panels: the view then
  // hands every touch and key to the map, as without a controller.
  int IsShown() const override { return m_lists.empty() ? 0 : 1; }

  // The frame's drawing (panel_frame.cpp): the display values handed to the
  // panels, the panels drawn in their order, the cross point and the part
  // of the screen left to the map.
  void SetAllDispParams(bool showDateTime, int comScanning, int gpsRunning, int noFix, bool parking, bool follow,
                        int routeType, double hdop, int jamIndicator, bool notNorthUp, int powerState,
                        int phoneLineState);
  // The state gives the navigation panel the records after a roundabout.
  void SetRouteParams(const vxchar* curText, const vxchar* nextText, int distToTurn, int distToFinish, double speed,
                      int timeToFinish, int crossType, const void* cross, bool showSpeed, int distToPoint,
                      int timeToPoint, bool leftTraffic, const CStateOnRoute* state = nullptr);
  void Set2ndTurnParams(int distToTurn2, int crossType2, const void* cross2, bool leftTraffic);
  void DrawScreenAndContextMenuPanels(VIEWPORT* vp);
  void DrawScreenPanels(VIEWPORT* vp);
  void DrawNavPanel(VIEWPORT* vp);
  void DrawMenuPanel(VIEWPORT* vp);
  void DrawAdittion(VxDevRecord* device, vxPoint* point);
  void DrawCrossPoint(VxDevRecord* device, vxPoint* point);
  // Null leaves the whole view to the map.
  void SetMapRect(const vxRect* rect);
  bool IsJunctionViewHidden() const { return m_junctionView.IsHidden(); }
  bool IsNavDrawn() const { return m_navDrawn; }

  const vx_map<VXString, VXPanelsList>& GetPanelLists() const { return m_lists; }
  const VXPanelsList& GetCurList() const { return m_curList; }
  const VXString& GetCurListName() const { return m_curListName; }
  short GetContextMenuMode() const { return m_cmMode; }
  bool IsCrossPointShown() const override { return m_crossShown; }
  void SetKeepMenuPanel(bool keep) override { m_keep = keep; }
  void SetNavDrawn(bool drawn) { m_navDrawn = drawn; }
  VXPanel& ContextMenu() { return m_contextMenu; }
  VXNavPanel& NavPanel() { return m_navPanel; }
  VXButtonsPanel& ButtonsPanel() { return m_buttonsPanel; }
  VXJunctionViewPanel& JunctionView() { return m_junctionView; }
  VXPanel& MenuPanel() { return m_menuPanel; }
  // The settings of the page the menu panel shows.
  VXSetingsList& MenuSettings() { return m_menuSettings; }

 private:
  static void ReinitPanel(VXPanel& panel, const VXPanelInfo& slot);
  bool DownPass(unsigned flags, const vxPoint& point, VIEWPORT* vp, bool noSelectionDraw);
  bool UpPass(unsigned flags, const vxPoint& point);
  void OnBareMap(const vxPoint& point, unsigned now);
  bool InvokeByMenuPanel(const vxchar* command);

  bool m_shownAgain = false;
  bool m_keep = false;
  bool m_navDrawn = true;
  vx_map<VXString, VXPanelsList> m_lists;
  VXPanelsList m_curList;
  VXString m_curListName;
  uint32_t m_cmOpenTime = 0;
  uint32_t m_downTime = 0;
  uint32_t m_crossTime = 0;
  uint32_t m_releaseTime = 0;
  short m_cmMode = 0;
  bool m_crossShown = false;
  bool m_touchTaken = false;
  bool m_closedByTouch = false;
  vxPoint m_crossPoint{-1, -1};
  VXPanel m_contextMenu;
  VXNavPanel m_navPanel;
  VXButtonsPanel m_buttonsPanel;
  VXJunctionViewPanel m_junctionView;
  VXPanel m_menuPanel;
  // The road-picture record the junction view shows; 0xFFFFFFFF for none.
  uint32_t m_jvRecord = 0xFFFFFFFF;
  VXSetingsList m_menuSettings;
};
