/*
 * Holds one process manager pointer and one set of factories for the whole program, and builds a
 * plain VXProcessManager when no protocols factory is set.
 */
#include "mapview/workspace/neighbour_services.h"

namespace {
VXProcessManager* g_srvProt = nullptr;
VxNeighbourFactories g_factories;
}  // namespace

// The new manager is only returned; storing it takes a separate call to SetSrvProtProcessManager.
VXProcessManager* CreateSrvProtProcessManager(VXProcessManager* main, bool simultaneous) {
  if (g_factories.protocols) return g_factories.protocols(main, simultaneous);
  VXProcessManager* m = new VXProcessManager();
  m->SetSimultaneousProtocolsMode(simultaneous);
  return m;
}

void SetSrvProtProcessManager(VXProcessManager* manager) { g_srvProt = manager; }
VXProcessManager* GetSrvProtProcessManager() { return g_srvProt; }

void VxSetNeighbourFactories(const VxNeighbourFactories& factories) { g_factories = factories; }
const VxNeighbourFactories& VxGetNeighbourFactories() { return g_factories; }
