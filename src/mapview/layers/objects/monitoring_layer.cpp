/*
 * Draws the paging client's monitored objects as status icons with a name and time label, and a
 * finish icon on request. Draw refreshes scale, colours, dictionary and presentation, then passes
 * each object that is to be shown through visible to DrawMonObj. DrawMonObj and DrawFinish walk
 * the draw elements of one presentation object and use m_pres and m_scale as Draw left them, so
 * both draw nothing until a frame has loaded the presentation.
 */
#include "mapview/layers/objects/monitoring_layer.h"

#include <cmath>

#include "device/record/dev_record.h"
#include "mapview/layers/objects/panel_colours.h"
#include "foundation/text/wide_printf.h"
#include "foundation/time/double_time.h"
#include "mapview/workspace/neighbour_services.h"
#include "platform/command_interface.h"
#include "projection/map_projection.h"
#include "resources/object_dictionary.h"
#include "resources/presentation.h"
#include "resources/resource_catalog.h"

namespace {

const vxchar kTopic[] = u"MonObj";
const uint16_t kFinishCode = 3;
// A full circle is 2^32 map units, so pi/2 radians become 1073741824.
const double kUnitsPerRadian = 4294967296.0 / (2 * M_PI);

bool strictlyInside(const tagPOINT& p, const cFrame& f) { return p.x > f.x1 && p.x < f.x2 && p.y > f.y1 && p.y < f.y2; }

}  // namespace

void VxDrawMon::fetchColours() { VxFetchLayerColours(m_resources, &m_colour1, &m_colour2); }

// Reads m_scale, so Draw sets that first. A failed lookup leaves a null pointer, which the later
// null tests depend on.
bool VxDrawMon::PrepareDraw() {
  if (!m_resources || !m_resources->GetDictionary(kTopic, &m_dict)) m_dict = nullptr;
  if (!m_resources || !m_resources->GetPresentation(kTopic, u"", &m_pres)) m_pres = nullptr;
  return m_dict && m_pres && m_pres->SetScaleLevel(static_cast<unsigned>(m_scale));
}

bool VxDrawMon::visible(const VX_VIEW_SETTINGS* settings, VxProjection* projection, const tagPOINT& geo,
                        tagPOINT* point) const {
  // The cheap test in map units comes first and spares the projection for objects outside the
  // drawn map.
  if (!strictlyInside(geo, settings->drawnMapFrame) || !projection->GeoToPlane(&geo, point)) return false;
  if (!settings->tilted) return true;
  const VxProjection::VxLean* lean = projection->GetLean();
  // Drops points too far up the tilted plane: with y2 = 600 and a limit of 400, a point at y = 150
  // is 450 above the bottom edge and goes. The subtraction is done in 64 bits so it can't
  // overflow.
  if (int64_t(settings->planeFrame.y2) - point->y > settings->poiHorizon.limit) return false;
  if (lean->GetStateInViewField(point) != 0) return false;
  // Copied because point is also the output of PlaneToScreen.
  const tagPOINT plane = *point;
  return lean->PlaneToScreen(&plane, point) != 0;
}

void VxDrawMon::Draw(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection, cMaskMap*) {
  if (!device || !settings || !projection || !device->GetViewport()) return;
  m_scale = settings->currentScale;
  // On the first frame m_pres is still null and this test is passed over; PrepareDraw then sets
  // the scale.
  if (m_pres && !m_pres->SetScaleLevel(settings->currentScale)) return;
  fetchColours();
  // The draw mark is read once the dictionary is there, so the first frame
  // keeps to it too.
  if (!PrepareDraw() || !(m_dict->GetFlagsUnion() & VX_MARK_DRAW)) return;
  VXPagingClient* pager = GetPager();
  if (!pager) return;
  for (auto& entry : pager->GetMonObjects()) {
    const CMonitoringObject& o = *entry.second;
    // Latitude and longitude both exactly zero count as no position; a single zero is accepted.
    if (!o.showOnMap || !o.IsInMayList() || (o.latitude == 0 && o.longitude == 0)) continue;
    const tagPOINT geo{static_cast<vxlong>(std::trunc(o.longitude * kUnitsPerRadian)),
                       static_cast<vxlong>(std::trunc(o.latitude * kUnitsPerRadian))};
    tagPOINT point{0, 0};
    if (!visible(settings, projection, geo, &point)) continue;
    const VXString time = DoubleTimeToString(o.reportTime, true);
    vx_wstring label = o.name;
    label += u",";
    label += time;
    DrawMonObj(device, settings, static_cast<uint16_t>(o.GetObjStatus()), point, label.c_str());
  }
}

// Falls back to the scale's default object when the code has none. The result can still be
// negative, so callers test it.
int VxDrawMon::objectOf(uint16_t code) const {
  const unsigned scale = static_cast<unsigned>(m_scale);
  const int obj = m_pres->GetObjPresInd(scale, code);
  return obj >= 0 ? obj : m_pres->GetDefObjPresInd(scale);
}

void VxDrawMon::DrawMonObj(VxDevRecord* device, VX_VIEW_SETTINGS* settings, uint16_t status, const tagPOINT& point,
                           const vxchar* label) {
  if (!device || !settings || !m_pres) return;
  const int obj = objectOf(status);
  int elem = obj < 0 ? -1 : m_pres->GetPresIndByObjInd(obj, static_cast<unsigned>(m_scale), 0, nullptr, nullptr, nullptr);
  if (elem < 0) return;
  const bool night = settings->paletteType == VX_PALETTE_NIGHT;
  // Cleared for each object: a picture element sets the size that the text elements after it are
  // placed by, so the element order matters.
  m_iconSize = tagSIZE{0, 0};
  void* record = nullptr;
  m_pres->FormParams(m_pres->GetXml().getChildTagInd(obj), elem, &record);
  bool first = true;
  do {
    // Each record starts with its kind as an int32, which decides the type it is cast to.
    const int32_t kind = record ? *static_cast<const int32_t*>(record) : 0;
    if (kind == VX_DRAW_PICTURE) {
      auto* p = static_cast<VX_PICTURE_DRAW_PARAMS*>(record);
      device->FillPoiPictureParam(&point, p);
      m_iconSize = tagSIZE{p->width, p->height};
      device->DrawPoiPicture(p);
    } else if (kind == VX_DRAW_TEXT) {
      if (label) {
        // Works on a copy, so the night colours don't get into the presentation's own record.
        VX_TEXT_DRAW_PARAMS t = *static_cast<const VX_TEXT_DRAW_PARAMS*>(record);
        t.textColour = night ? m_nightTextColour : t.colorFor;
        t.haloColour = night ? m_colour2 : t.colorBkg;
        device->FillTextParam(&point, nullptr, &t, label, &m_iconSize);
        device->DrawText(&t, label);
      }
    } else if (first) {
      // An unknown kind ends the drawing only as the first element; later ones are passed over.
      return;
    }
    first = false;
  } while (m_pres->GetNextDrawElem(obj, elem, &record, &elem));
}

void VxDrawMon::DrawFinish(VxDevRecord* device, const tagPOINT& point) {
  if (!device || !m_pres) return;
  const int obj = objectOf(kFinishCode);
  int elem = obj < 0 ? -1 : m_pres->GetPresIndByObjInd(obj, static_cast<unsigned>(m_scale), 0, nullptr, nullptr, nullptr);
  if (elem < 0) return;
  void* record = nullptr;
  m_pres->FormParams(m_pres->GetXml().getChildTagInd(obj), elem, &record);
  do {
    // In a do-while loop, continue goes to the condition, so the walk still moves on to the next
    // element.
    if (!record || *static_cast<const int32_t*>(record) != VX_DRAW_PICTURE) continue;
    auto* p = static_cast<VX_PICTURE_DRAW_PARAMS*>(record);
    device->FillPoiPictureParam(&point, p);
    m_iconSize = tagSIZE{p->width, p->height};
    device->DrawPoiPicture(p);
  } while (m_pres->GetNextDrawElem(obj, elem, &record, &elem));
}
