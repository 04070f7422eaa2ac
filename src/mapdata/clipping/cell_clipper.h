// CCellClipper: converts the edges of one data cell to accurate screen
// coordinates (eighths of a pixel), from their decoded points or straight
// from their stored form, thins them by the view's screen gaps (flat, or per
// band of a tilted view), splits 3-D edges at the height levels and cuts
// each edge once per cell, keeping the results for the objects that share
// it. Map data.
#pragma once

#include <cstdint>

#include "foundation/containers/record_array.h"
#include "foundation/memory/memory_manager.h"
#include "mapdata/clipping/edge_clipper.h"
#include "projection/affine_map.h"

class VxProjection;
struct VxStoredEdge;

// One edge of the current object: its index in the cell and its edge flags.
struct VX_CLIP_PIECE {
  uint32_t edge;
  uint16_t flags;
  uint16_t unused;
};

class CCellClipper : public VxEdgeClipper, public VxOwnNewDelete {
 public:
  CCellClipper();
  ~CCellClipper() override = default;

  // Sets up a cell: the clip frame (pixels, null or a no-clipping value: no
  // clipping), the band frame of the tilted gaps, the cell's edge count and
  // height range. 0 when memory fails.
  int InitByCell(VxProjection* proj, const cFrame* clip, const cFrame* band, uint32_t edges, long lowest,
                 long highest);
  void InitByFrame() { m_inputPoints = 0; }
  void InitByObject() { m_pieces.truncate(0); }
  void SetFilteringGap(uint32_t g);
  // The 8 gap pairs of a tilted view, top band first (copied).
  void SetFilteringGaps(const tagSIZE* gaps);

  // Clips one edge of the current object (cell units): 1, or 0 when memory
  // fails or the edge is not in the cell. Flat view, tilted view, tilted
  // view with heights.
  int ClipEdge(uint32_t edge, uint16_t flags, const cFrame* frame, uint32_t count, const tagPOINT* points);
  int ClipEdge3d(uint32_t edge, uint16_t flags, const cFrame* frame, uint32_t count, const tagPOINT* points);
  int ClipEdge3dZ(uint32_t edge, uint16_t flags, const cFrame* frame, uint32_t count, const tagPOINT* points,
                  const short* heights);
  // ClipEdge and ClipEdge3d of an edge as its cell stores it, the points
  // converted with the projection as InitByCell found it: decoded, converted
  // and thinned in one pass, straight into the record of an edge whose
  // stored frame lies wholly inside the clip frame and of any edge without a
  // stored frame (its frame found on the way); the latter keeps its record
  // when found wholly inside, else its points move to the working points.
  // An edge whose stored frame is not wholly inside is thinned into the
  // working points. Working points are cut, from their two ends alone when
  // the edge lies wholly outside. Without a clip frame, or past the 64-bit
  // products, the edge is decoded first.
  // The same records as ClipEdge and ClipEdge3d of the decoded edge: 1, 0
  // when memory fails or the edge is not in the cell, -1 when the edge's
  // codes end before its points (nothing of it kept).
  int ClipStoredEdge(uint32_t edge, uint16_t flags, const VxStoredEdge& stored);
  int ClipStoredEdge3d(uint32_t edge, uint16_t flags, const VxStoredEdge& stored);
  // The segment a-b split at the height levels of [lowest, highest]; the
  // points stay valid until the next clip. Returns their count.
  uint32_t SplitCut3D(short lowest, short highest, const _tag_POINT3* a, const _tag_POINT3* b, _tag_POINT3** out);

  void* Realloc(void* block, unsigned int bytes) override;
  const cFrame* GetFrameFrame() override { return &m_clip; }
  const cFrame* GetEdgeFrame() override { return &m_edgeFrame; }
  unsigned int GetPointsNumber() override { return m_workCount; }
  void InPoint(unsigned int i, _tag_POINT3* p) override;
  const _tag_POINT3* InPoints() override { return m_work; }

  bool Clipping() const { return m_clipping; }
  uint32_t InputPoints() const { return m_inputPoints; }
  // What the object assembler reads: the clipped edges, the edge map and the
  // object's pieces.
  const cMemStruct& Output() const { return m_out; }
  const cMemStruct& EdgeMap() const { return m_edgeMap; }
  const cMemStruct& Pieces() const { return m_pieces; }

 private:
  enum Kind { kFlat, kTilted, kTiltedZ };
  int Clip(Kind kind, uint32_t edge, uint16_t flags, const cFrame* frame, uint32_t count, const tagPOINT* points,
           const short* heights);
  int Convert(Kind kind, uint32_t count, const tagPOINT* points, const short* heights);
  template <Kind K, class At, class KeepPoint>
  int Thin(uint32_t count, At at, KeepPoint keep) const;
  // One edge of the current object: its piece, and its record cut by cut()
  // once per cell (1; 0 when memory fails; -1 when the edge's codes end
  // early). Gives what cut gave, 1 for an edge cut before.
  template <class CutEdge>
  int ClipOnce(uint32_t edge, uint16_t flags, uint32_t count, CutEdge cut);
  // The stored edge's record: 1, 0 when memory fails, -1 when its codes end
  // early.
  int CutStored(Kind kind, const VxStoredEdge& stored);
  // The stored edge decoded into the units buffer and cut as ClipEdge cuts.
  int CutDecoded(Kind kind, const VxStoredEdge& stored);
  // The stored edge thinned straight into its one-run record; one without
  // a stored frame that turns out not to lie inside is cut from there.
  int CutStoredInside(Kind kind, const VxStoredEdge& stored);
  // The working points emptied with room for count.
  _tag_POINT3* WorkingRoom(uint32_t count);
  // Cuts the kept points written into the working room.
  int CutThinned(uint32_t kept);
  // The stored edge decoded, converted and thinned into room (its count of
  // points): the points kept, -1 when its codes end early; the frame of its
  // points in cell units into units when not null.
  int64_t ThinStoredInto(Kind kind, const VxStoredEdge& stored, cFrame* units, _tag_POINT3* room) const;
  template <Kind K, bool Framing, class Reader>
  int64_t ThinStored(Reader& reader, uint32_t count, cFrame* units, _tag_POINT3* room) const;
  // A flat or tilted edge's points written into room (count of them):
  // all of them without clipping, else those the thinning keeps. Gives
  // the number written.
  template <class At>
  uint32_t FillRoom(Kind kind, uint32_t count, At at, _tag_POINT3* room) const;
  bool WhollyOutside() const;
  // Whether the edge's screen frame lies wholly inside the clip frame.
  bool WhollyInside() const;
  int CutInside(Kind kind, uint32_t count, const tagPOINT* points);
  // Cut over the working points.
  int CutWorking();
  // The edge's points in eighths of a pixel, in the screen buffer.
  const tagPOINT* Project(uint32_t count, const tagPOINT* points);
  int Keep(Kind kind, const _tag_POINT3& p, bool end) {
    return kind == kTiltedZ ? Add3DPoint(p, end) : Append(p);
  }
  // The gaps of the band of screen y (eighths of a pixel).
  tagSIZE BandGap(int32_t y) const;
  // BandGap as a callable for the thinning.
  auto Gaps() const {
    return [this](int32_t y) { return BandGap(y); };
  }
  int Add3DPoint(const _tag_POINT3& p, bool end);
  int Add3DPointByLenght(const _tag_POINT3& p, bool end);
  int Append(const _tag_POINT3& p) { return m_points.addOne(nullptr, &p) != nullptr; }
  int SizeEdgeMap(uint32_t edges);

  cMemStruct m_out;      // per clipped edge: u32 edge index, then its Cut record
  cMemStruct m_edgeMap;  // u32 per cell edge: output offset, 0xFFFFFFFF = not yet clipped
  cMemStruct m_clipped;  // u32 the edges clipped in this cell: the entries to put back for the next
  cMemStruct m_pieces;   // VX_CLIP_PIECE of the current object
  cMemStruct m_points;   // _tag_POINT3 working points of the current edge
  cMemStruct m_screen;   // tagPOINT: the current edge converted, before thinning
  cMemStruct m_units;    // tagPOINT: a stored edge decoded (no clipping, or wide products)
  cFrame m_clip;
  cFrame m_band;
  bool m_clipping = false;
  VxProjection* m_proj = nullptr;
  vxproj::Affine m_acc{0, 0, 0, 0, 0, 0, 0};  // cell units to eighths, as InitByCell found it
  uint32_t m_edges = 0;
  cFrame m_edgeFrame;
  const _tag_POINT3* m_work = nullptr;  // the working points Cut reads
  unsigned m_workCount = 0;
  uint32_t m_outOffset = 0;
  uint32_t m_inputPoints = 0;
  int32_t m_gap = 2, m_gap2 = 4;
  tagSIZE m_gaps[8];
  int32_t m_lowest = 0, m_highest = 0, m_heightStep = 0;
};
