// What the layout cells hand their "ext" and "extRC" kinds to: the drawer
// of live indicators (scale, compass, GPS bars...) and the store of named
// cell rectangles. The map panels register the real ones at start-up;
// until then the defaults do nothing. GUI layer; engine thread.
#pragma once

#include "foundation/text/wide_string.h"
#include "gui/base/gui_types.h"

class CViewPort;

class IVXExtDrawer {
 public:
  virtual ~IVXExtDrawer() = default;
  virtual void Draw(CViewPort&, const vxRect&, const VXString&) {}
};

class IVXExtRectContainer {
 public:
  virtual ~IVXExtRectContainer() = default;
  virtual void AddRect(const VXString&, const vxRect&) {}
};

IVXExtDrawer* VxExtCellDrawer();
IVXExtRectContainer* VxExtCellRects();
// Null goes back to the default that does nothing; the caller keeps ownership.
void VxSetExtDrawer(IVXExtDrawer* drawer);
void VxSetExtRectContainer(IVXExtRectContainer* store);
