// The extension cells' partners on the map screen: the drawer of "ext"
// cells (scale, compass, indicators) and the store of "extRC" rectangles.
// Their owners register them at start-up; until then the defaults do
// nothing. GUI layer; engine thread.
#pragma once

#include "foundation/text/wide_string.h"
#include "gui/base/gui_types.h"

class CViewPort;

class VXExtDrawer {
 public:
  virtual ~VXExtDrawer() = default;
  virtual void Draw(CViewPort&, const vxRect&, const VXString&) {}
};

class VXExtRectContainer {
 public:
  virtual ~VXExtRectContainer() = default;
  virtual void AddRect(const VXString&, const vxRect&) {}
};

VXExtDrawer* GetExtDrawer();
VXExtRectContainer* GetExtRectContainer();
// Null goes back to the default that does nothing; the caller keeps ownership.
void VxSetExtDrawer(VXExtDrawer* drawer);
void VxSetExtRectContainer(VXExtRectContainer* store);
