/*
 * Turns the advertising points a server sends into screen items and draws them with their code's
 * picture and label. The two Add methods parse into local containers first, then take m_lock to
 * change m_points and renew the last codes. Draw sets the scale, has PrepareDraw project the
 * points of valid, due records into m_icons, and passes a copy of these to DrawCode and
 * DrawObject, which share one mask so that objects do not overlap. m_lock is a plain std::mutex
 * taken in several separate holds, so a method that takes it must not be called with it held.
 */
#include "mapview/layers/dynamic/adv_poi_layer.h"

#include <cmath>

#include "datafiles/le_bytes.h"
#include "device/record/dev_record.h"
#include "foundation/geometry/mask_map.h"
#include "foundation/time/local_clock.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapview/layers/dynamic/dynamic_layer_geometry.h"
#include "mapview/workspace/neighbour_services.h"
#include "projection/map_projection.h"
#include "resources/presentation.h"
#include "resources/resource_catalog.h"

namespace {

using vxdyn::kDegreesPerBlockUnit;
using vxdyn::DrawMarkerElem;
using vxdyn::FrameOf;
using vxdyn::Night;
using vxdyn::ScreenPoint;
using vxdyn::Widen;
constexpr unsigned kObjectCode = 1;

// Both limits are inclusive, so the poles and the 180 degree meridian pass. A point that fails is
// dropped by the Add methods, not clamped.
bool OnGlobe(double lat, double lon) {
  return std::isfinite(lat) && std::isfinite(lon) && std::fabs(lat) <= 90 && std::fabs(lon) <= 180;
}

}  // namespace

// hotX and hotY must be set on entry, as they shift the picture from its default place. With both
// 0, a 32 by 40 picture at point (100, 200) gets the anchor (-16, -40) and the bounds 84, 160,
// 116, 200: the point is the middle of the bottom edge.
void FillPictureParam(tagPOINT* point, BMP* picture, VX_PICTURE_DRAW_PARAMS* p) {
  if (!point || !picture || !p) return;
  p->width = uint16_t(picture->width);
  p->height = int16_t(picture->height);
  p->x = point->x;
  p->y = point->y;
  p->anchorX = p->hotX - p->width / 2;
  p->anchorY = p->hotY - p->height;
  p->bounds = tagRECT{p->anchorX + p->x, p->anchorY + p->y, p->anchorX + p->x + p->width,
                      p->anchorY + p->y + p->height};
  p->name = picture->name;
}

VxDrawAdvDinPoi::VxDrawAdvDinPoi(VxResources* resources, const vxchar* writeFolder)
    : VxDrawDinPoi(resources), m_writeFolder(writeFolder ? writeFolder : u"") {
  // LoadLastPoi expects its caller to hold the lock, so the constructor keeps to that rule too.
  std::lock_guard<std::mutex> hold(m_lock);
  LoadLastPoi();
}

// A group holds its code at byte 0, its point count at byte 6 and its key at byte 12. It has no
// offset into the points: groups use them up in order. With counts 2 and 3 but 4 points in all,
// the first group gets points 0 and 1 and the second 2 and 3.
int VxDrawAdvDinPoi::AddSquareFromBinary(const unsigned char* groups, unsigned groupCount,
                                         const unsigned char* points, unsigned pointCount) {
  // Empty input is a valid answer that removes all points. The last codes are not renewed here, so
  // their file keeps the list saved before.
  if (!groups || !points || groupCount == 0 || pointCount == 0) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_pointCount = 0;
    m_points.clear();
    m_gridStale = true;
    return 1;
  }
  DinPoiMap fresh;
  cGeoFrame frame;
  unsigned counted = 0, next = 0;
  for (unsigned g = 0; g < groupCount; ++g) {
    const unsigned char* group = groups + uint64_t(g) * kGroupSize;
    const unsigned n = vxle::get16(group + 6);
    // The entry is made before any point is read, so a group without usable points still makes its
    // code one of the codes in m_points, which GetUsedCodes and the last codes go by.
    vx_vector<cDinPoi>& list = fresh[vxle::get32(group)][vxle::get32(group + 12)];
    // A group asking for more points than are left takes what is left.
    for (unsigned i = 0; i < n && next < pointCount; ++i, ++next) {
      const unsigned char* rec = points + uint64_t(next) * kPointSize;
      cDinPoi p;
      // The cast to a signed type comes before scaling, as southern and western coordinates are
      // negative.
      p.lat = int32_t(vxle::get32(rec)) * kDegreesPerBlockUnit;
      p.lon = int32_t(vxle::get32(rec + 4)) * kDegreesPerBlockUnit;
      // The loop still advances next for a dropped point, which keeps the following groups lined
      // up with their own points.
      if (!OnGlobe(p.lat, p.lon)) continue;
      list.push_back(p);
      Widen(frame, counted++ == 0, p.lat, p.lon);
    }
  }
  // Taken only once parsing is done. The swap leaves the old points in fresh, which is declared
  // before the lock guard and so is freed after the lock is released.
  std::lock_guard<std::mutex> hold(m_lock);
  m_dataFrame = frame;
  m_points.swap(fresh);
  m_pointCount = counted;
  m_gridStale = true;
  // Has to follow the swap, because it compares the last codes with the new m_points.
  UpdateLastCodes();
  return 1;
}

// Returns 0 only when the size does not match the count. Missing data gives an empty list instead:
// with replace it empties the code's list, without it nothing is added.
int VxDrawAdvDinPoi::AddFromBinary(unsigned code, const unsigned char* data, unsigned count, unsigned size,
                                   bool replace) {
  vx_vector<cDinPoi> list;
  cGeoFrame frame;
  if (data && count && size) {
    // The product is taken in 64 bits. In 32 bits a count of 268435457 would wrap to 16 and match
    // a size of 16, and the loop would then read far past the data.
    if (size < kListRecordSize || uint64_t(count) * kListRecordSize != size) return 0;
    for (unsigned i = 0; i < count; ++i) {
      cDinPoi p;
      p.lat = vxle::getDouble(data + uint64_t(i) * kListRecordSize);
      p.lon = vxle::getDouble(data + uint64_t(i) * kListRecordSize + 8);
      if (!OnGlobe(p.lat, p.lon)) continue;
      // Must come before push_back, as the empty list is what marks the first point of the frame.
      Widen(frame, list.empty(), p.lat, p.lon);
      list.push_back(p);
    }
  }
  std::lock_guard<std::mutex> hold(m_lock);
  if (!list.empty()) {
    vxdyn::Join(m_dataFrame, frame);
  }
  // These points live under a key of their own, so replace exchanges this one list and leaves the
  // code's lists under other keys alone.
  vx_vector<cDinPoi>& target = m_points[code][kAnySquare];
  if (replace) {
    target.swap(list);
  } else {
    target.insert(target.end(), list.begin(), list.end());
  }
  // Counted anew over all codes and keys, since a replaced list may have been longer or shorter
  // than the new one.
  m_pointCount = 0;
  for (const auto& c : m_points)
    for (const auto& k : c.second) m_pointCount += unsigned(k.second.size());
  m_gridStale = true;
  UpdateLastCodes();
  return 1;
}

const vxchar* VxDrawAdvDinPoi::GetCurrMapName(VX_VIEW_SETTINGS* settings) {
  VxMapCatalog* catalog = GetCommandProcessor()->GetVxMapCatalog();
  if (!catalog || !settings || uint32_t(settings->mainMapIndex) == 0xFFFFFFFF) return nullptr;
  return catalog->GetMapName(uint32_t(settings->mainMapIndex));
}

void VxDrawAdvDinPoi::PrepareDraw(VxProjection* projection, VX_VIEW_SETTINGS* settings, cFrame* frame, bool) {
  if (!projection || !frame || !settings) return;
  // Looked up again at each call. Draw tests m_pres afterwards and stops when it is null, so the
  // icons left from an earlier call are not drawn then.
  if (!m_resources || !m_resources->GetPresentation(u"AdvDinPoi", u"", &m_pres)) m_pres = nullptr;
  if (!m_pres) return;
  m_pres->SetScaleLevel(unsigned(m_scale));
  std::lock_guard<std::mutex> hold(m_lock);
  m_icons.clear();
  // Read once, so that all codes are judged by the same moment.
  const double now = GetCurrentDoubleTimeLocal();
  for (const auto& code : m_points) {
    // Makes an empty record for a code that has none. It is not valid, so nothing is drawn, but
    // GetUsedCodes then lists the code with kNoChange.
    cAdvPoiInfo& info = Record(code.first);
    if (!info.valid || !info.IsInTimeInterval(now)) continue;
    for (const auto& key : code.second)
      for (const cDinPoi& p : key.second) {
        cDrawDinObj item;
        if (!ScreenPoint(projection, settings, p.lat, p.lon, &item.pos)) continue;
        // The label is copied, so drawing does not depend on the record's text staying the same
        // once the lock is released.
        item.text = info.label;
        m_icons[code.first].push_back(item);
      }
  }
}

// False when the object's first element was skipped: the object is out.
bool VxDrawAdvDinPoi::DrawObject(VxDevRecord* device, VX_VIEW_SETTINGS* settings, const cDrawDinObj& item,
                                 BMP* picture, cMaskMap& mask, int obj, int firstElem) {
  const bool night = Night(settings);
  vx_vector<cFrame> kept;
  void* record = nullptr;
  int elem = firstElem;
  bool shown = false, first = true;
  m_pres->FormParams(m_pres->GetXml().getChildTagInd(obj), elem, &record);
  for (bool more = true; more;) {
    const int32_t kind = record ? *static_cast<const int32_t*>(record) : 0;
    bool skipped = true;
    // Each element starts from the object's own position, whatever the calls for the element
    // before did to their copy.
    tagPOINT at = item.pos;
    if (kind == VX_DRAW_PICTURE) {
      // A copy, because the record belongs to the presentation and serves the other objects as
      // well.
      VX_PICTURE_DRAW_PARAMS p = *static_cast<const VX_PICTURE_DRAW_PARAMS*>(record);
      device->FillPoiPictureParam(&at, &p);
      if (picture) {
        p.alpha = night ? 0x80 : 0;
        FillPictureParam(&at, picture, &p);
        cFrame box = FrameOf(p.bounds);
        if (!(m_overlap && mask.isMasked(&box))) {
          // Lifts the picture by the largest text margin met so far plus 2, to leave room for the
          // label. With a margin of 4, bounds from 160 to 200 become 154 to 194.
          const int up = m_textMargin + 2;
          p.bounds.top -= up;
          p.bounds.bottom -= up;
          p.y -= up;
          box = FrameOf(p.bounds);
          if (m_pictureBox) {
            device->DrawRoundRect(box, 0, 8, m_labelFill, 0xE4);
            device->DrawHollowRoundRect(box, 2, 8, m_labelBorder, 0xFF);
          }
          device->DrawPoiPicture(&p, picture);
          shown = true;
          skipped = false;
          kept.push_back(box);
        }
      } else {
        // Without a picture the element still counts as placed and reserves its box, so the label
        // can be drawn alone.
        skipped = false;
        kept.push_back(FrameOf(p.bounds));
      }
    } else if (kind == VX_DRAW_TEXT) {
      VX_TEXT_DRAW_PARAMS t = *static_cast<const VX_TEXT_DRAW_PARAMS*>(record);
      if (t.margin > m_textMargin) m_textMargin = t.margin;
      device->FillTextParam(&at, nullptr, &t, item.text.c_str(), &m_pictureSize);
      cFrame box = FrameOf(t.bounds);
      if (!(m_overlap && mask.isMasked(&box))) {
        if (night) {
          t.textColour = m_symbolColour2;
          t.haloColour = 0;
        } else {
          t.textColour = t.colorFor;
          t.haloColour = t.colorBkg;
        }
        // Fill, border and text go in this order, as each is painted over the one before.
        if (m_boxFlags & 2) device->DrawRoundRect(box, 0, 4, m_labelFill, 0xFF);
        if (m_boxFlags & 1) device->DrawHollowRoundRect(box, 2, 4, m_labelBorder, 0xFF);
        device->DrawText(&t, item.text.c_str());
        kept.push_back(box);
        shown = true;
        skipped = false;
      }
    } else if (kind == VX_DRAW_MARKER) {
      if (DrawMarkerElem(device, record, at, m_overlap, mask, night, m_symbolColour2, kept)) skipped = false;
    }
    // Only the first element decides about the whole object; a later one that finds no room is
    // just left out. Returning here leaves the mask untouched, so the object takes no space from
    // others.
    if (skipped && first) return false;
    first = false;
    more = m_pres->GetNextDrawElem(obj, elem, &record, &elem);
  }
  // Marked only after the last element; otherwise an object's picture could mask out its own
  // label.
  if (m_overlap)
    for (cFrame& box : kept) mask.setMask(&box);
  return shown;
}

void VxDrawAdvDinPoi::DrawCode(VxDevRecord* device, VX_VIEW_SETTINGS* settings, uint32_t code,
                               const vx_vector<cDrawDinObj>& items, cMaskMap& mask, int obj, int elem,
                               unsigned pictureIndex, const vxchar* mapName) {
  // Held while the code's objects are drawn: the picture is the record's
  // own and a new one from the server would free it.
  std::lock_guard<std::mutex> hold(m_lock);
  // Uses find, not Record, so drawing creates no records. The lock was free since PrepareDraw, so
  // the record is looked up afresh.
  const auto found = m_infos.find(code);
  BMP* picture = found != m_infos.end() ? found->second.pictures[pictureIndex].get() : nullptr;
  m_pictureSize = picture ? tagSIZE{picture->width, picture->height} : tagSIZE{0, 0};
  unsigned count = 0;
  for (const cDrawDinObj& item : items) {
    tagPOINT at = item.pos;
    // A cheap test of the single point before the object's elements are worked out.
    if (m_overlap && mask.isMasked(&at)) continue;
    if (DrawObject(device, settings, item, picture, mask, obj, elem)) ++count;
  }
  // Sent even with a count of 0; mapName may be null.
  if (VXPagingClient* pager = GetPager()) pager->AddAdvStatEvent(mapName, 0, code, count);
}

void VxDrawAdvDinPoi::Draw(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection, cMaskMap*) {
  VXPagingClient* pager = GetPager();
  if (pager) pager->StartAdvStat();
  if (!device || !settings || !projection) return;
  // PrepareDraw passes m_scale to the presentation, so it must be set before that call.
  m_scale = settings->currentScale;
  device->SetCoeffFont(settings->fontCoeff);
  if (m_pres && !m_pres->SetScaleLevel(unsigned(m_scale))) return;
  // Runs until a pair of colours is set: both branches give the first colour a value other than
  // 0xFFFFFFFF, so later frames skip the lookup.
  if (m_symbolColour1 == 0xFFFFFFFF && m_symbolColour2 == 0xFFFFFFFF) {
    unsigned day = 0xFFFFFFFF, night = 0xFFFFFFFF;
    if (m_resources && m_resources->GetColors(&day, &night) && day != 0xFFFFFFFF) {
      m_symbolColour1 = day;
      m_symbolColour2 = night;
    } else {
      m_symbolColour1 = 0xE0E0E0;
      m_symbolColour2 = 0x606060;
    }
  }
  cFrame screen(settings->windowLeft, settings->windowTop, settings->windowRight, settings->windowBottom);
  PrepareDraw(projection, settings, &screen, settings->tilted != 0);
  if (!m_pres) return;
  // The layer's own mask, new for each frame: objects compete for space with each other, not with
  // the mask passed in by the caller.
  cMaskMap mask(2);
  if (m_overlap) mask.setMapFrame(&screen);
  const unsigned scale = unsigned(m_scale);
  int obj = m_pres->GetObjPresInd(scale, kObjectCode);
  if (obj < 0) obj = m_pres->GetDefObjPresInd(scale);
  if (obj < 0) return;
  // The first draw element of the variant at this scale.
  const int elem = m_pres->GetPresIndByObjInd(obj, scale, 0, nullptr, nullptr, nullptr);
  if (elem < 0) return;
  const vxchar* mapName = GetCurrMapName(settings);
  const intptr_t res = reinterpret_cast<intptr_t>(device->GetBmpPoiContainerRes());
  // Picks one of the four picture sets; a value outside 0 to 3 falls back to set 0, so -1 and 4
  // both give 0 while 2 gives 2.
  const unsigned pictureIndex = res < 0 || res > 3 ? 0 : unsigned(res);
  // Drawing works on a copy because DrawCode takes m_lock itself for each code; holding it across
  // the loop would lock it twice.
  vx_map<uint32_t, vx_vector<cDrawDinObj>> icons;
  {
    std::lock_guard<std::mutex> hold(m_lock);
    icons = m_icons;
  }
  for (const auto& code : icons)
    DrawCode(device, settings, code.first, code.second, mask, obj, elem, pictureIndex, mapName);
}
