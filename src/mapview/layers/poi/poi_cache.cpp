// The POI layer's cache: the pictures and texts of the last drawn frame,
// kept on their objects' geo points and drawn again while the camera stays
// within 70 pixels, 5 degrees of turn and 5 of tilt, at the same scale.
#include <cmath>

#include "device/record/dev_record.h"
#include "foundation/geometry/geo_point.h"
#include "mapview/layers/poi/draw_poi.h"
#include "projection/map_projection.h"

namespace {

constexpr double kMaxTurn = 5.0;    // degrees of rotation or tilt
constexpr double kMaxMove = 70.0;   // pixels
constexpr double kTextFactor = 0.2, kPictureFactor = 0.1;

bool SameRect(const tagRECT& a, const cFrame& b) {
  return a.left == b.x1 && a.top == b.y1 && a.right == b.x2 && a.bottom == b.y2;
}

template <class Record>
Record* At(const cMemStruct& list, unsigned i) {
  return reinterpret_cast<Record*>(list.getByIndex(i, nullptr));
}

// The screen point of a geo point kept in a record's point field, when its
// vertical size factor exceeds the limit.
bool Project(VxProjection* projection, int32_t x, int32_t y, double limit, tagPOINT* screen) {
  const tagPOINT geo{x, y};
  DBL_SIZE factors{0, 0};
  return projection->GeoToScreen3D(&geo, screen, nullptr, &factors) && factors.cy > limit;
}

}  // namespace

VxDrawPoi::VxPoiCacheDraw::VxPoiCacheDraw()
    : m_pictures(sizeof(VX_PICTURE_DRAW_PARAMS), 512), m_texts(sizeof(Text), 512), m_pool(sizeof(vxchar), 512) {}

void VxDrawPoi::VxPoiCacheDraw::Reset() {
  m_pictures.reset();
  m_texts.reset();
  m_pool.reset();
  m_scale = 0xFFFFFFFFu;
  m_centre = GEO_POINT{DBL_MAX, DBL_MAX};
  m_rotation = m_tilt = DBL_MAX;
}

void VxDrawPoi::VxPoiCacheDraw::ChangePallete(VX_PALETTE_TYPE type) {
  if (type == m_palette) return;
  m_palette = type;
  Reset();
}

bool VxDrawPoi::VxPoiCacheDraw::DrawCahe(VxDevRecord* device, VxProjection* projection, bool* resetStoredInfo,
                                          cFrame* screenRect) {
  *resetStoredInfo = true;
  unsigned scale = 0;
  GEO_POINT centre{0, 0};
  double rotation = 0, tilt = 0;
  projection->GetProjCamera(&scale, &centre, &rotation, &tilt);
  if (scale == m_scale && std::fabs(rotation - m_rotation) <= kMaxTurn && std::fabs(tilt - m_tilt) <= kMaxTurn &&
      SameRect(m_rect, *screenRect)) {
    if (projection->MetersToScreen(cGeoPoint(m_centre).GetDist(&centre)) <= kMaxMove) {
      Draw(device, projection);
      return true;
    }
    // A pan in the flat view keeps the clutter marks of the POI.
    if (!projection->GetLean()->m_tilted) *resetStoredInfo = false;
  }
  m_rect = tagRECT{screenRect->x1, screenRect->y1, screenRect->x2, screenRect->y2};
  m_pictures.reset();
  m_texts.reset();
  m_pool.reset();
  m_scale = scale;
  m_centre = centre;
  m_rotation = rotation;
  m_tilt = tilt;
  return false;
}

bool VxDrawPoi::VxPoiCacheDraw::AddDrawPicture(VxProjection*, VX_PICTURE_DRAW_PARAMS* params) {
  return m_pictures.addOne(nullptr, params) != nullptr;
}

bool VxDrawPoi::VxPoiCacheDraw::AddDrawText(VxProjection*, VX_TEXT_DRAW_PARAMS* params, const vxchar* text) {
  Text t{*params, 0};
  if (!m_pool.addAsWString(0, &t.at, text ? text : u"", 0)) return false;
  return m_texts.addOne(nullptr, &t) != nullptr;
}

void VxDrawPoi::VxPoiCacheDraw::Draw(VxDevRecord* device, VxProjection* projection) {
  const vxchar* pool = reinterpret_cast<const vxchar*>(m_pool.getAll(nullptr));
  for (unsigned i = 0; i < m_texts.getCount(); ++i) {
    const Text* t = At<Text>(m_texts, i);
    tagPOINT screen{0, 0};
    if (!Project(projection, t->params.x, t->params.y, kTextFactor, &screen)) continue;
    VX_TEXT_DRAW_PARAMS drawn = t->params;
    drawn.x = screen.x, drawn.y = screen.y;
    device->DrawText(&drawn, pool + t->at);
  }
  for (unsigned i = 0; i < m_pictures.getCount(); ++i) {
    const VX_PICTURE_DRAW_PARAMS* p = At<VX_PICTURE_DRAW_PARAMS>(m_pictures, i);
    tagPOINT screen{0, 0};
    if (!Project(projection, p->x, p->y, kPictureFactor, &screen)) continue;
    VX_PICTURE_DRAW_PARAMS drawn = *p;
    drawn.x = screen.x, drawn.y = screen.y;
    device->DrawPoiPicture(&drawn);
  }
}
