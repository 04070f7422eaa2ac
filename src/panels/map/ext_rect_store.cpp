#include "panels/map/ext_rect_store.h"

const vxRect* VXExtRectContainer::GetRect(const vxchar* name) const {
  auto it = m_rects.find(VXString(name ? name : u""));
  return it == m_rects.end() ? nullptr : &it->second;
}

VXExtRectContainer* GetExtRectContainer() {
  // Never deleted: layouts may report into it while statics are torn down.
  static VXExtRectContainer* store = new VXExtRectContainer();
  return store;
}
