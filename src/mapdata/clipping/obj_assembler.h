// VxObjAssembler: composes one object of a cell from the edges the cell
// clipper cut for it, writing the object kind word and the line or area
// record into the caller's output array. Map data.
#pragma once

#include <cstdint>

#include "foundation/containers/record_array.h"
#include "mapdata/clipping/cell_clipper.h"
#include "mapdata/clipping/edge_assembler.h"

// Object kind words before a record (a point record holds one plane point).
enum : uint32_t { VX_RECORD_POINT = 1, VX_RECORD_LINE = 2, VX_RECORD_AREA = 3 };

class VxObjAssembler : public VxEdgeAssembler {
 public:
  // out: the caller's byte array the records are appended to.
  explicit VxObjAssembler(cMemStruct* out) : m_outArray(out) {}
  ~VxObjAssembler() override = default;

  // Appends the kind word (its offset in *pos) and the object's record; the
  // record's size in bytes (0 for an empty record), or 0 when memory fails,
  // with the output array as it was. The second argument plays no part.
  int ComposeLine(CCellClipper* clipper, uint32_t unused, uint32_t* pos);
  int ComposeArea(CCellClipper* clipper, uint32_t unused, uint32_t* pos);

  void* Realloc(void* block, unsigned int bytes) override;
  const cFrame* GetFrameFrame() override { return m_clipper->GetFrameFrame(); }
  void* GetFirstEdge(long* edge, unsigned int* flags) override { return GetNextEdge(-1, edge, flags); }
  void* GetNextEdge(long prev, long* edge, unsigned int* flags) override;

 private:
  int Compose(CCellClipper* clipper, uint32_t kind, uint32_t* pos);

  cMemStruct* m_outArray;
  CCellClipper* m_clipper = nullptr;
  const unsigned char* m_clipped = nullptr;
  uint32_t m_clippedSize = 0;
  const uint32_t* m_edgeMap = nullptr;
  uint32_t m_edges = 0;
  const VX_CLIP_PIECE* m_pieces = nullptr;
  uint32_t m_pieceCount = 0;
  uint32_t m_start = 0;
};
