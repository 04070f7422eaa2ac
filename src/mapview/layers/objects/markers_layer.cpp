/*
 * Draws the markers of a markers store, with the label beside the box or, in the tilted view, at
 * the top of a pole. Draw projects each marker, drops it when its box misses the clip rectangle,
 * then paints pole, box and label in that order, so the box covers the pole's lower end. The
 * helpers ask the device whether to take the OpenGL or the viewport path and share the half box
 * size that Draw works out once per call.
 */
#include "mapview/layers/objects/markers_layer.h"

#include "device/record/dev_record.h"
#include "graphics/text/text_draw.h"
#include "graphics/text/text_font.h"
#include "mapview/stores/markers_store.h"
#include "platform/text_translator.h"
#include "projection/map_projection.h"

namespace {

struct Anchor {
  int x, y;
};

// Strict comparisons: a box that merely touches an edge of the clip rectangle counts as outside.
bool overlaps(const tagRECT& box, const cFrame& clip) {
  return box.left < clip.x2 && box.right > clip.x1 && box.top < clip.y2 && box.bottom > clip.y1;
}

void drawPole(VxDevRecord* device, int x1, int y1, int x2, int y2) {
  if (device->IsOpenGL()) return device->DrawLineOpenGL(x1, y1, x2, y2, 2, VxDrawMarkers::kColour);
  const tagPOINT points[2] = {{x1, y1}, {x2, y2}};
  VX_LINE_DRAW_PARAMS line;
  line.count = 2;
  line.points = points;
  line.colour = VxDrawMarkers::kColour;
  device->DrawSimpleLine(&line);
}

void drawBox(VxDevRecord* device, const tagRECT& box, int h) {
  if (device->IsOpenGL()) {
    // With h = 8 the radius is 12 and q is 3: the white rectangle, 3 pixels smaller on each side,
    // goes over the coloured one and leaves a 3 pixel frame. Swapping the two calls would hide the
    // white.
    const int radius = h + 4, q = radius / 4;
    device->DrawRectangleOpenGL(box, VxDrawMarkers::kColour, VxDrawMarkers::kColour, 1, radius);
    const tagRECT inner{box.left + q, box.top + q, box.right - q, box.bottom - q};
    device->DrawRectangleOpenGL(inner, VxDrawMarkers::kFill, VxDrawMarkers::kFill, 1, radius - q);
    return;
  }
  const cFrame frame(box.left, box.top, box.right, box.bottom);
  device->DrawRoundRect(frame, 0, h, VxDrawMarkers::kFill, 255);
  device->DrawHollowRoundRect(frame, 1, h, VxDrawMarkers::kColour, 255);
  // A second outline one pixel further in thickens the frame.
  const cFrame inset(box.left + 1, box.top + 1, box.right - 1, box.bottom - 1);
  device->DrawHollowRoundRect(inset, 1, h, VxDrawMarkers::kColour, 255);
}

void drawLabel(VxDevRecord* device, const VX_VIEW_SETTINGS* settings, const vxchar* label, Anchor at, int h) {
  vxchar text[128];
  VxTranslateText(text, 128, label);
  VX_TEXT_DRAW_PARAMS t;
  t.fontName = u"Tahoma";
  t.size = static_cast<int32_t>(settings->markerScale * 40.0);
  t.align = VX_TA_BOTTOM;
  t.textColour = VxDrawMarkers::kColour;
  t.haloColour = VxDrawMarkers::kFill;
  t.halo = 1;
  if (device->IsOpenGL()) {
    // The same q as the frame in drawBox, so the text shifts with the frame's thickness.
    const int q = (h + 4) / 4;
    t.x = at.x - q;
    t.y = at.y + q;
    device->DrawTextOpenGL(&t, nullptr, 1.0, text);
    return;
  }
  VIEWPORT* vp = device->GetViewport();
  device->SetCurrFont(t.fontName, t.size, 0.0, 0, 0, 0, 1);
  SetTextAlign(vp, t.align);
  AAStringOut(vp, at.x, at.y, text, -1, t.textColour, t.haloColour, 0, 0, 0, 1);
}

}  // namespace

int VxDrawMarkers::BoxHalf(const VxDevRecord* device) { return static_cast<int>(device->MMetersToScreenPics(kBoxMm)); }

int VxDrawMarkers::PoleHeight(const VxDevRecord* device, const VX_VIEW_SETTINGS* settings,
                              const VxProjection* projection) {
  if (!settings->tilted) return 0;
  double tilt = 0;
  projection->GetProjCamera(nullptr, nullptr, nullptr, &tilt);
  // The pole grows with the tilt: 90 gives the full kPoleMm, 45 half of it, and the fraction of a
  // pixel is cut off.
  return static_cast<int>(device->MMetersToScreenPics(kPoleMm) * tilt / 90.0);
}

void VxDrawMarkers::Draw(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection, cMaskMap*) {
  if (!device || !settings || !projection || !m_store || !device->GetViewport()) return;
  const int h = BoxHalf(device), pole = PoleHeight(device, settings, projection);
  // The tilted view's markers are screen points, so they are kept to the
  // widened view rectangle; the flat view's to the plane's clip rectangle.
  const cFrame& clip = settings->tilted ? settings->widenedRect : settings->planeFrame;
  VIEWPORT* vp = device->GetViewport();
  for (int i = 0; i < m_store->GetSizeMarkers(); ++i) {
    const VXMarker* m = m_store->GetMarkerByNdx(unsigned(i));
    tagPOINT p{0, 0};
    if (!m || !(settings->tilted ? projection->GeoToScreen3D(m->point, &p) : projection->GeoToPlane(m->point, &p)))
      continue;
    const int x = p.x, y = p.y;
    const tagRECT box{x - h, y - h, x + h, y + h};
    // Only the box is tested, so a marker whose box is outside loses its pole and label too.
    if (!overlaps(box, clip)) continue;
    const vxchar* label = !m->name.empty() ? m->name.c_str() : !m->text.empty() ? m->text.c_str() : nullptr;
    // Saved after the last continue, so a skipped marker can't leave the viewport's setting
    // changed.
    const bool aa = GetAA(vp);
    SetAA(vp, true);
    // For x = 100, y = 200, h = 8 the label stands at 110, 200; with a pole of 40 the line runs
    // from 104, 196 to 120, 160 and the label moves to that end.
    Anchor at{x + h + 2, y};
    if (label && pole) {
      drawPole(device, x + h / 2, y - h / 2, x + pole / 2, y - pole);
      at = Anchor{x + pole / 2, y - pole};
    }
    drawBox(device, box, h);
    if (label) drawLabel(device, settings, label, at, h);
    SetAA(vp, aa);
  }
}
