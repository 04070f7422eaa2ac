/*
 * Turns two little-endian binary blocks into the layer's event lists and draws those events as
 * framed texts. Both importers parse into local containers first and take m_lock only for a block
 * that was read whole, so a refused one returns 0 with the shared events untouched. On the drawing
 * side PrepareDraw fetches the unit texts that FirstLine later needs for an event's age. Items and
 * the selected event's box share CutText and DrawFramedText.
 */
#include "mapview/layers/dynamic/text_poi_layer.h"

#include <cmath>

#include "datafiles/le_bytes.h"
#include "device/record/dev_record.h"
#include "foundation/geometry/geo_point.h"
#include "foundation/memory/memory_boundary.h"
#include "foundation/time/double_time.h"
#include "foundation/time/local_clock.h"
#include "foundation/time/tick_clock.h"
#include "mapview/layers/dynamic/dynamic_layer_geometry.h"
#include "mapview/navi/square_event_array.h"
#include "platform/text_translator.h"
#include "projection/map_projection.h"

namespace {

using vxdyn::kDegreesPerBlockUnit;
using vxdyn::kUnixEpochDay;
using vxdyn::Widen;
// The smallest type block that holds a record: the version and one head.
constexpr unsigned kTypeBlockLeast = 32;

bool OnGlobe(double lat, double lon) { return std::fabs(lat) <= 90.0 && std::fabs(lon) <= 180.0; }

// n UTF-16 units, little-endian; the caller checked that they are there.
VXString ReadUnits(const unsigned char* p, uint32_t n) {
  VXString out;
  out.reserve(n);
  for (uint32_t i = 0; i < n; ++i) out.push_back(vxchar(vxle::get16(p + 2 * uint64_t(i))));
  return out;
}

// A language-pack text, or its default while the pack has none: the
// language manager gives an unknown id back without its "@", the copy
// without a manager gives it whole.
VXString PackText(const vxchar* id, const vxchar* fallback) {
  vxchar buffer[64];
  VxTranslateText(buffer, 64, id);
  const VXString text(buffer);
  return text.empty() || text.compare(id) == 0 || text.compare(id + 1) == 0 ? VXString(fallback) : text;
}

cFrame FrameOf(const tagRECT& r) { return cFrame(r.left, r.top, r.right, r.bottom); }

// The square block read whole; false on the first record that does not fit.
bool ReadSquareBlock(const unsigned char* heads, unsigned headCount, const unsigned char* points,
                     unsigned pointBytes, DObjMap& out, cGeoFrame& frame) {
  uint64_t at = 0;
  bool first = true;
  for (unsigned g = 0; g < headCount; ++g) {
    const unsigned char* head = heads + uint64_t(g) * VxDrawDinTextPoi::kSquareHeadSize;
    const unsigned records = vxle::get16(head + 2);
    vx_vector<cDObj>* list = nullptr;
    for (unsigned i = 0; i < records; ++i) {
      // The fixed head must fit before the text length at offset 12 is read. at cannot pass
      // pointBytes, so the subtraction does not wrap.
      if (pointBytes - at < VxDrawDinTextPoi::kSquareRecordHead) return false;
      const unsigned char* rec = points + at;
      const uint32_t n = vxle::get32(rec + 12);
      // Computed in 64 bits: five units give 16 + 10 = 26 bytes, while n = 0xFFFFFFFF would wrap
      // to 14 in 32 bits and pass the next test.
      const uint64_t length = VxDrawDinTextPoi::kSquareRecordHead + 2 * uint64_t(n);
      if (length > pointBytes - at) return false;
      cDObj o;
      o.lat = int32_t(vxle::get32(rec)) * kDegreesPerBlockUnit;
      o.lon = int32_t(vxle::get32(rec + 4)) * kDegreesPerBlockUnit;
      if (!OnGlobe(o.lat, o.lon)) return false;
      // Seconds become days: 129600 gives 1.5 days past kUnixEpochDay.
      o.time = vxle::get32(rec + 8) / 86400.0 + kUnixEpochDay;
      o.text = ReadUnits(rec + VxDrawDinTextPoi::kSquareRecordHead, n);
      // Looked up at the group's first record, so a head with no records leaves no empty list
      // behind. Heads that repeat a type and square add to the same list.
      if (!list) list = &out[head[1]][vxle::get32(head + 8)];
      list->push_back(o);
      Widen(frame, first, o.lat, o.lon);
      first = false;
      at += length;
    }
  }
  // Bytes left over after the last head's records refuse the block too.
  return at == pointBytes;
}

// The type block's records after its version word; false when the block is
// not exactly count records.
bool ReadTypeBlock(const unsigned char* data, unsigned count, unsigned size, vx_vector<cDObj>& out) {
  // An empty block is the version word alone.
  if (count == 0) return size == 4;
  if (size < kTypeBlockLeast) return false;
  uint64_t at = 4;
  for (unsigned i = 0; i < count; ++i) {
    if (size - at < VxDrawDinTextPoi::kTypeRecordHead) return false;
    const unsigned char* rec = data + at;
    const uint32_t n = vxle::get32(rec + 24);
    const uint64_t length = VxDrawDinTextPoi::kTypeRecordHead + 2 * uint64_t(n);
    if (length > size - at) return false;
    cDObj o;
    o.lat = vxle::getDouble(rec);
    o.lon = vxle::getDouble(rec + 8);
    o.time = vxle::getDouble(rec + 16);
    // NaN fails both comparisons.
    if (!OnGlobe(o.lat, o.lon)) return false;
    o.text = ReadUnits(rec + VxDrawDinTextPoi::kTypeRecordHead, n);
    out.push_back(o);
    at += length;
  }
  return at == size;
}

}  // namespace

VxDrawDinTextPoi::VxDrawDinTextPoi(VxResources* resources) : VxDrawDinObj(resources) { m_name = u"TextDPoi"; }

int VxDrawDinTextPoi::AddSquareFromBinary(const unsigned char* heads, unsigned headCount,
                                          const unsigned char* points, unsigned pointCount, unsigned pointBytes) {
  // No data counts as success, not as a malformed block: the events are cleared and 1 is returned.
  // pointCount serves only this test; the record counts come from the heads.
  if (!heads || !points || headCount == 0 || pointCount == 0) {
    std::lock_guard<std::mutex> hold(m_lock);
    m_points.clear();
    m_objCount = 0;
    return 1;
  }
  return VxFailOnNoMemory("import a text square block", [&] {
    DObjMap fresh;
    cGeoFrame frame;
    if (!ReadSquareBlock(heads, headCount, points, pointBytes, fresh, frame)) {
      trace("text events: a square block of %u bytes refused", pointBytes);
      return 0;
    }
    // Declared after fresh, so the lock is released before fresh destroys the replaced events it
    // holds after the swap.
    std::lock_guard<std::mutex> hold(m_lock);
    m_dataFrame = frame;
    // Runs before the swap, while m_points still holds the previous events.
    CheckNewPoi(fresh);
    m_points.swap(fresh);
    m_objCount = CountItems(m_points) + CountItems(m_newPoints);
    return 1;
  });
}

int VxDrawDinTextPoi::AddFromBinary(unsigned type, const unsigned char* data, unsigned count, unsigned size,
                                    bool replace) {
  // The size test comes first because reading the version takes four bytes.
  if (!data || size < 4 || vxle::get32(data) != kTypeBlockVersion) return 0;
  return VxFailOnNoMemory("import a text type block", [&] {
    vx_vector<cDObj> list;
    if (!ReadTypeBlock(data, count, size, list)) {
      trace("text events: a type block of %u records in %u bytes refused", count, size);
      return 0;
    }
    cGeoFrame frame;
    for (size_t i = 0; i < list.size(); ++i)
      if (i == 0 || !frame.contain(cGeoPoint(list[i].lat, list[i].lon))) Widen(frame, i == 0, list[i].lat, list[i].lon);
    DObjMap fresh;
    vx_vector<cDObj>& incoming = fresh[type][kAnySquare];
    // From here the events live inside fresh, where SetOwnerIn can reach them; incoming refers to
    // that same list.
    incoming.swap(list);
    std::lock_guard<std::mutex> hold(m_lock);
    // Everything that may fail comes before the first change.
    vx_vector<cDObj>& target = m_points[type][kAnySquare];
    vx_vector<cDObj> merged;
    if (!incoming.empty()) {
      vx_vector<TOwner> owners;
      CollectOwners(owners);
      for (const TOwner& o : owners)
        if (o.type == type) SetOwnerIn(o.type, o.lat, o.lon, o.owner.c_str(), o.flag, fresh);
    }
    // Owners are already set in incoming, so the copies carry them. With three old and two new
    // events the list ends with five, or two under replace; replace with an empty block empties
    // the type.
    if (!replace) merged = target;
    merged.insert(merged.end(), incoming.begin(), incoming.end());
    // An empty block has no extent, so its unset frame must not be joined.
    if (!incoming.empty()) vxdyn::Join(m_dataFrame, frame);
    CheckNewPoi(fresh);
    target.swap(merged);
    m_objCount = CountItems(m_points) + CountItems(m_newPoints);
    return 1;
  });
}

void VxDrawDinTextPoi::GetStamps(VxArraySquareEvent& array) {
  const vx_vector<uint32_t> keys = SquareKeys(0);
  // Without any square the request still gets one entry, for kAnySquare.
  if (keys.empty()) array.Append(0, int32_t(kAnySquare), 0);
  for (uint32_t key : keys) array.Append(0, int32_t(key), 0);
}

double VxDrawDinTextPoi::GetSearchRadius(VxProjection* projection, double size) {
  if (!projection) return 0.0;
  // The size times five is rounded to a whole pixel, then metres become kilometres: size 2.5 gives
  // 13 pixels, and 2600 metres for them give 2.6.
  return projection->ScreenToMeters(double(vx_trunc_int32(size * 5.0 + 0.5))) / 1000;
}

void VxDrawDinTextPoi::PrepareDraw(VxProjection* projection, VX_VIEW_SETTINGS* settings, cFrame* screenFrame,
                                   bool tilted) {
  // Read again at each call, so a changed language pack shows from the next PrepareDraw.
  m_day = PackText(u"@day_str", u"d.");
  m_hour = PackText(u"@hour_str", u"h.");
  m_minute = PackText(u"@minuts_str", u"min.");
  VxDrawDinObj::PrepareDraw(projection, settings, screenFrame, tilted);
}

VXString VxDrawDinTextPoi::CutText(const VXString& text) const {
  if (text.size() <= m_textLimit) return text;
  // With a limit of 30, a text of 31 units keeps 30 and gains the dots; if unit 30 opens a
  // surrogate pair, 29 are kept.
  size_t cut = m_textLimit;
  // Never half of a surrogate pair.
  if (cut > 0 && (text[cut - 1] & 0xFC00) == 0xD800) --cut;
  VXString out(text.substr(0, cut));
  out += u"...";
  return out;
}

void VxDrawDinTextPoi::AddDrawObjText(const cDObj& object, cDrawDObj& item) {
  VxDrawDinObj::AddDrawObjText(object, item);
  // Set after the base call, so this text is the one that stays.
  item.text = m_clockText == 1 ? DoubleTimeToString(object.time, true) : CutText(object.text);
}

void VxDrawDinTextPoi::DrawFramedText(VxDevRecord* device, VX_VIEW_SETTINGS* settings, const tagPOINT& at,
                                      VX_TEXT_DRAW_PARAMS& params, const VXString& text) {
  tagPOINT pos = at;
  params.offsetY = 0;
  // Measuring fills params.bounds, which the plate needs. The plate is drawn before the text so
  // that it lies beneath it.
  device->FillTextParam(&pos, nullptr, &params, text.c_str(), &m_pictureSize);
  const cFrame box = FrameOf(params.bounds);
  device->DrawRoundRect(box, 2, 4, m_labelFill, 0x80);
  device->DrawHollowRoundRect(box, 2, 4, m_labelBorder, 0xFF);
  const bool night = settings->paletteType == VX_PALETTE_NIGHT;
  params.textColour = night ? params.colorForNight : params.colorFor;
  params.haloColour = night ? params.colorBkgNight : params.colorBkg;
  device->DrawText(&params, text.c_str());
}

bool VxDrawDinTextPoi::OnDrawText(VxDevRecord* device, VX_VIEW_SETTINGS* settings, const cDrawDObj& item,
                                  cMaskMap& mask, VX_TEXT_DRAW_PARAMS& params) {
  // The base draws a copy carrying the age or clock line; if it returns false, the framed text is
  // left out as well.
  cDrawDObj line = item;
  line.text = FirstLine(item.time);
  if (!VxDrawDinObj::OnDrawText(device, settings, line, mask, params)) return false;
  DrawFramedText(device, settings, item.pos, params, item.text);
  return true;
}

VXString VxDrawDinTextPoi::FirstLine(double time) const {
  if (m_showAge != 1) return DoubleTimeToString(time, true);
  // The difference of two day counts, so the age is in days.
  return FormatDpoiTime(GetCurrentDoubleTimeUtc() - time, m_day.c_str(), m_hour.c_str(), m_minute.c_str());
}

void VxDrawDinTextPoi::SelectPoiByIdx(unsigned i) {
  if (i < m_results.size() && m_selected) {
    const cSearchDObj& r = m_results[i];
    // The shown event is recognised by its type and exact coordinates.
    if (r.lat == m_selection.lat && r.lon == m_selection.lon && r.type == m_selection.type) {
      m_selected = 0;
      return;
    }
  }
  VxDrawDinObj::SelectPoiByIdx(i);
}

void VxDrawDinTextPoi::DrawInfoPoi(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection,
                                   cFrame* screenFrame) {
  if (!device || !settings || !projection || !screenFrame || !IsViewOnScale(m_scale)) return;
  // At exactly m_infoTime the box still shows. Expiry clears the selection, so the next tap
  // selects afresh.
  if (!m_selected || VXGetTickCount() - m_selectTick > m_infoTime) {
    m_selected = 0;
    return;
  }
  tagPOINT at{0, 0};
  if (!projection->GeoToScreen3D(m_selection.lat, m_selection.lon, &at)) return;
  const cFrame& f = *screenFrame;
  // A point on the frame's edge counts as outside; the selection stays and can show again until
  // its time runs out.
  if (!(f.x1 < at.x && at.x < f.x2 && f.y1 < at.y && at.y < f.y2)) return;
  // A copy, because DrawFramedText writes offset, bounds and colours into it.
  VX_TEXT_DRAW_PARAMS params = m_textParams;
  DrawFramedText(device, settings, at, params, CutText(m_selection.text));
}
