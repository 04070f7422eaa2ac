// cWideLine: the wide lines of a frame (roads) collected as scan-converted
// quadrangles and drawn in two passes, every border before every fill, so
// crossing and joining roads look glued into one network; also single
// segments drawn at once and an incremental quadrangle builder. Graphics
// layer.
#pragma once

#include <cstdint>

#include "foundation/containers/record_array.h"
#include "foundation/geometry/direction_tool.h"
#include "foundation/geometry/geo_types.h"
#include "graphics/lines/colour_mix.h"

struct VIEWPORT;

// One scan-converted quadrangle (40 bytes).
struct VX_WLINES_PACK {
  int32_t topX, topY;
  int32_t firstDescr;
  int32_t descrCount;  // 3 for a quadrangle, 0: nothing to draw
  int32_t minX, maxX;  // spans are clipped to them
  int32_t kind;        // 0 one colour, else border and fill (glued lines: 3)
  uint32_t border, fill;
  uint16_t borderDev, fillDev;  // set just before drawing
};

// One horizontal section of a pack (16 bytes): its rows and the 16.16 steps
// of its left and right edge per row (for a section without rows, the jump
// of each edge); outer edges are sides of the line and get a border.
struct VX_WLINES_DESCR {
  int32_t rows;
  int32_t leftStep, rightStep;
  uint8_t leftOuter, rightOuter;
};

class cWideLine : public cColorMix {
 public:
  cWideLine();
  explicit cWideLine(VIEWPORT* vp);

  void Clear();
  void AddGlued_Start(unsigned long border, unsigned long fill);
  // The next segment of the glued line: its quadrangle (start edge first,
  // whole pixels) and the direction tool that measured it.
  void AddGlued_Continue(tagPOINT* quad, cDirectTool* dir);
  void DrawAll(VIEWPORT* vp) { drawPacks(vp, false); }
  void DrawAllAA(VIEWPORT* vp) { drawPacks(vp, true); }

  // Single segments, at once; points in 1/8 pixel, width in pixels, sizes
  // (1.0, 1.0) when null.
  void Draw1(VIEWPORT* vp, int width, unsigned short colour, const tagPOINT* p1, const tagPOINT* p2,
             const DBL_SIZE* s1, const DBL_SIZE* s2);
  void Draw2(VIEWPORT* vp, int width, unsigned short border, unsigned short fill, const tagPOINT* p1,
             const tagPOINT* p2, const DBL_SIZE* s1, const DBL_SIZE* s2);
  void Draw1AA(VIEWPORT* vp, int width, unsigned long colour, const tagPOINT* p1, const tagPOINT* p2,
               const DBL_SIZE* s1, const DBL_SIZE* s2);

  // Quadrangles of a point sequence, each handed out once the next one is
  // known (so the two can be made to meet).
  void SetFirstPoint(int width, const tagPOINT* p, const DBL_SIZE* s);
  int GetNextFourAngle2(const tagPOINT* p, const DBL_SIZE* s, tagPOINT* quad, bool* flag);
  int GetLastFourAngle2(tagPOINT* quad, bool* flag);

  // The quadrangle of p1 -> p2 (1/8 pixel in, whole pixels out); 0 for a
  // zero-length segment.
  int intern_CrtFourAngle(const tagPOINT* p1, const tagPOINT* p2, int width, const DBL_SIZE* s1,
                          const DBL_SIZE* s2, tagPOINT* quad, bool* flag);
  // Scan-converts a quadrangle (n = 4) or triangle (n = 3) into a pack and
  // its three descriptions.
  static void intern_ProcFourAngle(const tagPOINT* corners, int n, VX_WLINES_PACK* pack, VX_WLINES_DESCR* descr);

  VIEWPORT* viewport = nullptr;
  cMemStruct packs{sizeof(VX_WLINES_PACK), 1024};
  cMemStruct descriptions{sizeof(VX_WLINES_DESCR), 2048};
  int32_t width = 0;
  uint32_t gluedBorder = 0, gluedFill = 0;
  int pointState = 0;
  tagPOINT lastPoint{0, 0};
  DBL_SIZE lastSize{1.0, 1.0};
  tagPOINT storedQuad[4] = {};
  bool storedFlag = false;
  tagPOINT prevQuad[4] = {};
  tagPOINT joinQuad[4] = {};
  uint32_t prevAngle = 0;
  uint8_t gluedStarted = 0;

 private:
  void drawPacks(VIEWPORT* vp, bool antiAliased);
  void AddPack(const tagPOINT* corners, int n, int kind, uint32_t border, uint32_t fill);
};
