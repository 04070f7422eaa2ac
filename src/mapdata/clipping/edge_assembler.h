// The edge assembler: VxEdgeAssembler joins the clipped edges of one object
// into a line record (AssemblLine) or an area record with closed rings
// (AssemblArea), walking the clip frame's boundary where an outline left the
// frame. Map data.
#pragma once

#include <cstdint>

#include "mapdata/clipping/edge_clipper.h"

// Limits of one record; an object past them is cut after its last whole line
// or ring, so the counts of a record always add up.
enum : uint32_t { VX_MAX_RECORD_LINES = 256, VX_MAX_RECORD_RINGS = 128, VX_MAX_RECORD_PARTS = 256 };

// Part edge number of a piece of the frame's boundary.
const uint32_t VX_FRAME_PART = 0xFFFFFFFFu;

// Part flags besides the edge flags: a boundary piece, a whole-frame ring.
enum : uint32_t { VX_PART_BOUNDARY = 4, VX_PART_FRAME = 5 };

class VxEdgeAssembler : public VxBuffer {
 public:
  ~VxEdgeAssembler() override = default;
  virtual const cFrame* GetFrameFrame() = 0;
  // The first clipped edge of the object (a Cut record) or null; `edge` gets
  // its number within the object, `flags` its edge flags.
  virtual void* GetFirstEdge(long* edge, unsigned int* flags) = 0;
  virtual void* GetNextEdge(long prev, long* edge, unsigned int* flags) = 0;

  // Line record: u32 points P, u32 lines L, reserved, P points {x, y, h},
  // L point counts, L edge numbers, L edge flags. 1, or 0 when memory fails;
  // no lines leave the block released (an empty record).
  int AssemblLine();
  // Area record: u32 points P, u32 rings R, reserved, P points, R ring point
  // counts, u32 parts N, N part point counts, N part edge numbers, N part
  // flags. 1, or 0 when memory fails; no rings leave the block released.
  int AssemblArea();
};
