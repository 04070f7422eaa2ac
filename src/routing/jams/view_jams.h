// The jam manager as the navigation view drives it: VxViewJamManager fills
// the view's IVxNaviJams with a CJamManager, and VxRegisterViewJams has the
// view make it (start-up registers it; the route manager's maker is kept).
// Routing layer, jams.
#pragma once

#include "mapview/navi/navi_neighbours.h"
#include "routing/jams/jam_manager.h"

class VxViewJamManager : public IVxNaviJams {
 public:
  VxViewJamManager(VxMapCatalog& catalog, VxResources* resources, IAbstractProtocolHistory* history,
                   VXProcessManager* protocols, CSrvProtSourceOfUserData* users);

  void SetJamFolder(const vxchar* folder) override;
  int GetDrawMode() const override { return m_jams.GetDrawMode(); }
  void SetDrawMode(int mode) override;
  void SetRoadClassViewParams(VxRoadClassViewParams* params) override { m_jams.SetRoadClassViewParams(params); }
  void SetMapForDraw(unsigned map) override;
  void QueryJam(unsigned source, unsigned map) override { m_jams.QueryJam(source, 1, &map); }
  VxDraw* VxDrawer() override { return m_jams.VxDrawer(); }
  void SetJamUsage(bool on) override { m_jams.SetJamUsage(on); }

  // What the route manager and the controller hold.
  CJamManager& Manager() { return m_jams; }

 private:
  CJamManager m_jams;
};

void VxRegisterViewJams();
