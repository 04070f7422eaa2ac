// Monaco's named points and lines on the screen of a view, flat or tilted
// and turned, and the graphics tests' font library given to device
// records. Test support of the map texts' Monaco test and benchmark.
#pragma once

#include <string>
#include <vector>

#include "device/record/work_space_link.h"
#include "device/scene3d/view_settings.h"
#include "foundation/geometry/direction_tool.h"
#include "foundation/geometry/geo_types.h"
#include "graphics/text/font_library.h"
#include "mapview/draw/monaco_lines.h"
#include "projection/map_projection.h"

namespace vxtest {

class FontFile : public IVxDevWorkSpace {
 public:
  explicit FontFile(const vxchar* path) : library(LoadFontLibrary(path)) { VxSetDevWorkSpace(this); }
  ~FontFile() override {
    VxSetDevWorkSpace(nullptr);
    DeleteFontLibrary(library);
  }
  FontFile(const FontFile&) = delete;
  FontFile& operator=(const FontFile&) = delete;
  FONT_LIBRARY* GetFontLibrary(VxWorkSpace*) override { return library; }
  FONT_LIBRARY* library;
};

struct NameOnScreen {
  size_t name;  // index into the map's names
  bool line;
  std::vector<tagPOINT> pts;  // screen points; one for a point
};

// The names within 200 pixels of a w x h view whose points all project: map
// units laid on the plane around the middle of the names at the
// projection's scale, turned by turn degrees about the pivot, then through
// the tilted view when it is tilted.
// A text box as the label mask turns it: about the pivot (the text's turn
// point) by the direction (null: not turned), grown by grow on every side
// first.
struct Quad {
  DBL_POINT p[4];
};
Quad TurnedQuad(const tagRECT& box, const tagPOINT& pivot, const cDirectTool* dir, double grow = 0);
// Separating axes of two convex quads: true when they share area.
bool QuadsOverlap(const Quad& a, const Quad& b);

// A flat, unturned w x h view of Monaco's middle at the scale, and the view
// settings its texts read (full detail, margin 2, no far horizon).
void MonacoTextView(int w, int h, unsigned scale, VxProjection* projection, VX_VIEW_SETTINGS* settings);

std::vector<NameOnScreen> NamesOnScreen(const std::vector<MapName>& names, const VxProjection& projection,
                                        tagPOINT pivot, double turn, int w, int h);

}  // namespace vxtest
