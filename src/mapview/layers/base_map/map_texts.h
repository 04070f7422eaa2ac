// The map layer's texts: VxTextsDraw places the names of point and line
// objects while the map is walked (measured, kept inside the view, apart
// from what the label mask holds, suppressed names left out), keeps them
// from frame to frame on their geographic anchors while the camera moves
// little, and paints them once after the walk; and the sort orders of the
// POI layer's draw items. Map view layer; engine thread only.
#pragma once

#include <cstdint>
#include <unordered_set>

#include "device/record/draw_params.h"
#include "device/scene3d/house_records.h"
#include "foundation/geometry/direction_tool.h"
#include "foundation/geometry/frame.h"
#include "foundation/geometry/geo_point.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/vx_types.h"

class VxDrawMap;
class cMaskMap;
struct VX_ATTRIBUTE;

// Text attributes of map objects.
enum : uint16_t {
  VX_TEXT_ATTR_ANGLE = 117,       // tenths of a degree
  VX_TEXT_ATTR_SCALE_MIN = 132,   // hidden at this effective scale and below
  VX_TEXT_ATTR_SCALE_MAX = 133,   // hidden above it
  VX_TEXT_ATTR_OFFSET = 1659,     // vertical offset in road pixel units
  VX_TEXT_ATTR_SIZE = 1661,       // points
  VX_TEXT_ATTR_HORIZONTAL = 1666,  // 1 left, 2 right, else centre
  VX_TEXT_ATTR_VERTICAL = 1667,    // 3 bottom, 4 baseline
  VX_TEXT_ATTR_TEXT = 1668,
  VX_TEXT_ATTR_FONT = 1670,
  VX_TEXT_ATTR_STYLE = 1671,  // shield style bits 0, 1, 3: bold, italic, underline
  VX_TEXT_ATTR_COLOUR = 16560,
};

// The identity of a map object within a frame: its map, cell and index
// packed so that distinct objects never share one (at most 256 maps and
// 2^24 cells a map).
uint64_t VxMapTextKey(uint32_t map, uint32_t cell, uint32_t object);

// A shield's label box joined with its plate, the shape drawn under it.
cFrame PlateFrame(const tagRECT& label, const VX_RECTANGLE_DRAW_PARAMS& plate);

// The point a turned text turns about when it is drawn, the device's text
// anchor (its screen anchor moved off the line): a line text's box is
// tested and marked in the mask turned about it, so that what the mask
// holds is where the text stands. (Turned about a point on the line, the
// box of a steep street's name swung a text's height or more away from
// its ink, and names were drawn over one another.)
tagPOINT TurnPoint(const VX_TEXT_DRAW_PARAMS& t);

// The cells of the mask a box turned by dir about origin touches: marked,
// or tested (hit set when one is taken).
void VxTurnedBoxCells(cMaskMap* mask, const tagRECT& box, const tagPOINT& origin, const cDirectTool& dir, bool mark,
                      bool* hit);
// Tests those cells and, when none is taken, marks them: whether it did.
bool VxTakeTurnedBox(cMaskMap* mask, const tagRECT& box, const tagPOINT& origin, const cDirectTool& dir);

// One placed text.
struct VX_MAP_TEXT_RECORD {
  int32_t kind = 5;
  tagPOINT geo{0, 0};  // geo units of the screen anchor
  VX_TEXT_DRAW_PARAMS params;
  uint32_t textAt = 0, fontAt = 0;  // in the string pool
  VX_RECTANGLE_DRAW_PARAMS shapes[2];  // kind 7 when present, 0 when absent
  tagPOINT shapeGeo[2] = {};
  uint64_t key = 0;
  cDirectTool direction;  // zero angle for point texts and shields
};

class VxTextsDraw : public VxOwnNewDelete {
 public:
  // The owning layer turns the colours into night ones; null keeps them.
  explicit VxTextsDraw(VxDrawMap* layer);

  void Reset();
  // A frame begins: the old texts stay, re-projected, while the palette and
  // scale are the same and the camera moved little since the last reset.
  void Start(VX_VIEW_OBJ_SET& set);
  void Adjust(VX_VIEW_OBJ_SET& set);
  void AddDrawText(VX_VIEW_OBJ_SET& set, VX_TEXT_DRAW_PARAMS* params, const vxchar* text, unsigned long long key,
                   cDirectTool* direction, VX_RECTANGLE_DRAW_PARAMS* first, VX_RECTANGLE_DRAW_PARAMS* second);
  // Every text once a frame; no text is added after it.
  void Draw(VX_VIEW_OBJ_SET& set);

  // The walk's text objects (code 1654) at detail levels 2 and 3.
  void DrawPointText(VX_VIEW_OBJ_SET& set);
  void DrawLineText(VX_VIEW_OBJ_SET& set);
  // anchor: screen point; direction null and length 0 for point texts.
  void DrawTextOnPoint(VX_VIEW_OBJ_SET& set, tagPOINT* anchor, cDirectTool* direction, unsigned length);
  // The line text of a polyline of screen points, halfway along it.
  void PlaceLineText(VX_VIEW_OBJ_SET& set, const tagPOINT* pts, unsigned n, const VX_ATTRIBUTE* attrs,
                     unsigned count, uint64_t key);
  // The same for an object of the given attributes and identity.
  void PlaceText(VX_VIEW_OBJ_SET& set, tagPOINT* anchor, cDirectTool* direction, unsigned length,
                 const VX_ATTRIBUTE* attrs, unsigned count, uint64_t key);

  // Name prefixes whose texts are left out (compared with letter case).
  void SetSuppressedNames(const vxchar* first, const vxchar* second) {
    m_suppressed[0] = first;
    m_suppressed[1] = second;
  }
  // Texts kept from the last frame must have their anchors strictly inside
  // it (geo units); without it the settings' drawn map frame is taken.
  void SetDrawnMapFrame(const cFrame64& frame) {
    m_drawnFrame = frame;
    m_hasDrawnFrame = true;
  }

  const vx_vector<VX_MAP_TEXT_RECORD>& Records() const { return m_records; }
  const vxchar* Text(const VX_MAP_TEXT_RECORD& r) const { return m_pool.data() + r.textAt; }
  bool IsDrawn() const { return m_drawn; }

 private:
  // Whether a text may stand at the screen point: outside what the mask
  // holds and short of the far horizon.
  bool anchorFree(const VX_VIEW_OBJ_SET& set, const tagPOINT& anchor) const;
  void placeAt(VX_VIEW_OBJ_SET& set, tagPOINT* anchor, cDirectTool* direction, unsigned length,
               const VX_ATTRIBUTE* attrs, unsigned count, uint64_t key);
  bool readAttributes(const VX_VIEW_OBJ_SET& set, const VX_ATTRIBUTE* attrs, unsigned count,
                      VX_TEXT_DRAW_PARAMS* t, const vxchar** text) const;
  bool suppressed(const vxchar* text) const;
  bool placeShield(VX_VIEW_OBJ_SET& set, tagPOINT* anchor, VX_TEXT_DRAW_PARAMS* t, const vxchar* text,
                   vx_vector<vxchar>* label, VX_RECTANGLE_DRAW_PARAMS* shape) const;
  bool placePoint(VX_VIEW_OBJ_SET& set, tagPOINT* anchor, VX_TEXT_DRAW_PARAMS* t, const vxchar* text) const;
  bool placeLine(VX_VIEW_OBJ_SET& set, tagPOINT* anchor, cDirectTool* direction, unsigned length,
                 VX_TEXT_DRAW_PARAMS* t, const vxchar* text) const;
  uint32_t night(int triple, uint32_t colour) const;
  uint32_t copyText(const vxchar* text);
  void drawShape(VxDevRecord* dev, VX_RECTANGLE_DRAW_PARAMS shape) const;

  VxDrawMap* m_layer;
  vx_vector<VX_MAP_TEXT_RECORD> m_records;
  vx_vector<vxchar> m_pool;
  std::unordered_set<uint64_t, std::hash<uint64_t>, std::equal_to<uint64_t>, vx_allocator<uint64_t>> m_keys;
  int m_palette = 0;
  bool m_drawn = false;
  unsigned m_scale = 0xFFFFFFFFu;
  GEO_POINT m_centre;
  double m_rotation, m_pitch;
  const vxchar* m_suppressed[2] = {nullptr, nullptr};
  cFrame64 m_drawnFrame;
  bool m_hasDrawnFrame = false;
};

// One object the POI layer keeps for drawing.
struct VX_POI_DRAW_ITEM {
  uint64_t objectId = 0;
  uint32_t kindBonus = 0;  // 20 for kinds 70, 74, 75, 76; 10 for 72
  tagPOINT geo{0, 0}, screen{0, 0};
  uint32_t presentationIndex = 0;
  int32_t elementIndex = -1;
  uint32_t typeCode = 0;
  const void* presentation = nullptr;
  const void* dictionary = nullptr;
  double depth = 0;  // pixels above the screen bottom
  uint32_t maxScale = 0;  // the largest SclMax of the object's variants
};

// Record-array sort callbacks over VX_POI_DRAW_ITEM: descending by largest
// scale, kind bonus, then object id; ascending by depth. CmpCodes orders any
// records that start with a 16-bit code, descending.
int CmpPoiDrawPrior(const void* a, const void* b);
int CmpPoiDrawZ(const void* a, const void* b);
int CmpCodes(const void* a, const void* b);
