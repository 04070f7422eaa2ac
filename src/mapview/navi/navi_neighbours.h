// What the navigation view drives of the subsystems above this layer, in the
// least form the view needs until their owners grow them: the jam manager,
// the route manager and the route-point set (made through factories routing
// and guidance register), the panel controller and drawer, the route's lane
// source; the dynamic-POI layers come from layers/dynamic/. Map view layer.
#pragma once

#include <cstdint>
#include <vector>

#include "device/scene3d/view_settings.h"
#include "foundation/geometry/geo_frame.h"
#include "foundation/geometry/geo_types.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/text/wide_string.h"
#include "mapview/layers/dynamic/dynamic_poi_layer.h"
#include "mapview/layers/dynamic/text_poi_layer.h"
#include "mapview/layers/objects/detector_records.h"
#include "mapview/navi/dynamic_poi_list.h"

class VxNaviView;
class VxMapCatalog;
class VxResources;
class VxRoadClassViewParams;
class IAbstractProtocolHistory;
class VXProcessManager;
class CSrvProtSourceOfUserData;
class CStateOnRoute;
class CRouteManager;
class TrLaneSrcRoute;
class jRouteSet;
class IVXPanelController;
class IVXPanelDrawer;
struct VIEWPORT;

// The jam manager as the view drives it; routing's jam manager fills it.
// The least one shows no jams and only keeps what it is told.
class IVxNaviJams : public VxOwnNewDelete {
 public:
  virtual ~IVxNaviJams() = default;
  virtual void SetJamFolder(const vxchar* folder) { m_folder = folder ? folder : u""; }
  // 0..3; non-zero while jams are shown.
  virtual int GetDrawMode() const { return m_drawMode; }
  virtual void SetDrawMode(int mode) { m_drawMode = mode; }
  virtual void SetRoadClassViewParams(VxRoadClassViewParams*) {}
  virtual void SetMapForDraw(unsigned map) { m_drawMap = map; }
  // Asks the source's jams of a map (source 2: the view's).
  virtual void QueryJam(unsigned /*source*/, unsigned /*map*/) {}
  // The jam drawer; null while there is nothing to draw.
  virtual VxDraw* VxDrawer() { return nullptr; }
  // Jams used and exchanged with the server, or not at all.
  virtual void SetJamUsage(bool) {}
  // One-way roads drawn with the jams.
  virtual void SetDrawOneWay(bool on) { m_drawOneWay = on; }
  virtual bool GetDrawOneWay() const { return m_drawOneWay; }
  unsigned GetMapForDraw() const { return m_drawMap; }

 protected:
  VXString m_folder;
  int m_drawMode = 0;
  unsigned m_drawMap = 0xFFFFFFFF;
  bool m_drawOneWay = false;
};

// How the view makes its managers: routing and guidance register their
// makers at start-up. Without a jam maker the least jam manager is made;
// without a route maker the least route manager (never a route) is made.
// A maker hands over a new manager on every call: the view owns what it is
// given and deletes it with itself or at its next initialisation.
struct VxNaviManagerFactories {
  IVxNaviJams* (*jams)(VxMapCatalog* catalog, VxResources* resources, IAbstractProtocolHistory* history,
                       VXProcessManager* protocols, CSrvProtSourceOfUserData* controller) = nullptr;
  CRouteManager* (*routes)(VxNaviView& view) = nullptr;
  // The lane processor and the route's lane source; without a maker the
  // least ones (no signs) are made.
  void (*lanes)(TrafficLaneProc*& processor, TrLaneSrcRoute*& source) = nullptr;
  // Without it the least route-point set is made.
  jRouteSet* (*routeSet)(VxProjection* projection, const vxchar* folder) = nullptr;
  // The panels' controller; without it the least one (no panels) is made.
  IVXPanelController* (*panels)() = nullptr;
  // The drawer of the controller that maker made; without it the least one.
  IVXPanelDrawer* (*panelDrawer)(IVXPanelController* controller) = nullptr;
};
void VxSetNaviManagerFactories(const VxNaviManagerFactories& factories);
const VxNaviManagerFactories& VxGetNaviManagerFactories();
// Null on failure; the least route manager while guidance registers no maker.
CRouteManager* CreateRouteManagerByNaviView(VxNaviView& view);
// The route-point set guidance registers, or the least one.
jRouteSet* CreateRouteSetByNaviView(VxProjection* projection, const vxchar* folder);

// The route points: a start (none: the route starts at the car), via points
// in order and a finish, in radians. A point a getter returns stays valid
// until the set changes or that getter is called again.
class IRouteSet {
 public:
  virtual ~IRouteSet() = default;
  virtual bool Save() = 0;
  // Null removes the start (the finish).
  virtual void SetStart(const jFL* point) = 0;
  virtual const jFL* GetStart() const = 0;
  virtual void SetFinish(const jFL* point) = 0;
  virtual const jFL* GetFinish() const = 0;
  // A via point after the others; false when it was not taken.
  virtual bool AddRoutePoint(const jFL* point) = 0;
  virtual void ClearRoutePoints() = 0;
  // False when there is no such via point.
  virtual bool DelRoutePointByIndex(unsigned index) = 0;
  // Deletes the via point under a screen point; a start, a finish or
  // nothing there gives false.
  virtual bool DelRoutePoint(const tagPOINT* screen, VxDevRecord* device) = 0;
  // The kind of point under a screen point: 0 none, 1 start, 2 finish, 3 a
  // via point, whose index goes to *index.
  virtual int FindRoutePoint(const tagPOINT* screen, unsigned* index, VxDevRecord* device) = 0;
  virtual unsigned GetRoutePointsNum() const = 0;
  // Null past the via points.
  virtual const jFL* GetRoutePoint(unsigned index) const = 0;
};

// The view's route-point set with the file "routes.dat" of its folder.
// Guidance's set over the stored routes derives from it, and the view makes
// that one when guidance registers its maker. The least set here serves a
// view without guidance: its file's bytes are kept as they were read, and
// only a set that was loaded is ever saved, so a run that never got as far
// as loading cannot write over the user's file.
class jRouteSet : public IRouteSet, public VxDraw, public VxOwnNewDelete {
 public:
  jRouteSet(VxProjection* projection, const vxchar* folder) : m_projection(projection) { SetFolder(folder); }
  void SetStart(const jFL* point) override { Assign(m_start, m_hasStart, point); }
  void SetFinish(const jFL* point) override { Assign(m_finish, m_hasFinish, point); }
  bool AddRoutePoint(const jFL* point) override;
  void ClearRoutePoints() override { m_via.clear(); }
  // The least set draws no marks and finds none.
  void Draw(VxDevRecord*, VX_VIEW_SETTINGS*, VxProjection*, cMaskMap*) override {}
  bool DelRoutePoint(const tagPOINT*, VxDevRecord*) override { return false; }
  int FindRoutePoint(const tagPOINT*, unsigned*, VxDevRecord*) override { return 0; }

  const jFL* GetStart() const override { return m_hasStart ? &m_start : nullptr; }
  const jFL* GetFinish() const override { return m_hasFinish ? &m_finish : nullptr; }
  unsigned GetRoutePointsNum() const override { return unsigned(m_via.size()); }
  const jFL* GetRoutePoint(unsigned index) const override { return index < m_via.size() ? &m_via[index] : nullptr; }
  bool DelRoutePointByIndex(unsigned index) override;
  const std::vector<jFL>& GetViaPoints() const { return m_via; }

  // A null folder keeps the one there is.
  virtual void SetFolder(const vxchar* folder);
  // True when the file was read whole or is absent (an empty set).
  virtual bool Load();
  bool Save() override;
  bool IsLoaded() const { return m_loaded; }

 protected:
  VxProjection* Projection() const { return m_projection; }
  // "routes.dat" in the folder.
  VXString Path() const;
  // Whether a save may write the file: it was read whole or is absent.
  void SetLoaded(bool loaded) { m_loaded = loaded; }

 private:
  static void Assign(jFL& to, bool& has, const jFL* from) {
    has = from != nullptr;
    if (from) to = *from;
  }

  VxProjection* m_projection;
  jFL m_start{0, 0}, m_finish{0, 0};
  bool m_hasStart = false, m_hasFinish = false;
  std::vector<jFL> m_via;
  VXString m_folder;
  vx_vector<unsigned char> m_bytes;
  bool m_loaded = false;
};

// The panel controller as the view drives it: the on-map buttons. The
// panels layer registers the real one; the least one has no panels, so it
// takes no touch or key and leaves the whole screen to the map.
class IVXPanelController : public VxOwnNewDelete {
 public:
  virtual ~IVXPanelController() = default;
  virtual void OnTimer(unsigned) {}
  // True when a panel took the touch or key.
  virtual bool OnLButtonDown(unsigned, const tagPOINT&, VIEWPORT*, bool /*noSelectionDraw*/) { return false; }
  virtual bool OnLButtonUp(unsigned, const tagPOINT&) { return false; }
  virtual bool OnKeyDown(unsigned, unsigned, unsigned) { return false; }
  virtual bool OnKeyUp(unsigned, unsigned, unsigned) { return false; }
  virtual bool CheckActiveButtonInPoint(const tagPOINT&) { return false; }
  // Whether panels are shown at all.
  virtual int IsShown() const { return 0; }
  // Whether the menu panel of that name (any, for null) is shown; hides it.
  virtual bool IsShowMenuPanel(const vxchar*) const { return false; }
  virtual void HideMenuPanel(const vxchar*) {}
  // The point the route-point commands act on; null without panels.
  virtual tagPOINT* GetCrossPoint() { return nullptr; }
  // The menu panel stays on screen (or not) after its command; a panel
  // not kept is hidden when due.
  virtual void SetKeepMenuPanel(bool) {}
  virtual void CheckHideMenuPanel() {}
  // The context menu opened (non-zero) or closed at the cross point, which
  // is shown after a tap on the bare map; the junction view hidden.
  virtual void SetContextMenu(short) {}
  virtual bool IsCrossPointShown() const { return false; }
  virtual void HideJW() {}
  // The moved flag of the current drag.
  int m_moved = 0;
  // The part of the screen left to the map; all zero: the whole view.
  tagRECT m_mapRect{0, 0, 0, 0};
};

// Draws the panel controller's panels (a layer). The panels layer makes the
// real one; the least one draws nothing.
class IVXPanelDrawer : public VxDraw, public VxOwnNewDelete {
 public:
  explicit IVXPanelDrawer(IVXPanelController* controller) : m_controller(controller) {}
  virtual void CheckReInit() {}
  virtual bool InitPanelController(const vxchar*) { return false; }
  virtual void ReInitPanelController(const cFrame*) {}
  virtual void SetRouteState(const CStateOnRoute*, double /*speed*/) {}
  virtual void SetTrafficLane(TrLaneSignPack*) {}
  void Draw(VxDevRecord*, VX_VIEW_SETTINGS*, VxProjection*, cMaskMap*) override {}

 protected:
  IVXPanelController* m_controller;
};

// The lane signs of the route ahead; the least one has none.
class TrLaneSrcRoute : public ITrLaneSrc, public VxOwnNewDelete {
 public:
  // Reads the crossings ahead of the state; false without one.
  virtual bool Init(const CStateOnRoute* state) {
    m_state = state;
    return state != nullptr;
  }
  bool StartSignEnum() override { return true; }
  bool GetNextSign(TrLaneSignPack&) override { return false; }
  bool StopSignEnum() override { return true; }

 private:
  const CStateOnRoute* m_state = nullptr;
};

