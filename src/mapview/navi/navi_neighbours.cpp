// The navigation view's managers' factories and the least route-point set.
#include "mapview/navi/navi_neighbours.h"

#include <cstdio>
#include <new>

#include "foundation/memory/memory_boundary.h"
#include "foundation/storage/durable_file.h"
#include "foundation/storage/wide_file.h"
#include "mapview/route_links/route_guidance.h"

namespace {
VxNaviManagerFactories g_factories;
}  // namespace

void VxSetNaviManagerFactories(const VxNaviManagerFactories& factories) { g_factories = factories; }
const VxNaviManagerFactories& VxGetNaviManagerFactories() { return g_factories; }

CRouteManager* CreateRouteManagerByNaviView(VxNaviView& view) {
  if (g_factories.routes) return g_factories.routes(view);
  return new (std::nothrow) CNoRouteManager();
}

jRouteSet* CreateRouteSetByNaviView(VxProjection* projection, const vxchar* folder) {
  if (g_factories.routeSet) return g_factories.routeSet(projection, folder);
  return new jRouteSet(projection, folder);
}

bool jRouteSet::AddRoutePoint(const jFL* point) {
  if (!point) return false;
  m_via.push_back(*point);
  return true;
}

bool jRouteSet::DelRoutePointByIndex(unsigned index) {
  if (index >= m_via.size()) return false;
  m_via.erase(m_via.begin() + index);
  return true;
}

void jRouteSet::SetFolder(const vxchar* folder) {
  if (folder) m_folder = folder;
}

VXString jRouteSet::Path() const { return m_folder + u"routes.dat"; }

// An absent file is an empty set, loaded all the same; a file that cannot
// be opened for another reason or read whole (an I/O error, no memory)
// leaves the set unloaded and empty, so a later save cannot write over it.
bool jRouteSet::Load() {
  m_loaded = false;
  FILE* f = nullptr;
  const int read = VxFailOnNoMemory("load the route points", [&] {
    m_bytes.clear();
    const VXString path = Path();
    f = vxwfopen(path.c_str(), u"rb");
    if (!f) return VxProbeFile(path.c_str()) == VxFileState::missing ? 1 : 0;
    unsigned char chunk[4096];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) m_bytes.insert(m_bytes.end(), chunk, chunk + n);
    return std::ferror(f) ? 0 : 1;
  });
  if (f) std::fclose(f);
  if (!read) {
    vx_vector<unsigned char>().swap(m_bytes);
    return false;
  }
  m_loaded = true;
  return true;
}

bool jRouteSet::Save() {
  if (!m_loaded) return false;
  if (m_bytes.empty()) return true;
  return VxFailOnNoMemory("save the route points", [&] {
    const VXString target = Path();
    const VXString temp = target + u".tmp";
    return VxDurableReplace(temp.c_str(), target.c_str(), m_bytes.data(), m_bytes.size()) ? 1 : 0;
  }) != 0;
}
