#include "mapview/layers/dynamic/dynamic_objects_layer.h"

#include <algorithm>
#include <cmath>

#include "device/record/dev_record.h"
#include "foundation/geometry/geo_point.h"
#include "foundation/time/double_time.h"
#include "foundation/time/local_clock.h"
#include "foundation/time/tick_clock.h"
#include "mapview/layers/dynamic/dynamic_layer_geometry.h"
#include "mapview/layers/dynamic/dynamic_poi_layer.h"
#include "projection/map_projection.h"
#include "resources/object_dictionary.h"
#include "resources/presentation.h"
#include "resources/resource_catalog.h"

namespace {

using vxdyn::Dist2;
using vxdyn::DrawMarkerElem;
using vxdyn::FrameOf;
using vxdyn::Night;
using vxdyn::ScreenPoint;
using vxdyn::TypeTaken;
using vxdyn::Widen;
constexpr double kLabelAlphaFill = 0x80;

cFrame ViewRect(const VX_VIEW_SETTINGS* s) { return cFrame(s->windowLeft, s->windowTop, s->windowRight, s->windowBottom); }

// The day or night pair of a compiled element.
template <class P>
void Colour(P& p, bool night) {
  p.textColour = night ? p.colorForNight : p.colorFor;
  p.haloColour = night ? p.colorBkgNight : p.colorBkg;
}

}  // namespace

VxDrawDinObj::VxDrawDinObj(VxResources* resources) : m_resources(resources) {
  m_dataFrame.reset();
  m_newFrame.reset();
}

VXString VxDrawDinObj::FormatDpoiTime(double ageDays, const vxchar* day, const vxchar* hour, const vxchar* minute) {
  return _FormatDpoiTime(ageDays, day, hour, minute);
}

// ---- objects ----

void VxDrawDinObj::SetViewNewPoi(bool on) {
  m_showNew = on;
  if (on) return;
  std::lock_guard<std::mutex> hold(m_lock);
  m_objCount -= CountItems(m_newPoints);
  m_newPoints.clear();
  m_newFrame.reset();
}

void VxDrawDinObj::AddNewPoi(unsigned type, double lat, double lon, const vxchar* text) {
  if (!m_showNew) return;
  cDObj o;
  o.lat = lat;
  o.lon = lon;
  o.time = GetCurrentDoubleTimeUtc();
  if (text) o.text = text;
  std::lock_guard<std::mutex> hold(m_lock);
  m_newPoints[type][kAnySquare].push_back(o);
  // Searchable at once, before any import counts it.
  Widen(m_newFrame, !m_newFrame.is_valid(), lat, lon);
  ++m_objCount;
}

unsigned VxDrawDinObj::GetCountNewItems() {
  std::lock_guard<std::mutex> hold(m_lock);
  return CountItems(m_newPoints);
}

bool VxDrawDinObj::IsPoiInList(const cDObj& p, const DObjSquares& lists, double eps) {
  for (const auto& square : lists)
    for (const cDObj& q : square.second)
      if (std::fabs(p.lat - q.lat) < eps && std::fabs(p.lon - q.lon) < eps) return true;
  return false;
}

bool VxDrawDinObj::CheckNewPoi(const DObjMap& incoming) {
  m_newFrame.reset();
  if (!m_showNew) return false;
  bool erased = false;
  for (auto& type : m_newPoints) {
    const auto seen = incoming.find(type.first);
    if (seen == incoming.end()) continue;
    for (auto& square : type.second) {
      vx_vector<cDObj>& list = square.second;
      const auto end = std::remove_if(list.begin(), list.end(),
                                      [&](const cDObj& p) { return IsPoiInList(p, seen->second, vxdyn::kNewPoiEps); });
      erased = erased || end != list.end();
      list.erase(end, list.end());
    }
  }
  RebuildNewFrame();
  return erased;
}

void VxDrawDinObj::RebuildNewFrame() {
  bool first = true;
  for (const auto& type : m_newPoints)
    for (const auto& square : type.second)
      for (const cDObj& o : square.second) {
        Widen(m_newFrame, first, o.lat, o.lon);
        first = false;
      }
}

unsigned VxDrawDinObj::CountItems(const DObjMap& map) {
  unsigned n = 0;
  for (const auto& type : map)
    for (const auto& square : type.second) n += unsigned(square.second.size());
  return n;
}

int VxDrawDinObj::GetCountItems() {
  std::lock_guard<std::mutex> hold(m_lock);
  return int(CountItems(m_points));
}

int VxDrawDinObj::SetOwnerIn(unsigned type, double lat, double lon, const vxchar* text, uint8_t flag,
                             DObjMap& points) {
  const auto t = points.find(type);
  if (t == points.end()) return 0;
  for (auto& square : t->second)
    for (cDObj& o : square.second) {
      if (o.lat != lat || o.lon != lon) continue;
      if (!text) {
        o.flag = o.flag == 0 ? 1 : 0;
      } else if (!o.hasOwner || o.owner.compare(text) != 0) {
        o.owner = text;
        o.hasOwner = 1;
        o.flag = flag;
      }
      return 1;
    }
  return 0;
}

int VxDrawDinObj::SetOwner(unsigned type, double lat, double lon, const vxchar* text) {
  if (!text) return 0;
  std::lock_guard<std::mutex> hold(m_lock);
  return SetOwnerIn(type, lat, lon, text, 1, m_points);
}

void VxDrawDinObj::CollectOwners(vx_vector<TOwner>& out) const {
  out.clear();
  for (const auto& type : m_points)
    for (const auto& square : type.second)
      for (const cDObj& o : square.second)
        if (o.hasOwner) out.push_back(TOwner{o.lat, o.lon, type.first, o.owner, o.flag});
  std::stable_sort(out.begin(), out.end());
}

void VxDrawDinObj::GetOwners(vx_vector<TOwner>& out) {
  std::lock_guard<std::mutex> hold(m_lock);
  CollectOwners(out);
}

void VxDrawDinObj::Clear(unsigned type) {
  std::lock_guard<std::mutex> hold(m_lock);
  const auto t = m_points.find(type);
  if (t == m_points.end()) return;
  for (auto& square : t->second) square.second.clear();
}

void VxDrawDinObj::GetPois(const unsigned* types, unsigned n, vx_map<unsigned, vx_vector<cDObj>>& out) {
  out.clear();
  if (!types || n == 0 || m_objCount == 0) return;
  std::lock_guard<std::mutex> hold(m_lock);
  for (unsigned i = 0; i < n; ++i) {
    const auto t = m_points.find(types[i]);
    if (t == m_points.end()) continue;
    vx_vector<cDObj>& list = out[types[i]];
    for (const auto& square : t->second) list.insert(list.end(), square.second.begin(), square.second.end());
  }
}

vx_vector<uint32_t> VxDrawDinObj::SquareKeys(uint32_t type) {
  vx_vector<uint32_t> keys;
  std::lock_guard<std::mutex> hold(m_lock);
  for (const auto& square : m_points[type]) keys.push_back(square.first);
  return keys;
}

DObjMap VxDrawDinObj::Points() {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_points;
}

DObjMap VxDrawDinObj::NewPoints() {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_newPoints;
}

// ---- search ----

bool VxDrawDinObj::PrepareSpaceSearch(const cGeoFrame& frame) {
  if (m_objCount == 0 || !m_dataFrame.is_valid() || !m_dataFrame.intersect(frame)) return false;
  m_centreLat = (frame.top + frame.bottom) / 2;
  m_centreLon = (frame.left + frame.right) / 2;
  m_centreCos = std::cos(m_centreLat * kRadiansPerDegree);
  return true;
}

bool VxDrawDinObj::SetPoiSpaceSearch(const cGeoFrame& frame) {
  std::lock_guard<std::mutex> hold(m_lock);
  return PrepareSpaceSearch(frame);
}

bool VxDrawDinObj::SetPoiSpaceSearch(double lat, double lon, double radiusKm, cGeoFrame& out) {
  std::lock_guard<std::mutex> hold(m_lock);
  cGeoFrame tested = m_dataFrame;
  if (m_newFrame.is_valid()) vxdyn::Join(tested, m_newFrame);
  if (m_objCount == 0 || !tested.is_valid()) return false;
  m_radiusKm = radiusKm;
  m_centreLat = lat;
  m_centreLon = lon;
  m_centreCos = std::cos(lat * kRadiansPerDegree);
  if (radiusKm == 0) return true;
  const double dLat = radiusKm * kDegreesPerMetre * 1000, dLon = dLat / m_centreCos;
  out = cGeoFrame(lat + dLat, lon - dLon, lat - dLat, lon + dLon);
  const cGeoFrame wide(tested.top + dLat, tested.left - dLon, tested.bottom - dLat, tested.right + dLon);
  return wide.contain(cGeoPoint(lat, lon));
}

void VxDrawDinObj::AddResult(const cDObj& o, uint32_t type, uint8_t isNew, uint32_t order) {
  cSearchDObj r;
  r.lat = o.lat;
  r.lon = o.lon;
  r.dist2 = Dist2(o.lat, o.lon, m_centreLat, m_centreLon, m_centreCos);
  r.type = type;
  r.time = o.time;
  r.text = o.text;
  r.isNew = isNew;
  r.order = order;
  m_results.push_back(r);
}

bool VxDrawDinObj::SearchItems(cGeoFrame& frame, unsigned typeMask) {
  std::lock_guard<std::mutex> hold(m_lock);
  if (!PrepareSpaceSearch(frame)) return false;
  // Results kept from an earlier search come before this one's.
  uint32_t order = m_results.empty() ? 0 : m_results.back().order + 1;
  uint8_t isNew = 0;
  for (const DObjMap* map : {&m_points, &m_newPoints}) {
    for (const auto& type : *map)
      for (const auto& square : type.second)
        for (const cDObj& o : square.second)
          if (TypeTaken(typeMask, type.first) && frame.contain(cGeoPoint(o.lat, o.lon)))
            AddResult(o, type.first, isNew, order++);
    isNew = 1;
  }
  std::sort(m_results.begin(), m_results.end());
  return !m_results.empty();
}

bool VxDrawDinObj::SearchItems(double lat, double lon, double radiusKm) {
  cGeoFrame frame;
  if (!SetPoiSpaceSearch(lat, lon, radiusKm, frame)) return false;
  ResetSearch();
  const double limit = radiusKm * 1000 * radiusKm * 1000;
  std::lock_guard<std::mutex> hold(m_lock);
  uint32_t order = 0;
  uint8_t isNew = 0;
  for (const DObjMap* map : {&m_points, &m_newPoints}) {
    for (const auto& type : *map)
      for (const auto& square : type.second)
        for (const cDObj& o : square.second)
          if (Dist2(o.lat, o.lon, m_centreLat, m_centreLon, m_centreCos) < limit)
            AddResult(o, type.first, isNew, order++);
    isNew = 1;
  }
  std::sort(m_results.begin(), m_results.end());
  return !m_results.empty();
}

bool VxDrawDinObj::StartEnumItems() {
  m_enumPos = m_results.empty() ? 0xFFFFFFFF : 0;
  return !m_results.empty();
}

bool VxDrawDinObj::GetNextItem(double* lat, double* lon, double* time, unsigned*, unsigned* index, unsigned* type) {
  if (m_enumPos == 0xFFFFFFFF || m_enumPos >= m_results.size()) return false;
  if (index) *index = m_enumPos;
  GetItemByInd(m_enumPos++, lat, lon, time, type);
  return true;
}

bool VxDrawDinObj::GetItemByInd(unsigned i, double* lat, double* lon, double* time, unsigned* type) const {
  if (i >= m_results.size()) return false;
  const cSearchDObj& r = m_results[i];
  if (lat) *lat = r.lat;
  if (lon) *lon = r.lon;
  if (time) *time = r.time;
  if (type) *type = r.type;
  return true;
}

const vxchar* VxDrawDinObj::GetItemText(unsigned i) const {
  return i == 0xFFFFFFFF || i >= m_results.size() ? nullptr : m_results[i].text.c_str();
}

// ---- selection ----

void VxDrawDinObj::SelectResult(unsigned i) {
  m_selectTick = VXGetTickCount();
  m_selection = m_results[i];
  {
    std::lock_guard<std::mutex> hold(m_lock);
    SetOwnerIn(m_selection.type, m_selection.lat, m_selection.lon, nullptr, 0, m_points);
  }
  m_selected = 1;
}

void VxDrawDinObj::SelectPoiByIdx(unsigned i) {
  if (i < m_results.size()) SelectResult(i);
}

bool VxDrawDinObj::SelectNearest(double lat, double lon, double radiusKm) {
  if (!SearchItems(lat, lon, radiusKm)) return false;
  SelectPoiByIdx(0);
  return true;
}

void VxDrawDinObj::SelectNearest(VxProjection* projection, VX_VIEW_SETTINGS* settings, double size, int x, int y) {
  if (!projection || !settings || !IsViewOnScale(settings->currentScale)) return;
  const GEO_POINT at = projection->ScreenToGeo3D(x, y);
  SelectNearest(at.lat, at.lon, GetSearchRadius(projection, size));
}

double VxDrawDinObj::GetSearchRadius(VxProjection* projection, double) {
  return projection ? projection->ScreenToMeters(kSelectPixels) / 1000 : 0.0;
}

// ---- drawing ----

bool VxDrawDinObj::LookUpPresentation() {
  if (!m_resources || !m_resources->GetDictionary(m_name.c_str(), &m_dict)) m_dict = nullptr;
  if (!m_resources || !m_resources->GetPresentation(m_name.c_str(), u"", &m_pres)) m_pres = nullptr;
  return m_pres != nullptr;
}

bool VxDrawDinObj::IsViewOnScale(double scale) {
  return LookUpPresentation() && m_pres->SetScaleLevel(unsigned(scale));
}

void VxDrawDinObj::DefTextDrawParams(VX_TEXT_DRAW_PARAMS& p, VX_VIEW_SETTINGS* settings) {
  p.fontName = u"Tahoma";
  p.offsetX = 0;
  p.offsetY = -55;
  p.placement = VX_PLACE_ABOVE;
  p.margin = 20;
  p.angle = 0;
  p.align = 0;
  p.bold = p.italic = p.underline = p.halo = 0;
  if (settings && Night(settings)) Colour(p, true);
}

void VxDrawDinObj::AddDrawObjText(const cDObj& object, cDrawDObj& item) { item.time = object.time; }

void VxDrawDinObj::CollectItems(VxProjection* projection, VX_VIEW_SETTINGS* settings, const DObjMap& map,
                                uint8_t isNew) {
  for (const auto& type : map) {
    if (m_dict) {
      const int ind = m_dict->GetIndByObjCode(uint16_t(type.first));
      if (type.first > 0xFFFF || ind < 0 || !(m_dict->GetStatusMarks(ind) & VX_MARK_DRAW)) continue;
    }
    for (const auto& square : type.second)
      for (const cDObj& o : square.second) {
        cDrawDObj item;
        if (!ScreenPoint(projection, settings, o.lat, o.lon, &item.pos)) continue;
        item.time = o.time;
        item.isNew = isNew;
        AddDrawObjText(o, item);
        m_icons[type.first].push_back(item);
        if (!o.hasOwner) continue;
        cDrawDObj label = item;
        label.text = o.flag == 1 ? o.owner : VXString(u".");
        m_labels[type.first].push_back(label);
      }
  }
}

void VxDrawDinObj::PrepareDraw(VxProjection* projection, VX_VIEW_SETTINGS* settings, cFrame* screenFrame, bool) {
  if (!projection || !screenFrame || !settings) return;
  m_scale = settings->currentScale;
  if (LookUpPresentation()) m_pres->SetScaleLevel(unsigned(m_scale));
  std::lock_guard<std::mutex> hold(m_lock);
  m_icons.clear();
  m_labels.clear();
  CollectItems(projection, settings, m_points, 0);
  CollectItems(projection, settings, m_newPoints, 1);
}

bool VxDrawDinObj::OnDrawText(VxDevRecord* device, VX_VIEW_SETTINGS* settings, const cDrawDObj& item,
                              cMaskMap& mask, VX_TEXT_DRAW_PARAMS& params) {
  tagPOINT at = item.pos;
  device->FillTextParam(&at, nullptr, &params, item.text.c_str(), &m_pictureSize);
  cFrame box = FrameOf(params.bounds);
  if (m_overlap && mask.isMasked(&box)) return false;
  Colour(params, Night(settings));
  device->DrawText(&params, item.text.c_str());
  return true;
}

void VxDrawDinObj::DrawPlainText(VxDevRecord* device, VX_VIEW_SETTINGS* settings, const cDrawDObj& item,
                                 cMaskMap& mask) {
  VX_TEXT_DRAW_PARAMS p;
  p.fontName = u"Tahoma";
  p.size = 10;
  DefTextDrawParams(p, settings);
  const VXString text = DoubleTimeToString(item.time, true);
  tagPOINT at = item.pos;
  device->FillTextParam(&at, nullptr, &p, text.c_str(), &m_pictureSize);
  cFrame box = FrameOf(p.bounds);
  if (m_overlap && mask.isMasked(&box)) return;
  device->DrawText(&p, text.c_str());
  if (m_overlap) mask.setMask(&box);
}

// One item's elements; a skipped first element ends the item.
void VxDrawDinObj::DrawVariant(VxDevRecord* device, VX_VIEW_SETTINGS* settings, int obj, int elem,
                               const cDrawDObj& item, cMaskMap& mask, bool& firstText) {
  const bool night = Night(settings);
  vx_vector<cFrame> drawn;
  void* record = nullptr;
  m_pres->FormParams(m_pres->GetXml().getChildTagInd(obj), elem, &record);
  bool first = true;
  do {
    const int32_t kind = record ? *static_cast<const int32_t*>(record) : 0;
    bool skipped = true;
    tagPOINT at = item.pos;
    if (kind == VX_DRAW_PICTURE) {
      VX_PICTURE_DRAW_PARAMS p = *static_cast<const VX_PICTURE_DRAW_PARAMS*>(record);
      device->FillPoiPictureParam(&at, &p);
      m_pictureSize = tagSIZE{p.width, p.height};
      m_pres->StoreChachedElem(elem, sizeof p, &p);
      cFrame box = FrameOf(p.bounds);
      if (!(m_overlap && !item.isNew && mask.isMasked(&box))) {
        p.alpha = item.isNew ? 0x80 : 0;
        device->DrawPoiPicture(&p);
        drawn.push_back(box);
        skipped = false;
      }
    } else if (kind == VX_DRAW_TEXT) {
      VX_TEXT_DRAW_PARAMS t = *static_cast<const VX_TEXT_DRAW_PARAMS*>(record);
      if (firstText) m_textParams = t;
      firstText = false;
      if (OnDrawText(device, settings, item, mask, t)) {
        drawn.push_back(FrameOf(t.bounds));
        skipped = false;
      }
    } else if (kind == VX_DRAW_MARKER) {
      if (DrawMarkerElem(device, record, at, m_overlap, mask, night, m_symbolColour2, drawn)) skipped = false;
    }
    if (skipped && first) break;
    first = false;
  } while (m_pres->GetNextDrawElem(obj, elem, &record, &elem));
  if (m_overlap)
    for (cFrame& box : drawn) mask.setMask(&box);
}

void VxDrawDinObj::DrawType(VxDevRecord* device, VX_VIEW_SETTINGS* settings, uint32_t type,
                            const vx_vector<cDrawDObj>& items, cMaskMap& mask, bool& firstText) {
  const unsigned scale = unsigned(m_scale);
  int obj = m_pres->GetObjPresInd(scale, uint16_t(type));
  if (obj < 0 || type > 0xFFFF) obj = m_pres->GetDefObjPresInd(scale);
  if (obj < 0) return;
  const int elem = m_pres->GetPresIndByObjInd(obj, scale, 0, nullptr, nullptr, nullptr);
  for (const cDrawDObj& item : items) {
    tagPOINT at = item.pos;
    if (m_overlap && !item.isNew && mask.isMasked(&at)) continue;
    if (elem < 0) {
      DrawPlainText(device, settings, item, mask);
    } else {
      DrawVariant(device, settings, obj, elem, item, mask, firstText);
    }
  }
}

void VxDrawDinObj::Draw(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection, cMaskMap*) {
  if (!device || !settings || !projection || !device->GetViewport()) return;
  m_scale = settings->currentScale;
  if (!IsViewOnScale(m_scale)) return;
  double pitch = 0;
  projection->GetProjCamera(nullptr, nullptr, nullptr, &pitch);
  device->SetCoeffFont(settings->fontCoeff);
  if (m_dict && !(m_dict->GetFlagsUnion() & VX_MARK_DRAW)) return;
  if (m_symbolColour1 == 0xFFFFFFFF && m_symbolColour2 == 0xFFFFFFFF) {
    m_symbolColour1 = 0xE0E0E0;
    m_symbolColour2 = 0x606060;
  }
  cFrame screen = ViewRect(settings);
  PrepareDraw(projection, settings, &screen, pitch != 0);
  if (!m_pres) return;
  cMaskMap mask(2);
  if (m_overlap) mask.setMapFrame(&screen);
  bool firstText = true;
  for (const auto& type : m_icons) DrawType(device, settings, type.first, type.second, mask, firstText);
  DrawOwners(device, settings, &screen);
}

void VxDrawDinObj::DrawOwners(VxDevRecord* device, VX_VIEW_SETTINGS* settings, cFrame*) {
  if (!device || !settings) return;
  for (const auto& type : m_labels)
    for (const cDrawDObj& item : type.second) {
      VX_TEXT_DRAW_PARAMS p;
      DefTextDrawParams(p, settings);
      p.length = int32_t(item.text.size());
      tagPOINT at = item.pos;
      device->FillTextParam(&at, nullptr, &p, item.text.c_str(), &m_pictureSize);
      if (item.text.compare(u".") != 0) {
        const cFrame box = FrameOf(p.bounds);
        device->DrawRect(box, 2, m_labelFill, uint16_t(kLabelAlphaFill));
        device->DrawHollowRect(box, 1, m_labelBorder);
      }
      device->DrawText(&p, item.text.c_str());
    }
}
