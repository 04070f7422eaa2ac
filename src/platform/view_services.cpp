// Registration of the objects above the platform that handlers call.
#include "platform/view_services.h"

#include <atomic>

namespace {
// Atomic: host threads read the work space (GPS fixes) and the view (touch
// interrupts) while the engine thread creates and deletes them.
std::atomic<IVxNaviViewInput*> g_view{nullptr};
std::atomic<IVxWorkSpaceServices*> g_workSpace{nullptr};
std::atomic<IVxLocationStore*> g_location{nullptr};
}  // namespace

void VxSetNaviViewInput(IVxNaviViewInput* view) { g_view = view; }
IVxNaviViewInput* VxGetNaviViewInput() { return g_view; }
void VxSetWorkSpaceServices(IVxWorkSpaceServices* workSpace) { g_workSpace = workSpace; }
IVxWorkSpaceServices* VxGetWorkSpaceServices() { return g_workSpace; }
void VxSetLocationStore(IVxLocationStore* store) { g_location = store; }
IVxLocationStore* VxGetLocationStore() { return g_location; }
