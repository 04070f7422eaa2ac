// CRouEdgeInfo: what the routing core tells about one edge (its marker and
// road class, speeds, map object and passable directions), filled by the
// route index cache and, for the jam speeds and the route flag, by the
// route accessors; the map view reads it through the route accessors. Map
// data, so that routing and the map view both see it.
#pragma once

#include <cstdint>

struct CRouEdgeInfo {
  uint32_t marker = 0;
  uint32_t wayType = 0;
  double speedForward = -1e10;
  double speedBackward = -1e10;
  double jamSpeedForward = -1e10;
  double jamSpeedBackward = -1e10;
  double standardSpeed = -1e10;
  uint32_t fe = 0xFFFFFFFF;
  bool passableForward = false;
  bool passableBackward = false;
  bool onRoute = false;
};
