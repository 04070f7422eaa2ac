/*
 * Turns the edges a cell clipper has cut into one record at the tail of the caller's byte array.
 * Compose borrows the clipper's arrays and runs the inherited assembler, which takes its input
 * through GetNextEdge and its output block through Realloc. Both rely on the members Compose sets
 * beforehand.
 */
#include "mapdata/clipping/obj_assembler.h"

#include <algorithm>
#include <cstring>

int VxObjAssembler::ComposeLine(CCellClipper* clipper, uint32_t, uint32_t* pos) {
  return Compose(clipper, VX_RECORD_LINE, pos);
}

int VxObjAssembler::ComposeArea(CCellClipper* clipper, uint32_t, uint32_t* pos) {
  return Compose(clipper, VX_RECORD_AREA, pos);
}

int VxObjAssembler::Compose(CCellClipper* clipper, uint32_t kind, uint32_t* pos) {
  // The kind word goes before the record; the assembler's first Realloc
  // makes the room for both.
  const uint32_t at = m_outArray->getCount();
  if (pos) *pos = at;
  m_start = at + 4;
  m_clipper = clipper;
  m_clipped = clipper->Output().getAll(&m_clippedSize);
  m_edgeMap = reinterpret_cast<const uint32_t*>(clipper->EdgeMap().getAll(&m_edges));
  m_pieces = reinterpret_cast<const VX_CLIP_PIECE*>(clipper->Pieces().getAll(&m_pieceCount));
  const int ok = kind == VX_RECORD_LINE ? AssemblLine() : AssemblArea();
  // A count equal to m_start is an empty record: its kind word stays and the size returned is 0.
  if (!ok || m_outArray->getCount() < m_start) {
    m_outArray->truncate(at);
    return 0;
  }
  std::memcpy(m_outArray->getAll(nullptr) + at, &kind, 4);
  return static_cast<int>(m_outArray->getCount() - m_start);
}

// The block pointer is ignored because the record is always the array's tail from m_start on. With
// m_start 104, a count of 100 and 48 bytes asked for, 52 are added, kind word included.
void* VxObjAssembler::Realloc(void*, unsigned int bytes) {
  const uint64_t need = uint64_t(m_start) + bytes;
  const uint32_t have = m_outArray->getCount();
  if (need > INT32_MAX) return nullptr;
  if (need > have) {
    const uint32_t extra = static_cast<uint32_t>(need - have);
    if (need > m_outArray->getCapacity() &&
        !m_outArray->expand(std::max(extra, m_outArray->getCapacity()), nullptr))
      return nullptr;
    if (!m_outArray->addEx(extra)) return nullptr;
  } else {
    m_outArray->truncate(static_cast<unsigned>(need));
  }
  unsigned char* data = m_outArray->getAll(nullptr);
  return data ? data + m_start : nullptr;
}

void* VxObjAssembler::GetNextEdge(long prev, long* edge, unsigned int* flags) {
  const long at = prev + 1;
  if (at < 0 || static_cast<uint64_t>(at) >= m_pieceCount) return nullptr;
  *edge = at;
  const VX_CLIP_PIECE& piece = m_pieces[at];
  *flags = piece.flags;
  if (piece.edge >= m_edges) return nullptr;
  // The sum below is taken in 64 bits: offset 0xFFFFFFF0 plus 24 would wrap to 8 in 32 and pass.
  const uint32_t offset = m_edgeMap[piece.edge];
  // A whole header and first item must lie inside the clipper's output.
  if (offset == 0xFFFFFFFFu || uint64_t(offset) + 24 > m_clippedSize) return nullptr;
  return const_cast<unsigned char*>(m_clipped) + offset;
}
