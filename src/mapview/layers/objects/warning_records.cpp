/*
 * Keeps one set of picture callbacks and passes fill and reset calls on to those set.
 */
#include "mapview/layers/objects/warning_records.h"

namespace {
VxWarnPictureHooks g_hooks;
}

void VxSetWarnPictureHooks(const VxWarnPictureHooks& hooks) { g_hooks = hooks; }

void VX_POIWARNS_FillWarnObjs(const VxWarnViewMap& objects) {
  if (g_hooks.fill) g_hooks.fill(objects);
}

void VX_POIWARNS_ResetWarnObjs() {
  if (g_hooks.reset) g_hooks.reset();
}
