/*
 * Passes the view's jam calls on to the CJamManager it holds, while the folder, draw mode and map
 * are also set in the IVxNaviJams base. VxRegisterViewJams replaces only the jams maker among the
 * current factories, so it must run before the view makes its manager.
 */
#include "routing/jams/view_jams.h"

VxViewJamManager::VxViewJamManager(VxMapCatalog& catalog, VxResources* resources, IAbstractProtocolHistory* history,
                                   VXProcessManager* protocols, CSrvProtSourceOfUserData* users)
    : m_jams(catalog, resources, history, protocols, users) {}

void VxViewJamManager::SetJamFolder(const vxchar* folder) {
  IVxNaviJams::SetJamFolder(folder);
  m_jams.SetJamFolder(folder);
}

void VxViewJamManager::SetDrawMode(int mode) {
  m_jams.SetDrawMode(mode);
  // The base gets the mode read back from the manager, not the argument, so both agree even if the
  // manager settled on another.
  IVxNaviJams::SetDrawMode(m_jams.GetDrawMode());
}

void VxViewJamManager::SetMapForDraw(unsigned map) {
  m_jams.SetMapForDraw(map);
  IVxNaviJams::SetMapForDraw(m_jams.GetMapForDraw());
}

namespace {
// Without a catalog there is nothing to ask for: the least manager.
IVxNaviJams* MakeViewJams(VxMapCatalog* catalog, VxResources* resources, IAbstractProtocolHistory* history,
                          VXProcessManager* protocols, CSrvProtSourceOfUserData* users) {
  if (!catalog) return new IVxNaviJams();
  return new VxViewJamManager(*catalog, resources, history, protocols, users);
}
}  // namespace

void VxRegisterViewJams() {
  VxNaviManagerFactories f = VxGetNaviManagerFactories();
  f.jams = MakeViewJams;
  VxSetNaviManagerFactories(f);
}
