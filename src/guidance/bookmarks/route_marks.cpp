// The marks of a stored route's points on the map: a bullet in a ring with
// the label ("S", "F" or the via number) in the controller's route colours.
#include <cstdio>

#include "device/record/dev_record.h"
#include "device/scene3d/view_settings.h"
#include "guidance/bookmarks/routes.h"
#include "guidance/bookmarks/stored_lines.h"
#include "platform/command_interface.h"
#include "platform/route_pres_colors.h"
#include "projection/map_projection.h"

namespace {

constexpr uint32_t kCentred = 30;
const vxchar kMarkFont[] = u"Tahoma";

int Mm(VxDevRecord* device, double mm) { return int(device->MMetersToScreenPics(mm)); }

void DrawMarkText(VxDevRecord* device, int x, int y, int size, uint32_t colour, const vxchar* text) {
  VX_TEXT_DRAW_PARAMS t;
  t.x = x;
  t.y = y;
  t.fontName = kMarkFont;
  t.size = size;
  t.textColour = colour;
  t.align = kCentred;
  device->DrawText(&t, text);
}

// The screen point of a route point worth a mark: below the horizon of a
// tilted view, strictly inside the view's rectangle and its view field.
bool MarkPoint(const VX_VIEW_SETTINGS* s, const VxProjection* projection, const jBookmark* b, tagPOINT& out) {
  const double lat = b->getCoords()[0] * kVxRadToDeg, lon = b->getCoords()[1] * kVxRadToDeg;
  if (!projection->GeoToScreen3D(lat, lon, &out)) return false;
  const VxProjection::VxLean* lean = projection->GetLean();
  if (lean->m_tilted && lean->GetScreenHorizont() > out.y) return false;
  if (!(s->windowLeft < out.x && out.x < s->windowRight && s->windowTop < out.y && out.y < s->windowBottom))
    return false;
  // The view field lies on the rotated plane: it is asked about the
  // point's plane position, not its screen one.
  tagPOINT plane;
  return projection->GeoToPlane(lat, lon, &plane) && lean->GetStateInViewField(&plane) == 0;
}

}  // namespace

void jRoute::DrawRoute(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection) const {
  if (!device || !settings || !projection || !m_points) return;
  unsigned i = 0;
  for (const jBookmark* b = m_points; b; b = b->nextBookmark(), ++i) {
    tagPOINT p;
    if (!MarkPoint(settings, projection, b, p)) continue;
    if (i == 0 && m_hasStart) {
      DrawStart(device, settings, &p);
    } else if (!b->next && m_hasFinish) {
      DrawFinish(device, settings, &p);
    } else {
      DrawPoint(device, settings, &p, m_hasStart ? i : i + 1);
    }
  }
}

void jRoute::DrawStart(VxDevRecord* device, VX_VIEW_SETTINGS* settings, const tagPOINT* point) {
  DrawInfoPoint(device, settings, point, u"S");
}

void jRoute::DrawFinish(VxDevRecord* device, VX_VIEW_SETTINGS* settings, const tagPOINT* point) {
  DrawInfoPoint(device, settings, point, u"F");
}

void jRoute::DrawPoint(VxDevRecord* device, VX_VIEW_SETTINGS* settings, const tagPOINT* point, unsigned number) {
  char text[16];
  vxchar label[16];
  const int n = std::snprintf(text, sizeof text, "%u", number);
  for (int k = 0; k <= n; ++k) label[k] = vxchar(text[k]);
  DrawInfoPoint(device, settings, point, label);
}

void jRoute::DrawInfoPoint(VxDevRecord* device, VX_VIEW_SETTINGS* settings, const tagPOINT* point,
                           const vxchar* text) {
  const cRoutePresColors* colours = GetCommandProcessor()->GetRoutePresColors();
  if (!colours || !device || !settings || !point) return;
  // The view's route size, mark and font factors.
  const double R = settings->effSizeCoeffs[VX_SIZE_ROUTE], M = settings->markerScale, T = settings->fontCoeff;
  const int x = int(point->x), y = int(point->y);
  DrawMarkText(device, x + Mm(device, R * 0.5 * M), y + Mm(device, R * 9 * M), int(T * 70 * R), colours->At(2),
               u"\u2022");
  DrawMarkText(device, x + Mm(device, R * 0.5 * M), y + Mm(device, R * 15 * M), int(T * 110 * R), colours->At(3),
               u"\u25E6");
  const int s = int(T * 16 * R);
  VX_TEXT_DRAW_PARAMS label;
  label.x = x;
  label.y = y + Mm(device, s * 0.3 * R * M);
  label.fontName = kMarkFont;
  label.size = s;
  label.textColour = colours->At(6);
  label.haloColour = colours->At(2);
  label.align = kCentred;
  label.bold = 1;
  device->DrawText(&label, text);
}
