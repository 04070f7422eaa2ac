#include "gui/widgets/ext_drawers.h"

namespace {
VXExtDrawer g_defaultDrawer;
VXExtRectContainer g_defaultStore;
VXExtDrawer* g_drawer = &g_defaultDrawer;
VXExtRectContainer* g_store = &g_defaultStore;
}  // namespace

VXExtDrawer* GetExtDrawer() { return g_drawer; }
VXExtRectContainer* GetExtRectContainer() { return g_store; }
void VxSetExtDrawer(VXExtDrawer* drawer) { g_drawer = drawer ? drawer : &g_defaultDrawer; }
void VxSetExtRectContainer(VXExtRectContainer* store) { g_store = store ? store : &g_defaultStore; }
