// The navigation view's managers' factories and the route-point file.
#include "mapview/navi/navi_neighbours.h"

#include <cstdio>

#include "foundation/storage/durable_file.h"
#include "foundation/storage/wide_file.h"

namespace {
VxNaviManagerFactories g_factories;
}  // namespace

void VxSetNaviManagerFactories(const VxNaviManagerFactories& factories) { g_factories = factories; }
const VxNaviManagerFactories& VxGetNaviManagerFactories() { return g_factories; }

CRouteManager* CreateRouteManagerByNaviView(VxNaviView& view) {
  return g_factories.routes ? g_factories.routes(view) : nullptr;
}

void jRouteSet::SetFolder(const vxchar* folder) { m_folder = folder ? folder : u""; }

VXString jRouteSet::Path() const { return m_folder + u"routes.dat"; }

// An absent file is an empty set, loaded all the same.
int jRouteSet::Load() {
  m_bytes.clear();
  m_loaded = false;
  FILE* f = vxwfopen(Path().c_str(), u"rb");
  if (f) {
    unsigned char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) m_bytes.insert(m_bytes.end(), chunk, chunk + n);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) return 0;
  }
  m_loaded = true;
  return 1;
}

int jRouteSet::Save() {
  if (!m_loaded) return 0;
  if (m_bytes.empty()) return 1;
  const VXString target = Path();
  const VXString temp = target + u".tmp";
  return VxDurableReplace(temp.c_str(), target.c_str(), m_bytes.data(), m_bytes.size()) ? 1 : 0;
}
