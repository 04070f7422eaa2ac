// VXExtRectContainer: where the layouts' "extRC" cells report their
// rectangles by class name, so program code learns where a layout placed a
// region ("Map", "JunctionImage"). Filled anew on every panel frame. Panels
// layer; engine thread.
#pragma once

#include "foundation/memory/memory_manager.h"
#include "gui/widgets/ext_drawers.h"

class VXExtRectContainer : public IVXExtRectContainer {
 public:
  void AddRect(const VXString& name, const vxRect& rect) override { m_rects[name] = rect; }
  // A null name stands for the empty one.
  void AddRect(const vxchar* name, const vxRect& rect) { m_rects[VXString(name ? name : u"")] = rect; }
  // Null when the name was not reported since the last Clear.
  const vxRect* GetRect(const vxchar* name) const;
  void Clear() { m_rects.clear(); }

 private:
  // Plain code-unit order, letter case counting.
  vx_map<VXString, vxRect> m_rects;
};

// Made on first use and kept to the end of the program.
VXExtRectContainer* GetExtRectContainer();
