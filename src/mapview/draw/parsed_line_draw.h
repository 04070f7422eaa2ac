// The parsed-line drawer: a line object drawn layer by layer from its
// pattern description (hairlines, offset lines, bands, dashes, strikes and
// raised pieces), over the object geometry and the 3-D scene the map layer
// connects. Map view; the map layer's VxDrawMap calls it for every line
// object that is not a road.
#pragma once

#include <cstdint>

#include "foundation/geometry/geo_types.h"
#include "foundation/vx_types.h"

struct VX_VIEW_OBJ_SET;
class VxProjection;

// The current object's polylines, each read at most once per object; the
// pointers stay valid until the drawer returns.
class VxLinePolylineSource {
 public:
  virtual ~VxLinePolylineSource() = default;
  // Screen pixels (in the tilted view the projected polyline); 0 when the
  // polyline cannot be read.
  virtual int GetScreenPolyline(uint32_t* points, uint32_t* parts, const tagPOINT** xy,
                                const uint32_t** sizes) = 0;
  // Real coordinates in plane pixels (the screen in the flat view).
  virtual int GetRealPolyline(uint32_t* points, uint32_t* parts, const FLT_POINT** xy, const uint32_t** sizes) = 0;
  virtual bool HasLevels() = 0;
  // Eighths of a plane pixel with a level per point (levels null when the
  // object has none).
  virtual int GetLevelPolyline(uint32_t* points, uint32_t* parts, const tagPOINT** xy, const uint32_t** sizes,
                               const int** levels) = 0;
};

// Where raised pieces go: the 3-D scene's elevated bands.
class VxRaisedPieceSink {
 public:
  virtual ~VxRaisedPieceSink() = default;
  virtual void AddRoadAcc(VxProjection* projection, const tagPOINT* points, unsigned count, const int* levels,
                          int divisor, unsigned long colour, double zOffset, int priority, unsigned halfWidth,
                          bool shadow, int type) = 0;
};

// What the drawer needs of the view for one frame.
struct VX_PARSED_LINE_VIEW {
  double roadPixelUnit = 0;  // pixels per width unit
  bool tilted = false;       // the tilted plane is in use
  bool raised3D = false;     // the tilted 3-D mode, in which levelled lines are raised
  int palette = 1;           // 1 day, 2 night
  // Night form of a line colour (the map layer's night triple 1); null
  // keeps colours as they are.
  uint32_t (*nightLineColour)(void* context, uint32_t colour) = nullptr;
  void* nightContext = nullptr;
};

class VxParsedLineDrawer {
 public:
  VxParsedLineDrawer(VxLinePolylineSource* source, VxRaisedPieceSink* sink) : m_source(source), m_sink(sink) {}
  void SetView(const VX_PARSED_LINE_VIEW& view) { m_view = view; }

  // The current object from its description (null: a single layer from the
  // object's own values), with its style selector (1 = border style),
  // colour, width and offset, each -1 when the object has none.
  void DrawParsedNameLine(VX_VIEW_OBJ_SET& set, const vxchar* text, int style, int colour, int width, int offset);

 private:
  struct Layers;
  struct Geometry;
  void DrawLayer(VX_VIEW_OBJ_SET& set, const Layers& layers, int k, Geometry& g);
  void Hairline(VX_VIEW_OBJ_SET& set, uint32_t colour, int offset, Geometry& g);
  bool Raised(VX_VIEW_OBJ_SET& set, uint32_t colour, int pixels, int style, Geometry& g);
  void Band(VX_VIEW_OBJ_SET& set, const Layers& layers, int k, uint32_t colour, int pixels, Geometry& g);

  VxLinePolylineSource* m_source;
  VxRaisedPieceSink* m_sink;
  VX_PARSED_LINE_VIEW m_view;
};
