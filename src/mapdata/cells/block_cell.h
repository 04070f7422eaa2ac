// CDataCellBcm: the block data cell ("SMCB", version 3), one block of
// sections used in place, and its queries: object summaries, edges, attributes,
// heights, triangles and the strip-indexed frame-and-scale enumeration; the
// builder support routines that make what the enumeration relies on.
// VX_BCM_FILE_HEADER is the block's 268-byte header. Map data.
#pragma once

#include "mapdata/cells/cell_bytes.h"
#include "mapdata/cells/classic_cell.h"
#include "mapdata/cells/data_cell.h"
#include "mapdata/cells/object_grid.h"

class cSimpleCrypt;

// The block header as read field by field (offsets in the comments).
struct VX_BCM_FILE_HEADER {
  unsigned char signature[4];  // 0: "SMCB"
  uint32_t version;            // 4: 3
  uint16_t callerA, callerB;   // 8, 10: the writer's caller values
  uint32_t tag;                // 12: 42
  uint32_t zero;               // 16
  uint32_t headerSize;         // 20: 268
  VX_CELL_METRIC_INFO metric;  // 24
  VX_FILE_SECTION objects, strips, parts, edges, nodes, coords, attrs, heights, chars, textWork, texts,
      scaleList;               // 144 .. 232
  uint32_t zero240;            // 240
  VX_FILE_SECTION routerOrder, routerStrips;  // 244, 252
};

class CDataCellBcm : public VxDataCell {
 public:
  static const uint32_t kHeaderSize = 268;

  CDataCellBcm();
  ~CDataCellBcm() override;

  int Load(int packed, const char* name, uint32_t offset, uint32_t length, VxDataReader* reader,
           uint32_t key) override;
  // Takes a block's bytes (copied); the core of Load.
  int LoadBlock(const unsigned char* data, uint32_t size, const char* name, uint32_t key);
  int LoadMetricInfo(int packed, const char* name, uint32_t offset, uint32_t length, VxDataReader* reader,
                     uint32_t key, VX_CELL_METRIC_INFO* out) override;
  void GetCellMetricInfo(VX_CELL_METRIC_INFO** out) override { *out = &m_head.metric; }
  int GetCellHead(VX_BCM_FILE_HEADER** out) override;
  uint32_t GetUsedMemory() override { return m_usedMemory; }
  void Reset() override;

  VX_OBJECT_LOCATION GetObjMetricInfo(uint32_t obj, uint32_t* paths, tagPOINT* point, cFrame** frame,
                                      int* has3d) override;
  int IsObjectValid(uint32_t obj) override;
  int StartEdgesEnumeration(uint32_t obj, uint32_t path, cFrame* frame, uint32_t* state) override;
  int GetNextEdge(uint32_t obj, uint32_t path, uint32_t* state, uint32_t* edge, uint32_t* flags, cFrame* frame,
                  uint32_t* count, tagPOINT** points) override;
  int GetEdgeByIndex(uint32_t edge, cFrame* frame, uint32_t* count, tagPOINT** points, uint32_t* flags) override;
  int GetNextStoredEdge(uint32_t obj, uint32_t path, uint32_t* state, uint32_t* edge, uint32_t* flags,
                        VxStoredEdge* out) override;
  int GetAttributes(uint32_t obj, uint16_t* code, uint16_t* count, cMemStruct* attrs) override;
  const int16_t* GetZCoords(uint32_t edge) override;
  uint32_t GetTrianglesNumber(uint32_t obj) override;
  int GetTrianglesIndexes(uint32_t obj, uint16_t* out) override;
  int InitObjEdgesSizes() override { return 0; }
  int GetObjEdgeSize(uint32_t, uint32_t*) override { return 0; }
  int CrtAttrIndexes(uint16_t) override { return 0; }
  void RemoveIndexes() override {}
  uint32_t GetNextObjectAttrInds(uint32_t*) override { return 0xFFFFFFFF; }
  void SetEnumFrame(const cFrame* frame) override;
  void SetEnumScale(uint32_t scale) override;
  uint32_t GetNextObject() override;
  // The standard layout's walk through a grid of the objects' frames (built
  // at the first call): the strip walk's objects in its order.
  uint32_t GetNextObjectInFrame() override;

  // The enumeration's two tests of an object. The scale test against the
  // scale set (its limits 132 and 133); the frame test against the frame set
  // (a point strictly inside, a line or area when its frame meets it);
  // beyond (may be null) tells that a line or area starts right of the frame.
  int IsCurrInScaleRange(uint32_t obj) const;
  int IsCurrObjInSetFrame(uint32_t obj, bool* beyond = nullptr);

  // The integer value of the object's first attribute of that code (1 when
  // there is one and it is an integer).
  int GetIntAttrVal(uint32_t obj, uint16_t code, int* value) const;
  // How many objects carry an attribute of that code.
  uint32_t GetObjsNumbWithAttr(uint16_t code) const;
  // The value of the object's scale limit 133; 0xFFFFFFFF when it has none.
  uint32_t GetScaleBcmAttrVal(uint32_t obj) const;

  // --- Builder support: how a block builder makes what the enumeration and
  // the readers rely on. Outputs are byte arrays (element size 1); the
  // loaded sections stay as they are. ---
  // The standard layout (40 strips) over the loaded objects: the object
  // records sorted by bottom strip, top strip and frame x1 (ties keep their
  // order) go to objects, entry 0 first; the strip records to strips. The
  // table old index -> new index is kept for GetResortedIndexes.
  int CreateStripIndexesOld(cMemStruct* objects, cMemStruct* strips);
  // The router layout (256 strips): the object-order entries (u24 object
  // indexes in the same sort) and the strip records; records are not moved.
  int CreateStripIndexesInfRouter(cMemStruct* order, cMemStruct* strips);
  // The router layout over any number of strips.
  int CreateStripIndexesInfRouterEx(uint32_t stripCount, cMemStruct* order, cMemStruct* strips);
  // The table of the last CreateStripIndexesOld (count entries); null before.
  const uint32_t* GetResortedIndexes(uint32_t* count) const;
  // The scale list of the loaded objects (u24 entries) and its threshold;
  // empty (threshold 0xFFFFFFFF) for a cell without strips or shown only
  // below 1:500,000. Returns the number of entries.
  uint32_t CrtScaleIndexes(cMemStruct* list, uint32_t* threshold);
  // The node index of a point (cell units), appended to nodes in the cell's
  // node form when new; an empty nodes starts a node section (placeholder
  // entry 0 first). 0xFFFFFFFF when the point does not fit the node form or
  // the index would reach 2^20.
  uint32_t GetIndNode(const tagPOINT& point, cMemStruct* nodes);
  // An object frame (cell units) in its stored form: four u16 and a pad byte
  // (3 units) when it fits, else four u24 (4 units). Returns the object's
  // frame bits (0x60 or 0x20).
  uint32_t CrtBcmFrame(const cFrame& frame, unsigned char out[12]) const;
  // The part entries of a line, appended to parts as 3-byte units; 0 when an
  // edge index reaches 2^20. reversed may be null.
  static int CrtBcmChainsLine(const uint32_t* edges, const bool* reversed, uint32_t n, cMemStruct* parts);
  // Chains of areas, triangulated or not, and the attribute records are made
  // by no builder of this system.
  int CrtBcmChainsArea() { return 0; }
  int CrtBcmChainsTriang() { return 0; }
  int CrtBcmChainsNoTriang() { return 0; }
  int CrtBcmAttrs() { return 0; }
  // The point count field of a coordinate entry: 2n in one byte when 2n < 256,
  // else 2n + 1 in two bytes. Bytes written; 0 for n above 0x7FFF.
  static uint32_t StorePointsNumber(uint32_t n, unsigned char out[2]);
  // The count n of a stored field; the bytes it takes, 0 when fewer are left.
  static uint32_t RestorePointsNumber(const unsigned char* p, uint64_t left, uint32_t* n);
  // A triangle vertex index after prev: one byte 2d + 1 for a difference d
  // within +-63, else the index as a u16 (index & 0x7FFF) << 1. Bytes written.
  static uint32_t PutTriangInd(uint32_t prev, uint32_t index, unsigned char out[2]);

  // Writes the block back from the loaded sections (a tool operation).
  int GetAsOneBlock(cMemStruct* out, uint16_t a, uint16_t b, cSimpleCrypt* cipher);
  // The conversion entry point: loads the classic cell in conversion mode; the
  // block construction it would hand over to is not part of this system, so
  // the call always ends in 0.
  int LoadFromDcm(int packed, const char* name, uint32_t offset, uint32_t length, VxDataReader* reader,
                  uint32_t key, bool routerLayout);
  int CreateBcmStructs() { return 0; }

  // How many leading bytes of a cell name make the strip cipher's constant
  // key: up to the last '.', or all of it.
  static uint32_t ConstKeyLength(const char* name);

 private:
  // A section inside the block: its first byte and record count.
  struct Section {
    const unsigned char* p = nullptr;
    uint32_t count = 0;
    uint32_t size = 1;  // record size
    uint64_t bytes() const { return uint64_t(count) * size; }
    const unsigned char* at(uint64_t i) const { return i < count ? p + i * size : nullptr; }
  };
  struct Strips {
    const unsigned char* p = nullptr;
    uint32_t count = 0, recSize = 0;
    uint32_t first(uint32_t k) const;
    uint32_t counts(uint32_t k, uint32_t j) const;
  };
  struct ObjectRec {
    uint32_t byte0, parts, index, attr;
  };

  bool readHeader(const unsigned char* block, uint32_t size);
  bool mapBlock(const unsigned char* data, uint32_t size, const char* name, uint32_t key);
  bool mapSection(const VX_FILE_SECTION& s, uint32_t recSize, Section* out);
  void computeUsedMemory();

  // Inline: every query of an object starts here.
  bool objectRec(uint32_t obj, ObjectRec* out) const {
    if (obj >= m_objectCount) return false;
    const unsigned char* p = m_objects.at(obj);
    *out = ObjectRec{p[0], CellBytes::get(p + 1, 2), CellBytes::get(p + 3, 3), CellBytes::get(p + 6, 3)};
    return true;
  }
  // Inline (forced: left to itself the compiler calls it), each stored
  // width read with its own fixed-size reads: both ends of every edge come
  // from here.
  [[gnu::always_inline]] bool node(uint32_t index, int32_t* x, int32_t* y) const {
    const unsigned char* p = m_nodes.at(index);
    if (!p) return false;
    const unsigned n = m_nodes.size / 2;
    const auto pair = [&](unsigned k) {
      *x = int32_t(CellBytes::get(p, k));
      *y = int32_t(CellBytes::get(p + k, k));
    };
    n == 2 ? pair(2) : n == 3 ? pair(3) : pair(n);
    return true;
  }
  // Unsigned arithmetic: hostile stored values may wrap, never overflow.
  // Inline: every decoded point goes through it.
  tagPOINT cellPoint(int32_t x, int32_t y) const {
    const VX_CELL_METRIC_INFO& m = m_head.metric;
    const uint32_t s = m.shift & 31;
    return tagPOINT{int32_t((uint32_t(x) + uint32_t(m.originX)) << s),
                    int32_t((uint32_t(y) + uint32_t(m.originY)) << s)};
  }
  cFrame storedFrame(const unsigned char* p, bool sixteen) const;
  // The part entry *state of the object: its edge and flags, and whether it
  // is the object's last into *last when not null.
  bool nextPart(uint32_t obj, uint32_t* state, uint32_t* edge, uint32_t* flags, bool* last = nullptr) const;
  bool storedEdge(uint32_t edge, uint32_t* flags, bool frameOnly, VxStoredEdge* out) const;
  bool partEntry(const ObjectRec& o, uint32_t i, uint32_t* entry) const;
  uint32_t entriesStart(const ObjectRec& o) const;
  bool objectFrame(uint32_t obj, const ObjectRec& o, cFrame* out);
  bool unitedFrame(uint32_t obj, const ObjectRec& o, cFrame* f);
  const unsigned char* attrRecord(uint32_t obj, uint32_t* size) const;
  bool edgePoints(uint32_t a, uint32_t b, uint32_t* n) const;
  bool decodeText(uint32_t offset, VX_ATTRIBUTE* out);
  bool appendCounted(const unsigned char* units, uint32_t n, VX_ATTRIBUTE* out);
  const unsigned char* triangleBlock(uint32_t obj, uint32_t* avail) const;
  bool gridQuery();
  bool runSpans();

  struct StripKey;
  bool stripKeys(uint32_t strips, vx_vector<StripKey>* keys);
  static bool writeStrips(const vx_vector<StripKey>& keys, uint32_t strips, uint32_t firstPos, cMemStruct* out);
  uint32_t storedValue(int32_t v, int32_t origin) const;
  uint32_t stripOf(int32_t y, uint32_t strips) const;
  bool runOf(uint32_t k, int64_t* pos, int64_t* end) const;
  bool openRun(uint32_t k);
  uint32_t nextNonEmpty(uint32_t k) const;
  uint32_t objectAt(int64_t pos) const;
  uint32_t nextFromList();
  uint32_t nextFromRuns();

  VX_BCM_FILE_HEADER m_head;
  bool m_loaded = false;
  bool m_router = false;
  uint32_t m_usedMemory = 0;
  uint32_t m_objectCount = 0, m_edgeCount = 0;
  cMemStruct m_block;  // the block bytes, owned
  Section m_objects, m_parts, m_edges, m_nodes, m_coords, m_attrs, m_heights, m_chars, m_texts, m_scaleList,
      m_order;
  Strips m_strips;

  cMemStruct m_pointBuf;  // tagPOINT, sized for the longest edge
  uint32_t m_pointCap = 0;
  cMemStruct m_textBuf;   // (longest text + 16) units; empty when the cell has no texts
  uint32_t m_textUsed = 0;
  cFrame m_objFrame;
  uint32_t m_objFrameOf = 0xFFFFFFFF;
  cMemStruct m_united{sizeof(cFrame), 0};  // per object: the frame of one stored without it, once found
  bool m_unitedAsked = false;              // its room was asked for, once a content
  tagPOINT m_scratchPoint{0, 0};

  // Enumeration state.
  cFrame m_enumFrame;
  uint32_t m_enumScale = 0xFFFFFFFF;
  uint32_t m_scalePos = 0xFFFFFFFF;
  uint32_t m_firstStrip = 0, m_lastStrip = 0, m_curStrip = 0xFFFFFFFF;
  int64_t m_pos = 0, m_end = 0;
  uint32_t m_curObj = 0xFFFFFFFF;
  bool m_nothing = true;   // the cell shows nothing (or no frame was set)
  bool m_walkAll = false;  // standard layout without a usable strip index
  bool m_runsDone = true;  // no strip run left to walk
  // The frame enumeration's grid, built once per content (its generation);
  // per enumeration frame 0 not yet asked, 1 walked through the grid, 2 the
  // strip walk.
  VxObjectGrid m_grid;
  int m_gridWalk = 0;
  // The grid walk keeps to the strip walk's runs: position spans
  // [from, end), ascending and apart, and the span of the last object given.
  struct Span {
    int64_t from, end;
  };
  static constexpr unsigned kMostSpans = 64;
  Span m_spans[kMostSpans];
  unsigned m_spanCount = 0, m_span = 0;

  CDataCell m_classic;  // used only by the conversion entry point
  // Builder state: the last resort table (u32 old -> new) and the node work
  // list (stored point -> index) of the node section being made.
  cMemStruct m_resorted;
  vx_map<uint64_t, uint32_t> m_nodeWork;
};
