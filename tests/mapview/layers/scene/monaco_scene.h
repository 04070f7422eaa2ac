// The Monaco map's buildings and lines laid out on the screen plane of a
// tilted view, and the frame of the 3-D scene over them as the map view
// runs it. Test support of the scene's Monaco pictures and its benchmark.
#pragma once

#include <string>
#include <vector>

#include "mapview/layers/scene/scene_fixture.h"

namespace vxtest {

struct MonacoScene {
  struct House {
    std::vector<tagPOINT> ring;  // plane pixels
    unsigned metres;             // 10 where the map has no height
  };
  std::vector<House> houses;
  std::vector<std::vector<tagPOINT>> ground;   // every visible line, flat
  std::vector<std::vector<tagPOINT>> bridges;  // the two longest lines near the pivot
  std::vector<std::vector<int>> bridgeHeights;  // decimetres, rising to 12 m mid-way
  std::vector<tagPOINT> arrow;                  // a custom object 6 m over the view's middle
};

// The map's objects around its densest square of buildings, for the view's camera.
MonacoScene LayOutMonaco(const std::string& map, const TiltedSceneView& v);
// What one frame adds to the scene, in the map layer's order.
void AddMonaco(TiltedSceneView& v, const MonacoScene& m, bool night);
// The map view's 3-D stages: houses by stage 1, then the other planes by
// level and priority.
void DrawSceneStages(TiltedSceneView& v);

}  // namespace vxtest
