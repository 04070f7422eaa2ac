// Shared helpers of the navigation view's tests: a view whose frames and
// after-map layers are recorded, a route manager double, and the world it
// looks at (the sample pack, the Monaco map, a 480 x 800 device).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "device/scene3d/draw_track.h"
#include "mapview/layers/objects/markers_layer.h"
#include "mapview/layers/objects/monitoring_layer.h"
#include "mapview/layers/objects/warning_objects.h"
#include "mapview/layers/route/draw_car.h"
#include "mapview/navi/navi_view.h"
#include "mapview/route_links/route_guidance.h"
#include "../view/view_fixture.h"

namespace vxtest {

// A route manager that journals what the view asks of it.
class RouteManagerDouble : public CRouteManager, public CStateOnRoute {
 public:
  int IsRoute() const override { return made; }
  CStateOnRoute* GetStateOnRoute() const override { return made ? const_cast<RouteManagerDouble*>(this) : nullptr; }
  VxRouteGeometry* RouteGeometry() override { return nullptr; }
  void OnTimer(unsigned) override {
    ++timers;
    if (throwOnTimer) throw std::runtime_error("route manager");
  }
  int MakeRoute() override { return made = makes; }
  void SetRouteSet(IRouteSet* set) override { routeSet = set; }
  unsigned CurCrossTurn() const override { return VX_NO_CROSS; }
  unsigned CurCrossTurn2() const override { return VX_NO_CROSS; }
  const jCross* GetCross(unsigned) const override { return nullptr; }
  double DistToFinishMet() const override { return metres; }
  double TimeToFinishSec() const override { return seconds; }
  // The state on the route is worked out for every position it is given;
  // the manoeuvres lie as far ahead as the test says.
  int CalcStateOnRoute(const CRouteCarPos& position, unsigned) override {
    positions.push_back(position);
    return made;
  }
  double DistToTurnMet() const override { return turn; }
  double DistToTurn2Met() const override { return turn2; }
  int GetRouteInfos(unsigned* count, const GEO_POINT** points) override {
    *count = unsigned(routePoints.size());
    *points = routePoints.data();
    return !routePoints.empty();
  }
  void RouteEdgesInfosLock(bool lock) override { locks.push_back(lock); }

  int timers = 0, made = 0, makes = 1;
  double turn = -1, turn2 = -1;
  std::vector<CRouteCarPos> positions;
  std::vector<GEO_POINT> routePoints;  // finish first
  std::vector<bool> locks;
  bool throwOnTimer = false;
  IRouteSet* routeSet = nullptr;
  double metres = 0, seconds = 0;
};

// The route manager the next Initialize makes (null: none).
inline CRouteManager*& NextRouteManager() {
  static CRouteManager* next = nullptr;
  return next;
}

// Registers the route-manager maker for the life of the object.
class RouteManagerMaker {
 public:
  RouteManagerMaker() {
    VxNaviManagerFactories f;
    f.routes = [](VxNaviView&) -> CRouteManager* {
      CRouteManager* m = NextRouteManager();
      NextRouteManager() = nullptr;
      return m;
    };
    VxSetNaviManagerFactories(f);
  }
  ~RouteManagerMaker() { VxSetNaviManagerFactories(VxNaviManagerFactories()); }
};

// A layer that writes its name into a journal when drawn.
class JournalLayer : public VxDraw {
 public:
  JournalLayer(std::vector<std::string>* journal, const char* name) : m_journal(journal), m_name(name) {}
  void Draw(VxDevRecord*, VX_VIEW_SETTINGS*, VxProjection*, cMaskMap*) override { m_journal->push_back(m_name); }

 private:
  std::vector<std::string>* m_journal;
  std::string m_name;
};

template <class Layer>
class Journaled : public Layer {
 public:
  template <class... A>
  Journaled(std::vector<std::string>* journal, const char* name, A... args)
      : Layer(args...), m_journal(journal), m_name(name) {}
  void Draw(VxDevRecord*, VX_VIEW_SETTINGS*, VxProjection*, cMaskMap*) override { m_journal->push_back(m_name); }

 private:
  std::vector<std::string>* m_journal;
  std::string m_name;
};

// The navigation view with its frames counted and its layers open to tests.
class TestNaviView : public VxNaviView {
 public:
  using VxNaviView::VxNaviView;
  // Each frame takes frameMs on the test clock before it ends, so camera
  // animations, which run until their time is up, come to an end; and
  // afterMs once drawn (what follows a frame sees a later tick).
  void Render(VX_DRAW_DETAILES detail, int updateDevice, unsigned scale) override {
    TestTick() += frameMs;
    VxNaviView::Render(detail, updateDevice, scale);
    TestTick() += afterMs;
    ++renders;
  }
  // Every after-map layer journals its name.
  void JournalLayers(std::vector<std::string>* journal);
  int renders = 0;
  unsigned frameMs = 20;
  unsigned afterMs = 0;
};

inline void TestNaviView::JournalLayers(std::vector<std::string>* j) {
  VxResources* res = Resources();
  delete m_dinPoi, m_dinPoi = new Journaled<VxDrawDinPoi>(j, "dynamic POI", res);
  delete m_dinTextPoi, m_dinTextPoi = new Journaled<VxDrawDinTextPoi>(j, "dynamic text POI", res);
  delete m_advDinPoi, m_advDinPoi = new Journaled<VxDrawAdvDinPoi>(j, "advertising POI", res);
  delete m_monitoring, m_monitoring = new Journaled<VxDrawMon>(j, "monitoring", res);
  delete m_warnings, m_warnings = new Journaled<VxDrawWarnObj>(j, "warnings", res, m_poiFrameEnum);
  delete m_markers, m_markers = new Journaled<VxDrawMarkers>(j, "markers", m_markersStore);
  delete m_routeSet, m_routeSet = new Journaled<jRouteSet>(j, "route points", &m_projection, u"");
  delete m_car, m_car = new Journaled<VxDrawCar>(j, "car", this);
  delete m_track, m_track = new Journaled<VxDrawTrack>(j, "track");
}

}  // namespace vxtest
