#include "platform/chart_info.h"

namespace {
VxChartInfoHook g_hook = nullptr;
}

void vx_set_chart_info_hook(VxChartInfoHook hook) { g_hook = hook; }

int MccFtGetChartInfo(const vxchar* path, vxchar* name, vxulong& identifier, vxulong& version,
                      vxulong& subversion) {
  return g_hook != nullptr ? g_hook(path, name, identifier, version, subversion) : 0;
}
