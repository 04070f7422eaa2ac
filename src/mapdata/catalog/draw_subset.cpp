// The maps to draw for a frame and scale (the draw subset, kept in the record
// flags), and the cell set: the cells of those maps for the frame and scale,
// each holding a reference until the set is reset.
#include <algorithm>
#include <cstdint>

#include "foundation/geometry/coord_codec.h"
#include "mapdata/catalog/atlas_file.h"
#include "mapdata/catalog/cells_set.h"
#include "mapdata/catalog/map_catalog.h"

namespace {
const uint32_t kMaxDrawMaps = 10;
const uint32_t kMaxDetailedMaps = 6;
const uint32_t kSingleMapScaleLimit = 100000000;
const int64_t kTurn = int64_t(1) << 32;
const uint32_t kSubsetFlags = VX_MAP_COVERS_FRAME | VX_MAP_IN_DRAW_SUBSET;

vxlong Clamp32(int64_t v) {
  return vxlong(std::min<int64_t>(std::max<int64_t>(v, INT32_MIN), INT32_MAX));
}

// f moved by shift, back in 32 bits: cut only to the 32-bit range, which
// holds every outline point, so an outline meets it as it meets f. (The
// map frame is no bound: the stored outline lies a few units off it.)
cFrame Narrow(const cFrame64& f, int64_t shift) {
  return cFrame(Clamp32(f.x1 + shift), Clamp32(f.y1), Clamp32(f.x2 + shift), Clamp32(f.y2));
}

cFrame64 Frame64(int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
  cFrame64 f;
  f.x1 = x1;
  f.y1 = y1;
  f.x2 = x2;
  f.y2 = y2;
  return f;
}

bool Contains(const cFrame& g, const cFrame64& f, int64_t shift) {
  return g.x1 <= f.x1 + shift && f.x2 + shift <= g.x2 && g.y1 <= f.y1 && f.y2 <= g.y2;
}
}  // namespace

bool VxFrameOverlaps(const cFrame64& f, const cFrame& g, int64_t* shift) {
  const cFrame64 own = Frame64(g.x1, g.y1, g.x2, g.y2);
  for (int64_t s : {int64_t(0), -kTurn, kTurn}) {
    const cFrame64 moved = Frame64(f.x1 + s, f.y1, f.x2 + s, f.y2);
    if (moved.IsOverlapped(own)) {
      if (shift) *shift = s;
      return true;
    }
  }
  return false;
}

bool VxMapCatalog::coverageCrosses(const VX_MAP_RECORD* r, const cFrame& f) const {
  cCoordTool tool;
  cFrame clip = f;
  return tool.isIntersectContur(&clip, r->coverageSize, m_coverage.getByIndex(r->coverageOffset, nullptr)) != 0;
}

// A map file found changed while the walk opens the chosen maps makes the
// atlas anew only after the walk, which then runs again on the new records;
// twice in a row, nothing is drawn and the next frame starts with the rebuild.
uint32_t VxMapCatalog::MakeFullDrawSubset(cFrame64* frame, uint32_t scale, uint32_t* maps) {
  if (!frame) return 0;
  // The frame is taken in 32 bits, as the records hold theirs.
  const cFrame narrow(frame);
  const cFrame64 f(narrow);
  for (int round = 0; round < 2; ++round) {
    runDueRebuild();
    beginWalk();
    const uint32_t count = drawSubsetWalk(f, scale, maps);
    endWalk();
    if (!m_rebuildDue || m_walks) return count;
  }
  return 0;
}

uint32_t VxMapCatalog::drawSubsetWalk(const cFrame64& f, uint32_t scale, uint32_t* maps) {
  const uint32_t n = m_records.getCount();
  if (!n) return 0;
  const bool ranked = n > 1 && (m_atlasFlags & (VX_ATLAS_HAS_GENERAL | VX_ATLAS_HAS_COUNTRY));
  uint32_t chosen[kMaxDrawMaps];
  uint32_t count = 0;
  uint32_t i = 0;
  bool alone = false;
  for (; i < n && count < kMaxDrawMaps && !alone; ++i) {
    VX_MAP_RECORD* r = GetRecord(i);
    // Cleared for every map the walk reaches, also one it passes over: a
    // flag left from an earlier frame would put its cells in the cell set.
    r->flags &= ~kSubsetFlags;
    // Past six detailed maps only country and general maps join, past nine
    // only general maps; the others are left for the next frame.
    if (ranked && count >= kMaxDetailedMaps && !IsGeneralMap(r) && (count >= kMaxDrawMaps - 1 || !IsCountryMap(r)))
      continue;
    const bool eligible =
        (r->flags & VX_MAP_SWITCHED_ON) && (ranked ? r->maxScale >= scale : scale <= kSingleMapScaleLimit);
    int64_t shift = 0;
    if (!eligible || !VxFrameOverlaps(f, r->frame, &shift)) {
      UnLoadMap(i, 0);
      continue;
    }
    if (!r->coverageSize || uint64_t(r->coverageOffset) + r->coverageSize > m_coverage.getCount()) return 0;
    if (coverageCrosses(r, Narrow(f, shift))) {
      chosen[count++] = i;
    } else if (Contains(r->frame, f, shift) && inCoverage(r, tagPOINT{vxlong(f.x1 + shift), vxlong(f.y1)})) {
      r->flags |= VX_MAP_COVERS_FRAME;
      chosen[count++] = i;
      alone = true;
    }
  }
  for (; i < n; ++i) {
    GetRecord(i)->flags &= ~kSubsetFlags;
    UnLoadMap(i, 0);
  }
  for (uint32_t k = 0; k < count; ++k) {
    GetRecord(chosen[k])->flags |= VX_MAP_IN_DRAW_SUBSET;
    UpLoadMap(chosen[k]);
    if (maps) maps[k] = chosen[k];
  }
  return count;
}

uint32_t VxMapCatalog::GetAllMapsInFrame(cFrame64* frame, uint32_t max, uint32_t* maps) {
  uint32_t count = 0;
  for (uint32_t i = 0; frame && i < m_records.getCount() && count < max; ++i)
    if (VxFrameOverlaps(*frame, GetRecord(i)->frame)) {
      if (maps) maps[count] = i;
      ++count;
    }
  return count;
}

// The map's cells for the frame and scale; its routing cell (property 43)
// goes to *routing instead, for the caller to keep the one of the most
// detailed map.
bool VxMapCatalog::addCells(uint32_t map, const cFrame64& frame, uint32_t scale, cMemStruct* set,
                            VX_CELLS_SET_ENTRY* routing) {
  VxCellsCollection* c = GetCollection(map);
  uint32_t words = 0;
  const uint32_t* w = c->GetPropsPtr(&words);
  const uint32_t mapScale = words > VX_PROP_SCALE ? w[VX_PROP_SCALE] : 0xFFFFFFFF;
  const uint32_t router = words > VX_PROP_INF_ROUTER_CELL ? w[VX_PROP_INF_ROUTER_CELL] : 0xFFFFFFFF;
  for (uint32_t layer = 0; layer < c->GetLeyersNumber(); ++layer) {
    uint32_t groups = 0;
    cFrame lf;
    int on = 0;
    if (!c->GetLeyerInfoS(layer, &groups, &lf, nullptr, &on) || !on || c->IsPoiLayer(layer) ||
        !VxFrameOverlaps(frame, lf))
      continue;
    for (uint32_t g = 0; g < groups; ++g) {
      uint32_t cells = 0, lower = 0, upper = 0, priority = 0;
      cFrame gf;
      if (!c->GetScalesInfo(layer, g, &cells, &gf, &lower, &upper, &priority, nullptr) || !(lower < scale) ||
          !(scale <= upper) || !VxFrameOverlaps(frame, gf))
        continue;
      for (uint32_t k = 0; k < cells; ++k) {
        uint32_t cell = 0;
        VX_CELL_RECORD* rec = nullptr;
        if (!c->GetAbsCollectCellIndex(layer, g, k, &cell) || !c->GetCollectCellRecord(cell, &rec) ||
            !VxFrameOverlaps(frame, rec->frame))
          continue;
        const VX_CELLS_SET_ENTRY e{map, cell, layer, rec->priority, mapScale, lower, upper, 0, rec->extra1,
                                   rec->extra2};
        if (cell == router) {
          if (routing->map == 0xFFFFFFFF || mapScale < routing->mapScale) *routing = e;
          continue;
        }
        const char* name = c->GetCellName(cell);
        if (name && name[0] == '@') continue;
        if (!set->addOne(nullptr, &e)) return false;
        c->AddCellRef(cell);
      }
    }
  }
  return true;
}

int VxMapCatalog::CreateCellsSet(cFrame64* frame, uint32_t scale, cMemStruct* set, int* out) {
  if (out) *out = 0;
  if (!set) return 0;
  ResetCellsSet(set);
  if (!frame) return 1;
  VX_CELLS_SET_ENTRY routing{};
  routing.map = 0xFFFFFFFF;
  for (uint32_t i = 0; i < m_records.getCount(); ++i) {
    const VX_MAP_RECORD* r = GetRecord(i);
    if (!r->collection || (r->flags & VX_MAP_RELEASED) || !(r->flags & VX_MAP_IN_DRAW_SUBSET) ||
        !VxFrameOverlaps(*frame, r->frame))
      continue;
    if (!addCells(i, *frame, scale, set, &routing)) return 0;
  }
  if (routing.map != 0xFFFFFFFF) {
    if (!set->addOne(nullptr, &routing)) return 0;
    GetCollection(routing.map)->AddCellRef(routing.cell);
  }
  VX_CELLS_SET_ENTRY* e = reinterpret_cast<VX_CELLS_SET_ENTRY*>(set->getAll(nullptr));
  const uint32_t n = set->getCount();
  std::stable_sort(e, e + n, [](const VX_CELLS_SET_ENTRY& a, const VX_CELLS_SET_ENTRY& b) {
    return a.map != b.map ? a.map > b.map : a.priority < b.priority;
  });
  for (uint32_t k = n; k > 0 && e[k - 1].map == e[n - 1].map; --k) e[k - 1].lastMap = 1;
  return 1;
}

void VxMapCatalog::ResetCellsSet(cMemStruct* set) {
  if (!set) return;
  const VX_CELLS_SET_ENTRY* e = reinterpret_cast<const VX_CELLS_SET_ENTRY*>(set->getAll(nullptr));
  for (uint32_t k = 0; k < set->getCount(); ++k)
    if (VxCellsCollection* c = GetCollection(e[k].map)) c->ReleaseCellRef(e[k].cell);
  set->reset();
}
