// CDataCell: the classic data cell (format versions 0x151 and 0x153), parsed
// from its stored bytes into compact tables, and its queries: object
// summaries, edges path by path, attributes, heights, edge size classes, an
// index by one attribute and the frame-and-scale enumeration. Map data.
#pragma once

#include "mapdata/cells/data_cell.h"
#include "mapdata/cells/object_grid.h"

class CellBytes;

class CDataCell : public VxDataCell {
 public:
  // Size classes of edges by object size.
  static const uint32_t m_sizeObjTable[8];

  CDataCell();
  ~CDataCell() override;

  // The block-cell builder's mode: the shift follows the scale ratio, no
  // 16-bit mode, bit 0 of the header flags set.
  void SetConversionMode(bool on) { m_conversion = on; }

  int Load(int packed, const char* name, uint32_t offset, uint32_t length, VxDataReader* reader,
           uint32_t key) override;
  // Parses a cell's bytes as stored; the core of Load.
  int LoadBytes(const unsigned char* data, uint32_t size, uint32_t key);
  int LoadMetricInfo(int packed, const char* name, uint32_t offset, uint32_t length, VxDataReader* reader,
                     uint32_t key, VX_CELL_METRIC_INFO* out) override;
  void GetCellMetricInfo(VX_CELL_METRIC_INFO** out) override { *out = &m_info; }
  int GetCellHead(VX_BCM_FILE_HEADER** out) override;
  uint32_t GetUsedMemory() override { return m_usedMemory; }
  void Reset() override;

  VX_OBJECT_LOCATION GetObjMetricInfo(uint32_t obj, uint32_t* paths, tagPOINT* point, cFrame** frame,
                                      int* has3d) override;
  void GetObjFrames(const uint32_t* objects, uint32_t count, cFrame* frames, uint8_t* boxed) override;
  int IsObjectValid(uint32_t obj) override;
  int StartEdgesEnumeration(uint32_t obj, uint32_t path, cFrame* frame, uint32_t* state) override;
  int GetNextEdge(uint32_t obj, uint32_t path, uint32_t* state, uint32_t* edge, uint32_t* flags, cFrame* frame,
                  uint32_t* count, tagPOINT** points) override;
  int GetEdgeByIndex(uint32_t edge, cFrame* frame, uint32_t* count, tagPOINT** points, uint32_t* flags) override;
  int GetNextStoredEdge(uint32_t obj, uint32_t path, uint32_t* state, uint32_t* edge, uint32_t* flags,
                        VxStoredEdge* out) override;
  int GetAttributes(uint32_t obj, uint16_t* code, uint16_t* count, cMemStruct* attrs) override;
  const int16_t* GetZCoords(uint32_t edge) override;
  uint32_t GetTrianglesNumber(uint32_t) override { return 0; }
  int GetTrianglesIndexes(uint32_t, uint16_t*) override { return 0; }
  int InitObjEdgesSizes() override;
  int GetObjEdgeSize(uint32_t edge, uint32_t* size) override;
  int CrtAttrIndexes(uint16_t code) override;
  void RemoveIndexes() override { m_attrIndex.reset(); }
  uint32_t GetNextObjectAttrInds(uint32_t* pos) override;
  void SetEnumFrame(const cFrame* frame) override;
  void SetEnumScale(uint32_t scale) override;
  uint32_t GetNextObject() override;
  int GetEnumScaleSpan(uint32_t* low, uint32_t* high) override;
  // Through a grid of the objects' frames, built at the first call.
  uint32_t GetNextObjectInFrame() override;

  int GetPoint(uint32_t node, tagPOINT* out) const;
  // The edge of reference refIndex of the reference table (its value must be
  // at least 256: edge 0 is never real), with the reversed flag of the
  // reference OR-ed into flags.
  int GetEdgeByRef(uint32_t refIndex, uint32_t* edge, uint32_t* flags, cFrame* frame, uint32_t* count,
                   tagPOINT** points);
  // Piecewise reading of the reader's current entry into the cell's read
  // buffer: the unread bytes from *cursor on move to the buffer's start and
  // the rest, up to limit bytes in all (0x20000 for 0xFFFFFFFF; never fewer
  // than the unread bytes), is read anew; *cursor then points at the start.
  // Returns the bytes the buffer holds, -1 when reading fails.
  int ReadPortion(VxDataReader* reader, unsigned char** cursor, uint32_t limit);
  // Takes over the whole state of other and leaves it empty.
  void Move(CDataCell& other);
  uint32_t calcCrc() const;
  bool IsSixteenBit() const { return m_sixteen; }

 private:
  struct Object {
    uint32_t word;   // attribute record offset (bit 31: the object is 3-D), 0xFFFFFFFF invalid
    uint32_t kind;   // bits 0-3 kind, bit 4 reversed, bits 8-31 index
  };
  struct Edge {
    uint32_t word;   // bits 0-27 point location, 28-30 size class, 31 heights
    uint16_t count;
    uint16_t frame;  // 0xFFFF: computed from the points
  };
  struct Line {
    uint32_t refs;   // count | first reference << 12
    cFrame frame;
  };

  bool parsePools(CellBytes& in, uint32_t mask);
  bool parseMetric(CellBytes& in, uint32_t mask);
  bool parseNodes(CellBytes& in, uint32_t mask);
  bool parseEdges(CellBytes& in, uint32_t mask);
  bool scanEdges(CellBytes in, uint32_t n, uint64_t* points, uint64_t* packedBytes, uint32_t* framed);
  bool storeEdge(CellBytes& in, uint32_t count, bool threeD, uint32_t* framedLeft);
  bool keepPointsFrame(const Edge& e, uint32_t framedLeft, uint16_t* index);
  bool storePoints(const unsigned char* raw, uint32_t count, uint32_t* where);
  bool storeEdgeFrame(const unsigned char* raw, const unsigned char* ext, uint32_t count, uint16_t* index);
  bool parseRefTable(CellBytes& in, uint32_t mask, bool lines);
  bool lineFrameFromExtent(uint32_t line, const unsigned char* ext, uint32_t k);
  bool parseAttributes(CellBytes& in, uint32_t mask);
  bool parseObjects(CellBytes& in, uint32_t mask);
  struct HeightRange {
    bool any = false;
    int lowest = 0, highest = 0;
  };
  bool parseExtensions(CellBytes& in);
  bool parseHeights(CellBytes in, HeightRange* range);
  void markThreeDObjects();
  void computeUsedMemory();

  // Inline: every query of an object or edge starts here.
  const Object* object(uint32_t obj) const {
    if (m_objectTable) return obj < m_objectRows ? m_objectTable + obj : nullptr;
    return obj < m_objects.getCount() ? reinterpret_cast<const Object*>(m_objects.getByIndex(obj, nullptr))
                                      : nullptr;
  }
  const Edge* edgeRec(uint32_t edge) const {
    if (m_edgeTable) return edge && edge < m_edgeRows ? m_edgeTable + edge : nullptr;
    return edge && edge < m_edges.getCount() ? reinterpret_cast<const Edge*>(m_edges.getByIndex(edge, nullptr))
                                             : nullptr;
  }
  void fixTables();
  uint32_t edgeLocation(const Edge& e) const;
  void storedPoint(int32_t x, int32_t y, tagPOINT* out) const;
  tagPOINT* pointRoom(uint32_t n);
  void storedFrame(uint16_t index, cFrame* out) const;
  bool edgeFrame(const Edge& e, cFrame* out) const;
  bool pointsFrame(uint32_t at, uint32_t n, cFrame* out) const;
  bool lineFrame(uint32_t line, cFrame* out);
  bool pathFrame(const Object& o, uint32_t path, cFrame* out);
  const Object* placed(uint32_t obj, uint32_t* paths) const;
  bool placedFrame(const Object& o, cFrame* out);
  // The walks of GetNextEdge and GetEdgeByRef, each edge fetched by
  // fetch(index, flags) as GetEdgeByIndex fetches it: 0 past the last edge,
  // kLastEdge for an edge no other follows on its path, else 1.
  static constexpr int kLastEdge = 2;
  template <class Fetch>
  int nextEdge(uint32_t obj, uint32_t path, uint32_t* state, uint32_t* edge, uint32_t* flags, Fetch fetch);
  template <class Fetch>
  int lineEdge(uint32_t line, uint32_t* state, uint32_t* edge, uint32_t* flags, Fetch fetch);
  template <class Fetch>
  int edgeByRef(uint32_t refIndex, uint32_t* edge, uint32_t* flags, Fetch fetch);
  // An edge as stored, with GetEdgeByIndex's checks and flags.
  bool storedEdge(uint32_t index, uint32_t* flags, VxStoredEdge* out) const;
  bool attrRecord(uint32_t word, uint16_t* code, uint16_t* count, const unsigned char** items) const;
  void decodeAttr(const unsigned char* item, VX_ATTRIBUTE* out);
  bool hiddenAtEnumScale(const Object& o);
  bool gridReady();

  VX_CELL_METRIC_INFO m_info;
  bool m_conversion = false;
  bool m_sixteen = false;
  bool m_packedPoints = false;
  uint32_t m_usedMemory = 0;
  cFrame m_shifted;  // 16-bit mode: the frame in steps of 2^shift

  cMemStruct m_reals, m_wide, m_narrow;
  cMemStruct m_attrs;        // attribute records, one byte blob
  cMemStruct m_attrOffsets;  // u32 byte offset of each record
  cMemStruct m_objects;      // Object
  cMemStruct m_points;       // raw store {i32, i32}: nodes, then edge points
  cMemStruct m_points16;     // 16-bit store {u16, u16}: nodes, then edge points
  cMemStruct m_packed;       // compressed edge points
  cMemStruct m_frames, m_frames16;
  cMemStruct m_edges;        // Edge
  cMemStruct m_refs;         // u32 references
  cMemStruct m_lines;        // Line
  cMemStruct m_faces;        // u32 count | first reference << 12
  cMemStruct m_heights;      // per edge: its location word, then its heights
  uint32_t m_nodes = 0;

  // Query state.
  cFrame m_scratch;
  tagPOINT m_scratchPoint{0, 0};
  cMemStruct m_pointBuf;     // tagPOINT, reused by every edge request; only grows
  cMemStruct m_textBuf;      // widened 8-bit texts of the last GetAttributes
  cMemStruct m_attrIndex;    // {u32 object, 8-byte value}
  cMemStruct m_readBuf;      // bytes of ReadPortion
  vxulong m_attrIndexKind = 0;
  cFrame m_enumFrame;
  uint32_t m_enumPos = 0xFFFFFFFF;
  uint32_t m_enumEnd = 0;
  uint32_t m_enumScale = 0xFFFFFFFF;
  // The scales around m_enumScale that no scale limit tested by the walk
  // since SetEnumFrame separates from it.
  uint32_t m_spanLow = 0, m_spanHigh = 0xFFFFFFFF;
  // The frame enumeration's grid: built once per content (its generation),
  // queried once per enumeration frame (0 not yet, 1 through the grid, 2
  // every object).
  VxObjectGrid m_grid;
  int m_gridWalk = 0;
  // The object, edge and frame records, read in place once the load is whole (the
  // tables no longer move then); null while loading and when empty.
  const Object* m_objectTable = nullptr;
  const Edge* m_edgeTable = nullptr;
  const unsigned char* m_frameTable = nullptr;  // the stored frames of the mode
  uint32_t m_objectRows = 0, m_edgeRows = 0, m_frameRows = 0;
};
