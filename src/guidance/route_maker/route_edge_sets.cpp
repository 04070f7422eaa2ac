/*
 * Sets one edge's flag: edge 13 sets bit 5 of byte 1.
 */
#include "guidance/route_maker/route_edge_sets.h"

#include "foundation/diagnostics/trace.h"

void jRouEdgeFlags::set(uint32_t edge) {
  if (edge >= count) {
    trace("VIn");
    return;
  }
  bytes[edge >> 3] = uint8_t(bytes[edge >> 3] | (1u << (edge & 7)));
}
