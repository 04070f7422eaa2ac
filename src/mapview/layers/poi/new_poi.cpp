// The marker of a POI the user is placing: its position, object code, kind
// and text, drawn at its point with a blue ring.
#include <cmath>

#include "device/record/dev_record.h"
#include "mapview/layers/poi/draw_poi.h"
#include "projection/map_projection.h"
#include "resources/resource_catalog.h"

namespace {

// Keeps the state of one POI being placed and draws it over the finished layer. SetNewPoi switches
// the marker on, and the code and text setters are ignored until then. While no code is set, a
// ring with a dashed label stands at the point; with one, the elements of the matching
// presentation are drawn there, bypassing the layer's mask and cache.
constexpr uint16_t kDefaultKind = 95;
constexpr uint32_t kRingColour = 0x0000FF;
constexpr int kRingWidth = 4;
constexpr int kEmptyRingRadius = 16;
constexpr uint32_t kNoColour = 0xFFFFFFFFu;

// Each topic answers to two kinds. Any other kind, the default 95 included, gives null, and
// DrawNewPOI then draws nothing for a marker that has a code.
const vxchar* TopicOfKind(uint16_t kind) {
  switch (kind) {
    case 66:
    case 74: return u"GeneralPOI";
    case 70:
    case 75: return u"TrafficSign";
    case 72:
    case 76: return u"Radars";
    default: return nullptr;
  }
}

// The marker text's defaults: Tahoma 10, black on no background, 55 pixels
// above the point, margin 20.
void DefTextDrawParams(VX_TEXT_DRAW_PARAMS* t, bool night) {
  *t = VX_TEXT_DRAW_PARAMS();
  t->fontName = u"Tahoma";
  t->size = 10;
  t->textColour = 0;
  t->haloColour = kNoColour;
  t->colorBkg = t->colorBkgNight = kNoColour;
  t->offsetX = 0;
  t->offsetY = -55;
  t->margin = 20;
  if (night) {
    t->colorBkg = t->colorBkgNight;
    t->colorFor = t->colorForNight;
    t->textColour = 0;
  }
}

// A ring of the given width, as a closed polyline of 32 sides.
void DrawRing(VxDevRecord* device, const tagPOINT& c, int radius, uint32_t colour, int width) {
  constexpr int kSides = 32;
  tagPOINT pts[kSides + 1];
  // Runs to 32 inclusive, and i % kSides brings the last point back to angle 0, so it equals the
  // first exactly and closes the ring. With radius 16, point 8 lies at a quarter turn, 16 pixels
  // below the centre.
  for (int i = 0; i <= kSides; ++i) {
    const double a = 2 * 3.14159265358979323846 * (i % kSides) / kSides;
    pts[i] = tagPOINT{int32_t(std::lround(c.x + radius * std::cos(a))), int32_t(std::lround(c.y + radius * std::sin(a)))};
  }
  VX_LINE_DRAW_PARAMS line;
  line.count = kSides + 1;
  line.points = pts;
  line.colour = colour;
  line.width = width;
  device->DrawSimpleLine(&line);
}

}  // namespace

void VxDrawPoi::SetNewPoi(double longitude, double latitude) {
  m_newPoi = DBL_POINT{longitude, latitude};
  // Only the call that switches the marker on clears code, kind and text. Further calls move the
  // point and keep them.
  if (!m_newPoiActive) {
    m_newPoiCode = VX_NEW_POI_NO_CODE;
    m_newPoiKind = kDefaultKind;
    m_newPoiText.reset();
  }
  m_newPoiActive = 1;
}

void VxDrawPoi::SetNewPoiCode(uint16_t code, uint16_t kind) {
  if (!m_newPoiActive) return;
  m_newPoiCode = code;
  m_newPoiKind = kind;
}

void VxDrawPoi::SetNewPoiText(const vxchar* text) {
  if (!m_newPoiActive) return;
  m_newPoiText.reset();
  // A null or empty text leaves the array with no entries, which DrawNewPOI reads as no text to
  // draw.
  if (text && text[0]) m_newPoiText.addAsWString(0, nullptr, text, 0);
}

bool VxDrawPoi::GetNewPoiCode(uint16_t& code, uint16_t& kind) const {
  // Without an active marker, code and kind keep whatever the caller had in them.
  if (!m_newPoiActive) return false;
  code = m_newPoiCode;
  kind = m_newPoiKind;
  return true;
}

// The old code, kind and text stay stored but out of reach, until the next SetNewPoi clears them.
void VxDrawPoi::ResetNewPoi() { m_newPoiActive = 0; }

void VxDrawPoi::DrawNewPOI(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection) {
  if (!m_newPoiActive) return;
  tagPOINT at{0, 0};
  // Latitude goes first here, whereas m_newPoi holds longitude in x and latitude in y.
  if (!projection->GeoToScreen3D(m_newPoi.y, m_newPoi.x, &at)) return;
  // The comparisons are strict, so a point exactly on the window's edge is not drawn.
  if (!(settings->windowLeft < at.x && at.x < settings->windowRight && settings->windowTop < at.y &&
        at.y < settings->windowBottom))
    return;
  // Cannot be left to DrawItems, which does not run when the cache served the frame or no items
  // were collected.
  InitColours();  // a symbol's night background
  const bool night = settings->paletteType == VX_PALETTE_NIGHT;
  const vxchar* text = m_newPoiText.getCount() ? reinterpret_cast<const vxchar*>(m_newPoiText.getAll(nullptr)) : nullptr;
  // Without a code there is no presentation to look up, so a text already set is not shown either.
  if (m_newPoiCode == VX_NEW_POI_NO_CODE) {
    DrawRing(device, at, kEmptyRingRadius, kRingColour, kRingWidth);
    VX_TEXT_DRAW_PARAMS t;
    DefTextDrawParams(&t, night);
    device->FillTextParam(&at, nullptr, &t, u"----", nullptr);
    device->DrawText(&t, u"----");
    return;
  }
  const vxchar* topic = TopicOfKind(m_newPoiKind);
  VxPresentation* pres = nullptr;
  if (!topic || !m_resources || !m_resources->GetPresentation(topic, u"", &pres) || !pres) return;
  const int obj = pres->GetObjPresInd(0, m_newPoiCode);
  if (obj < 0) return;
  int elem = pres->GetPresIndByObjInd(obj, settings->currentScale, 0, nullptr, nullptr, nullptr);
  if (elem < 0) return;
  // Stays 0 by 0 until a picture element is drawn; texts after it are placed by its size.
  tagSIZE picture{0, 0};
  void* record = nullptr;
  pres->FormParams(pres->GetXml().getChildTagInd(obj), elem, &record);
  for (bool more = true; more; more = pres->GetNextDrawElem(obj, elem, &record, &elem)) {
    const int32_t kind = record ? *static_cast<const int32_t*>(record) : 0;
    if (kind == VX_DRAW_PICTURE) {
      VX_PICTURE_DRAW_PARAMS p = *static_cast<const VX_PICTURE_DRAW_PARAMS*>(record);
      device->FillPoiPictureParam(&at, &p);
      device->DrawPoiPicture(&p);
      picture = tagSIZE{p.width, p.height};
      // The ring goes round the picture's bounds, which need not be centred on the point. Half of
      // width plus height is never less than half the diagonal: a 32 by 32 picture gets radius 32,
      // and its corners lie about 23 from the centre.
      const tagPOINT centre{(p.bounds.left + p.bounds.right) / 2, (p.bounds.top + p.bounds.bottom) / 2};
      DrawRing(device, centre, (p.width + p.height) / 2, kRingColour, kRingWidth);
    } else if (kind == VX_DRAW_TEXT && text) {
      VX_TEXT_DRAW_PARAMS t = *static_cast<const VX_TEXT_DRAW_PARAMS*>(record);
      t.textColour = t.colorFor;
      t.haloColour = t.colorBkg;
      device->FillTextParam(&at, nullptr, &t, text, &picture);
      device->DrawText(&t, text);
    } else if (kind == VX_DRAW_MARKER) {
      VX_MARKER_DRAW_PARAMS m = *static_cast<const VX_MARKER_DRAW_PARAMS*>(record);
      // Shares the layer's marker colouring, so by night the halo is m_colour2.
      Colour(&m, night);
      device->FillSymbolParam(&at, &m);
      device->DrawSymbol(&m);
    }
  }
}
