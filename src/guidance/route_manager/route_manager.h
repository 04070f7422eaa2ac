// The route manager as the navigation view and the controller see it: the
// facade CRouteManagerFacade over CRouteManagerImpl, which lets nothing
// thrown beneath a call escape (the call's name is recorded and a fixed
// answer given), and the maker start-up registers for the view. Guidance
// layer; engine thread only.
#pragma once

#include "foundation/memory/memory_manager.h"
#include "mapview/route_links/route_guidance.h"
#include "route_params/route_settings.h"

class CJamManager;
class CRouteInfos;
class CRouteManagerImpl;
class VxMapCatalog;
class VxNaviView;
class jRouteParam;

class CRouteManagerFacade : public CRouteManager, public VxOwnNewDelete {
 public:
  CRouteManagerFacade(VxMapCatalog& catalog, jRouteParam* params, bool lowMemory);
  CRouteManagerFacade(CJamManager& jams, jRouteParam* params, bool lowMemory);
  // Takes an implementation made elsewhere (tests make one that fails).
  explicit CRouteManagerFacade(CRouteManagerImpl* impl) : m_impl(impl) {}
  ~CRouteManagerFacade() override;
  CRouteManagerFacade(const CRouteManagerFacade&) = delete;
  CRouteManagerFacade& operator=(const CRouteManagerFacade&) = delete;

  // The record a failed RouteSettings answers with.
  static CRouteSettings FallbackSettings();

  CRouteInfos* GetRouteInfos();
  CRouteSettings RouteSettings();
  bool GetRouteSettings(CRouteSettings& out) override {
    out = RouteSettings();
    return true;
  }
  void SetRouteSettings(const CRouteSettings& settings) override;
  void RouteSettingsFinish() override {}
  CStateOnRoute* GetStateOnRoute() const override;
  VxRouteGeometry* RouteGeometry() override;
  int RouteId() const override;
  void OnTimer(unsigned tick) override;
  int IsRoute() const override;
  unsigned GetMapIndexArray(unsigned max, unsigned* out) override;
  VxRouteEdgesInfo* RouteEdgesInfo(unsigned map, unsigned level, bool prepare) override;
  int GetCurEdgeInfo(CRouEdgeInfo& out) override;
  void RouteEdgesInfosLock(bool lock) override;
  IRouteLegend* RouteLegend() override;
  void AnswerJamSuspicion(bool yes) override;
  void SetSrvProtData(IAbstractProtocolHistory* history, VXProcessManager* protocols) override;
  void SetWavePlayer(VxPlayWave* player) override;
  void Draw(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection, cMaskMap* mask) override;
  void Bypass() override;
  void SetRouteSet(IRouteSet* set) override;
  int MakeRoute() override;
  int CalcStateOnRoute(const CRouteCarPos& pos, unsigned tick) override;
  // The route's points from the finish back to the start, as the route
  // simulator takes them.
  int GetRouteInfos(unsigned* count, const GEO_POINT** points) override;
  void SetAriCriticalHdop(int hdop) override;

  CRouteManagerImpl& Impl() const { return *m_impl; }

 private:
  template <class R, class F>
  R guard(const char* name, R failed, F call) const;
  template <class F>
  void guard(const char* name, F call) const;

  CRouteManagerImpl* m_impl;
  vx_vector<GEO_POINT> m_infoPoints;
};

// Whether a device that had this much physical memory at start (bytes)
// counts as low on memory: below 48 MiB.
bool VxRouteLowMemory(unsigned physicalBytes);
// The route manager of a navigation view: over its jam manager, or over
// its document's catalog when it has none; null with neither.
CRouteManager* VxMakeRouteManagerForView(VxNaviView& view);
// Registers VxMakeRouteManagerForView as the views' route manager maker.
void VxRegisterRouteManager();
