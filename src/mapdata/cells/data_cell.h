// VxDataCell: the one interface through which enumerators, the cell cache
// and the frame enumeration read a map's data cells, whatever their stored
// format; the metric header every cell carries; the attribute codes every
// cell knows (the attribute record itself is the resource layer's). Map data.
#pragma once

#include <cstdint>

#include "foundation/containers/record_array.h"
#include "foundation/geometry/frame.h"
#include "foundation/geometry/geo_types.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/xml/xml_document.h"
#include "resources/object_attribute.h"

class VxDataReader;
struct VX_BCM_FILE_HEADER;
struct VxStoredEdge;

// The metric header (120 bytes as the block cell stores it).
struct VX_CELL_METRIC_INFO {
  double originLon = 0;        // degrees
  double originLat = 0;        // degrees
  uint32_t scale = 0;          // scale denominator
  uint32_t unitsPerMetre = 0;
  double stdLat = 0;           // degrees
  cFrame frame;                // cell frame in cell units
  uint32_t objects = 0;        // including entry 0
  uint32_t edges = 0;          // including entry 0
  double unitsPerMm = 0;
  uint32_t step = 0;           // 2^shift
  uint32_t roundMask = 0;      // all ones shifted left by shift
  uint32_t shift = 0;
  uint32_t nodes16 = 0;        // block cell: nodes as 16-bit pairs
  int32_t originX = 0;         // frame x1 >> shift
  int32_t originY = 0;         // frame y1 >> shift
  int16_t minHeight = 0;
  int16_t maxHeight = 0;
  uint32_t longestText = 0;    // block cell
  uint32_t maxEdgePoints = 0;
  uint32_t strips = 0;         // block cell
  uint32_t scaleListThreshold = 0;  // block cell
  uint32_t flags = 0;          // bit 0 router strip layout, bit 1 areas carry triangles
  uint32_t maxShownScale = 0;  // block cell
  uint32_t minShownScale = 0;  // block cell
};

// The metric header's stored bytes, field by field in the order above
// (what the block cell stores and the route results keep).
constexpr unsigned kCellMetricInfoSize = 120;
VX_CELL_METRIC_INFO VxReadCellMetric(const unsigned char* p);
void VxWriteCellMetric(const VX_CELL_METRIC_INFO& m, unsigned char* p);

// Object location kinds.
enum VX_OBJECT_LOCATION { VX_LOCATION_NONE = 0, VX_LOCATION_POINT = 1, VX_LOCATION_LINE = 2, VX_LOCATION_AREA = 3 };

// Edge flags handed out with each edge of a path.
enum : uint32_t {
  VX_EDGE_FIRST = 1,       // first edge of a path
  VX_EDGE_INNER = 2,       // the path is an inner ring of a face
  VX_EDGE_REVERSED = 8,    // the edge is used in reverse direction
  VX_EDGE_HEIGHTS = 0x80000000u,  // classic cell: the edge has heights
};

// Attribute codes with a meaning for every cell: the scale limits of an
// object (shown only at scales above 132's value, up to 133's).
enum : uint16_t { VX_ATTR_SCALE_MIN = 132, VX_ATTR_SCALE_MAX = 133 };

class VxDataCell : public VxOwnNewDelete {
 public:
  VxDataCell() : m_generation(NextGeneration()) {}
  virtual ~VxDataCell() = default;

  // The content's generation: a number of the whole process that changes
  // whenever the cell is emptied or (re)loaded, never 0. What is built from
  // a cell's content and kept past a call (an object index, a cached grid)
  // is keyed by it: another content at the same address never shares it.
  uint64_t GetGeneration() const { return m_generation; }

  virtual int Load(int packed, const char* name, uint32_t offset, uint32_t length, VxDataReader* reader,
                   uint32_t key) = 0;
  virtual int LoadMetricInfo(int packed, const char* name, uint32_t offset, uint32_t length,
                             VxDataReader* reader, uint32_t key, VX_CELL_METRIC_INFO* out) = 0;
  virtual void GetCellMetricInfo(VX_CELL_METRIC_INFO** out) = 0;
  virtual int GetCellHead(VX_BCM_FILE_HEADER** out) = 0;
  virtual uint32_t GetUsedMemory() = 0;
  virtual void Reset() = 0;
  virtual VX_OBJECT_LOCATION GetObjMetricInfo(uint32_t obj, uint32_t* paths, tagPOINT* point, cFrame** frame,
                                              int* has3d) = 0;
  // The frames of many objects at once, as GetObjMetricInfo gives them (a
  // point object's: its point), into tables by object number: for each
  // listed object i, frames[i] and boxed[i] (1, or 0 without a frame).
  virtual void GetObjFrames(const uint32_t* objects, uint32_t count, cFrame* frames, uint8_t* boxed);
  virtual int IsObjectValid(uint32_t obj) = 0;
  virtual int StartEdgesEnumeration(uint32_t obj, uint32_t path, cFrame* frame, uint32_t* state) = 0;
  virtual int GetNextEdge(uint32_t obj, uint32_t path, uint32_t* state, uint32_t* edge, uint32_t* flags,
                          cFrame* frame, uint32_t* count, tagPOINT** points) = 0;
  virtual int GetEdgeByIndex(uint32_t edge, cFrame* frame, uint32_t* count, tagPOINT** points,
                             uint32_t* flags) = 0;
  // GetNextEdge with the edge's points as the cell stores them, for a
  // caller that decodes them itself (valid while the cell stays as it is):
  // the same edges, flags and refusals, the edge's frame where the cell
  // keeps one, and whether the path's last edge is known to be reached
  // (VxStoredEdge::last: a further call would find none). Here: the points
  // GetNextEdge decodes, with their frame, the last edge not told.
  virtual int GetNextStoredEdge(uint32_t obj, uint32_t path, uint32_t* state, uint32_t* edge, uint32_t* flags,
                                VxStoredEdge* out);
  // attrs (when given) is emptied and filled with VX_ATTRIBUTE records.
  virtual int GetAttributes(uint32_t obj, uint16_t* code, uint16_t* count, cMemStruct* attrs) = 0;
  virtual const int16_t* GetZCoords(uint32_t edge) = 0;
  virtual uint32_t GetTrianglesNumber(uint32_t obj) = 0;
  virtual int GetTrianglesIndexes(uint32_t obj, uint16_t* out) = 0;
  virtual int InitObjEdgesSizes() = 0;
  virtual int GetObjEdgeSize(uint32_t edge, uint32_t* size) = 0;
  virtual int CrtAttrIndexes(uint16_t code) = 0;
  virtual void RemoveIndexes() = 0;
  virtual uint32_t GetNextObjectAttrInds(uint32_t* pos) = 0;
  virtual void SetEnumFrame(const cFrame* frame) = 0;
  virtual void SetEnumScale(uint32_t scale) = 0;
  // The next object index, 0xFFFFFFFF at the end.
  virtual uint32_t GetNextObject() = 0;
  // Where the cell can tell (1): the scales low..high around the
  // enumeration scale at which every object the walk has passed since the
  // last SetEnumFrame or SetEnumScale would have been shown or hidden
  // alike; it speaks for the whole cell only once a walk has ended. 0 where
  // the cell cannot tell.
  virtual int GetEnumScaleSpan(uint32_t* /*low*/, uint32_t* /*high*/) { return 0; }
  // GetNextObject, passing over objects whose frame (a point object: its
  // point) lies wholly off the enumeration frame where the cell can tell
  // that cheaply; the others come in the same order.
  virtual uint32_t GetNextObjectInFrame() { return GetNextObject(); }
  // The least size (cell units) of a line or area the frame walk of a flat
  // view keeps: GetNextObject and GetNextObjectInFrame pass over one whose
  // frame, as GetObjMetricInfo gives it, is neither wider nor higher, as
  // that walk's own size filter would. Negative: none, as SetEnumFrame
  // leaves it.
  void SetEnumLeastSize(int64_t least) { m_leastSize = least; }

  // Raised by every holder of the cell (the catalog when it hands a cached
  // cell out, a content enumerator while it is bound); no owner empties or
  // deletes a cell whose count is not 0 on its own accord.
  uint32_t m_useCount = 0;
  // Set when the owner had to let the cell go while it was held: the content
  // is gone and the last holder to let go deletes the object.
  bool m_orphaned = false;

 protected:
  // Every Reset (and so every load) starts a new generation.
  void NewGeneration() { m_generation = NextGeneration(); }
  // Whether GetNextObjectInFrame passes over the object by the least size.
  // The sizes of the cell's objects are found once per content: most of
  // them go unseen at a town's scale, each once a frame.
  bool BelowLeastSize(uint32_t obj, uint32_t objects) {
    if (m_leastSize < 0) return false;
    if (m_sizesOf != m_generation) FindSizes(objects);
    return obj < m_sizes.getCount() && reinterpret_cast<const int64_t*>(m_sizes.getAll(nullptr))[obj] <= m_leastSize;
  }
  int64_t m_leastSize = -1;

 private:
  static uint64_t NextGeneration();
  // Per object the larger side of its frame; points and objects without a
  // frame INT64_MAX. Left empty without room.
  void FindSizes(uint32_t objects);
  uint64_t m_generation;
  cMemStruct m_sizes{sizeof(int64_t), 0};
  uint64_t m_sizesOf = 0;  // the generation m_sizes holds
};

// The owner lets a cell go: deleted at once when nobody holds it, else
// emptied and left to its holders, whose every query then finds nothing, so
// none keeps a dangling pointer.
void VxDropDataCell(VxDataCell* cell);
// A holder takes or lets go of a cell; letting go of an orphaned cell for
// the last time deletes it.
void VxHoldDataCell(VxDataCell* cell);
void VxReleaseHeldCell(VxDataCell* cell);
