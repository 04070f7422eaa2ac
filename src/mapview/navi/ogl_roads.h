// The OpenGL roads and route of the navigation view: where their pieces
// come from (IVxOglPieces; the road and route enumerator VxRoads, or a
// test's pieces) and where their wide lines go (IVxOglLines; the common
// device's OpenGL, or a test's recorder). Map view layer; engine thread,
// inside an OpenGL frame.
#pragma once

#include <cfloat>
#include <cstdint>

#include "foundation/geometry/geo_types.h"
#include "foundation/memory/memory_manager.h"

class OpenGLES;
class VxRoads;
struct sLineOpenGLParams;

// One piece as the enumeration hands it out; the arrays stay valid until
// the next piece. A speed of DBL_MAX is unknown.
struct VX_OGL_PIECE {
  unsigned count = 0;
  FLT_POINT* points = nullptr;
  short* heights = nullptr;             // one per point, or null
  float* widths = nullptr;              // two per segment, or null
  unsigned char* segmentFlags = nullptr;  // one per segment, or null
  unsigned roadClass = 0;
  double forwardSpeed = DBL_MAX, reverseSpeed = DBL_MAX;
  unsigned flags = 0;  // bits 0-1 direction, 2 closed, 3 one-way carriageway of a divided road
};

// The pieces of the roads of one map and of the route; 0 when a walk
// cannot start, or at its end.
class IVxOglPieces : public VxOwnNewDelete {
 public:
  virtual ~IVxOglPieces() = default;
  virtual int StartRoadsMain(unsigned map) = 0;
  virtual int StartRoadsSecond(unsigned map) = 0;
  virtual int NextRoad(int zFlag, VX_OGL_PIECE* piece) = 0;
  virtual int StartRoute(unsigned* startCount, FLT_POINT** startPoints, unsigned* finishCount,
                         FLT_POINT** finishPoints) = 0;
  virtual int NextRoute(int breakAtClass, int speedFlag, int zFlag, VX_OGL_PIECE* piece) = 0;
};

// The pieces of the road and route enumerator.
class VxRoadsPieces : public IVxOglPieces {
 public:
  explicit VxRoadsPieces(VxRoads* roads) : m_roads(roads) {}
  int StartRoadsMain(unsigned map) override;
  int StartRoadsSecond(unsigned map) override;
  int NextRoad(int zFlag, VX_OGL_PIECE* piece) override;
  int StartRoute(unsigned* startCount, FLT_POINT** startPoints, unsigned* finishCount,
                 FLT_POINT** finishPoints) override;
  int NextRoute(int breakAtClass, int speedFlag, int zFlag, VX_OGL_PIECE* piece) override;

 private:
  VxRoads* m_roads;
};

// The device's four wide-line calls.
enum VX_OGL_LINE_KIND : int32_t {
  VX_OGL_LINE_SOLID_2D = 0,     // DrawSolidWideLine2D
  VX_OGL_LINE_TEXTURED_2D = 1,  // DrawTexturedWideLine2D
  VX_OGL_LINE_BORDERED_2D = 2,  // DrawTexturedWideLineWithBorder2D
  VX_OGL_LINE_3D = 3,           // DrawTexturedWideLine
};

class IVxOglLines {
 public:
  virtual ~IVxOglLines() = default;
  virtual void Draw(OpenGLES& gl, VX_OGL_LINE_KIND kind, sLineOpenGLParams* line) = 0;
};

// The device's own calls.
void VxDrawOglLine(OpenGLES& gl, VX_OGL_LINE_KIND kind, sLineOpenGLParams* line);
// Test seam: the lines go to this sink while it is set (null: the device).
void VxSetOglLines(IVxOglLines* lines);
IVxOglLines* VxGetOglLines();
