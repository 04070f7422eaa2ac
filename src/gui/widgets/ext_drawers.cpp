/*
 * Holds the current drawer and rectangle store, which are never null because each setter puts the
 * built-in default back when it is given null.
 */
#include "gui/widgets/ext_drawers.h"

namespace {
IVXExtDrawer g_defaultDrawer;
IVXExtRectContainer g_defaultStore;
IVXExtDrawer* g_drawer = &g_defaultDrawer;
IVXExtRectContainer* g_store = &g_defaultStore;
}  // namespace

IVXExtDrawer* VxExtCellDrawer() { return g_drawer; }
IVXExtRectContainer* VxExtCellRects() { return g_store; }
void VxSetExtDrawer(IVXExtDrawer* drawer) { g_drawer = drawer ? drawer : &g_defaultDrawer; }
void VxSetExtRectContainer(IVXExtRectContainer* store) { g_store = store ? store : &g_defaultStore; }
