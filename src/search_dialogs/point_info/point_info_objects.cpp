// VXPointInfo's object families: the general POIs around the point, the
// dynamic layers' objects (advertising POIs, text notes, dynamic POIs) and
// the monitored friends, each searched, handed out nearest first and ended.
#include <cmath>

#include "controller/search_data/search_utils.h"
#include "foundation/memory/memory_boundary.h"
#include "gui/images/image_container.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapview/navi/navi_neighbours.h"
#include "mapview/workspace/neighbour_services.h"
#include "platform/command_interface.h"
#include "platform/screen_info.h"
#include "search/search_index.h"
#include "search_dialogs/point_info/point_info.h"
#include "search_dialogs/poi/adv_poi_info_dialog.h"

namespace {

// Runs three independent searches around a point, each started by its Init method, read by
// repeated GetNext calls until 0, and ended by its FInit method. The general POIs come from an
// index that this object loads and owns, while the dynamic layers and the friends container are
// borrowed and hold their own search state, so ending those means resetting them. Points arrive in
// radians and radii in metres; the searches take degrees and kilometres, and found positions are
// turned back into radians.
constexpr VX_MAP_PROPERTY kGeneralPoi = 66;

const vxchar* const kDpoiNames[] = {u"subset_poi_text",   u"subset_poi_radar", u"subset_poi_dps",
                                    u"subset_poi_badroad", u"subset_poi_dtp",   u"subset_poi_blocked",
                                    u"subset_poi_evac",    u"subset_poi_achtung"};

// Runs before each read, so a record the caller reuses carries no text over, such as a note's Text
// into a later dynamic POI.
void Clear(VXPointInfoDPOIRes& res) {
  res.Image.clear();
  res.Name.clear();
  res.Text.clear();
  res.dTime = 0;
  res.nCode = 0xFFFFFFFF;
}

struct Found {
  double lat = 0, lon = 0, time = 0;
  unsigned spare = 0, index = 0, code = 0;
};

// A null layer counts as exhausted, which lets GetNextNearestDPOI fall through to the next one.
template <class Layer>
bool NextOf(Layer* layer, Found& f) {
  return layer && layer->GetNextItem(&f.lat, &f.lon, &f.time, &f.spare, &f.index, &f.code);
}

// The dynamic POI type's image under its name, and its text id.
void TypeTexts(unsigned type, VXPointInfoDPOIRes& res) {
  vxchar image[VXSearchUtils::kPoiImgNameSize];
  if (VXPointInfo::GetDPOIImg(image, type)) res.Image = image;
  res.Name = VXPointInfo::GetDPOIName(type);
}

// The advertising POI's texts and the picture of the size index, which the
// image container keeps under ":" and the picture's name, replaced when the
// server sent another.
void AdvertTexts(VxDrawAdvDinPoi* layer, unsigned code, unsigned sizeIndex, VXPointInfoDPOIRes& res) {
  const cAdvPoiInfo* info = layer->GetAdvPoiInfo(code);
  // The object is still handed out without its details: the caller sets position, time and code
  // afterwards.
  if (!info) return;
  res.Name = info->title;
  res.Text = info->label;
  const vxchar* name = nullptr;
  BMP* bmp = nullptr;
  if (!info->GetBmpByIdx(sizeIndex < 3 ? sizeIndex : 3, &name, &bmp)) return;
  res.Image = VxRegisterAdvPicture(name, bmp);
}

CMonitoringContainer* Friends() {
  VXPagingClient* pager = GetPager();
  return pager ? &pager->GetMonitoringContainer() : nullptr;
}

}  // namespace

// Each of the three calls does nothing when its search was not started. Layers given to
// InitDPOIInfo are reset here, so they must outlive this object unless FInitDPOIInfo was called
// earlier.
VXPointInfo::~VXPointInfo() {
  FInitPOIInfo();
  FInitDPOIInfo();
  FInitMonObjInfo();
}

int VXPointInfo::InitPOIInfo(jFL point, VxSearch** index, VxDictionary* dict, unsigned long radius) {
  if (!m_pCatalog || !m_pCatalog->GetMapsNumber() || !dict || !index) return 0;
  *index = nullptr;
  const GEO_POINT at = jFL2Geo_Point(point);
  const int map = m_pCatalog->PickUpProperCoverageForOnePoint(&at);
  if (map < 0) return 0;
  // Deletes the previous search's index, so a pointer the caller kept from an earlier call is dead
  // from here on.
  FInitPOIInfo();
  VxSearch* poi = NewIndex();
  if (!poi) return 0;
  const vxchar* path = m_pCatalog->GetMapPath(uint32_t(map));
  // LoadSearch reports success as 0. The radius goes in as kilometres: 100 metres become 0.1.
  if (VXSearchUtils::LoadSearch(poi, path, kGeneralPoi, m_pCatalog) == 0 &&
      poi->SetPoiSpaceSearch(at.lat, at.lon, double(radius) / 1000.0)) {
    poi->SetDictionary(dict);
    // The member owns the index and the caller only borrows it through *index, until FInitPOIInfo
    // or the next successful start. This holds even when the enumeration below returns 0.
    m_pPoiSearch = *index = poi;
    int more = 0;
    return poi->InitItemEnum(u"", &more, nullptr);
  }
  // The index has not reached the member yet, so it must be freed here.
  delete poi;
  return 0;
}

int VXPointInfo::GetNextNearestPOI(VXPointInfoPOIRes& res) {
  if (!m_pPoiSearch) return 0;
  const vxchar* name = nullptr;
  uint32_t pos = 0, region = 0, item = 0;
  double lat = 0, lon = 0;
  if (!m_pPoiSearch->GetNextItem(&name, &pos, &lat, &lon, &region, &item, nullptr)) return 0;
  // A 0 from here means that memory ran out, which the caller cannot tell from the end of the
  // list.
  return VxFailOnNoMemory("hand out a POI", [&] {
    res.nPoiNdx = item;
    res.Name = name ? name : u"";
    res.point = Geo_Point2jFL(GEO_POINT{lat, lon});
    return 1;
  });
}

void VXPointInfo::FInitPOIInfo() {
  delete m_pPoiSearch;
  m_pPoiSearch = nullptr;
}

int VXPointInfo::InitDPOIInfo(jFL point, VxDrawDinPoi* dynamic, VxDrawDinTextPoi* text, VxDrawAdvDinPoi* advert,
                              unsigned long radius) {
  // The layers are kept for the reads that follow and are not owned.
  m_pDinPoi = dynamic;
  m_pDinTextPoi = text;
  m_pAdvDinPoi = advert;
  const GEO_POINT at = jFL2Geo_Point(point);
  const double km = double(radius) / 1000.0;
  unsigned sum = 0;
  // The cast gives both list elements one type, which the braced list needs.
  for (VxDrawDinPoi* layer : {static_cast<VxDrawDinPoi*>(advert), dynamic}) {
    if (!layer) continue;
    sum += layer->SearchItems(at.lat, at.lon, km);
    layer->StartEnumItems();
  }
  // The text layer says only whether it found any.
  if (text) {
    if (text->SearchItems(at.lat, at.lon, km)) sum += text->GetCountResults();
    text->StartEnumItems();
  }
  if (sum) VXSearchUtils::InitMapPOIImgs();
  return int(sum);
}

int VXPointInfo::GetNextNearestDPOI(VXPointInfoDPOIRes& res) {
  const unsigned sizeIndex = GetDPOIImageNdx();
  Clear(res);
  Found f;
  return VxFailOnNoMemory("hand out a dynamic object", [&] {
    // Each layer is drained before the next is asked, so the order is nearest first only within a
    // layer: an advertising POI 90 metres away comes before a dynamic POI at 10.
    if (NextOf(m_pAdvDinPoi, f)) {
      res.nKind = VXPointInfoDPOIRes::kAdvert;
      AdvertTexts(m_pAdvDinPoi, f.code, sizeIndex, res);
    } else if (NextOf(m_pDinTextPoi, f)) {
      res.nKind = VXPointInfoDPOIRes::kText;
      TypeTexts(f.code, res);
      // The note is looked up by the item's index, while its code gives only the type.
      const vxchar* note = m_pDinTextPoi->GetItemText(f.index);
      if (note) res.Text = note;
    } else if (NextOf(m_pDinPoi, f)) {
      res.nKind = VXPointInfoDPOIRes::kDynamic;
      TypeTexts(f.code, res);
    } else {
      return 0;
    }
    res.point = Geo_Point2jFL(GEO_POINT{f.lat, f.lon});
    res.dTime = f.time;
    res.nCode = f.code;
    return 1;
  });
}

// The pointers are dropped after the reset, so a second call finds nothing to do.
void VXPointInfo::FInitDPOIInfo() {
  for (VxDrawDinPoi* layer : {m_pDinPoi, static_cast<VxDrawDinPoi*>(m_pAdvDinPoi)})
    if (layer) layer->ResetSearch();
  if (m_pDinTextPoi) m_pDinTextPoi->ResetSearch();
  m_pDinPoi = nullptr;
  m_pDinTextPoi = nullptr;
  m_pAdvDinPoi = nullptr;
}

int VXPointInfo::InitMonObjInfo(jFL point, unsigned long radius) {
  CMonitoringContainer* friends = Friends();
  if (!friends) return 0;
  const GEO_POINT at = jFL2Geo_Point(point);
  friends->SearchItems(at.lat, at.lon, double(radius) / 1000.0);
  // Set even when nothing is found, so that FInitMonObjInfo still resets the container's search.
  m_monSearch = true;
  uint32_t count = 0;
  // The container tells only whether it found any: the finds are counted
  // by walking them once.
  for (friends->StartEnumItems(); friends->GetNextItem(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);)
    ++count;
  // The counting walk ran the enumeration to its end; without this restart the first
  // GetNextNearestMonObj would return 0.
  friends->StartEnumItems();
  if (count) VXSearchUtils::InitMapPOIImgs();
  return int(count);
}

int VXPointInfo::GetNextNearestMonObj(VXPointInfoDPOIRes& res) {
  Clear(res);
  // The container is looked up again on each call instead of being stored, and is left alone
  // unless InitMonObjInfo started a search.
  CMonitoringContainer* friends = m_monSearch ? Friends() : nullptr;
  double lat = 0, lon = 0, time = 0;
  uint32_t spare = 0, index = 0, id = 0;
  if (!friends || !friends->GetNextItem(&lat, &lon, &time, &spare, &index, &id)) return 0;
  res.point = Geo_Point2jFL(GEO_POINT{lat, lon});
  res.dTime = time;
  res.nCode = id;
  CMonitoringObject* object = friends->GetObject(id, nullptr);
  if (!object) return 1;
  return VxFailOnNoMemory("hand out a friend", [&] {
    res.Name = object->GetObjName();
    res.nKind = VXPointInfoDPOIRes::kFriend;
    res.Image = CMonitoringContainer::GetMonStatusImg(object->GetObjStatus());
    return 1;
  });
}

void VXPointInfo::FInitMonObjInfo() {
  CMonitoringContainer* friends = m_monSearch ? Friends() : nullptr;
  if (friends) friends->ResetSearch();
  m_monSearch = false;
}

// The type is the table index, so the order of kDpoiNames matters: 1 gives subset_poi_radar, and 8
// or more gives NONE.
const vxchar* VXPointInfo::GetDPOIName(unsigned type) { return type < 8 ? kDpoiNames[type] : u"NONE"; }

vxchar* VXPointInfo::GetDPOIImg(vxchar* out, unsigned type) {
  if (!out) return nullptr;
  VXString category;
  if (!VxFailOnNoMemory("name a dynamic POI image", [&] {
        // Pads the type to two digits, so 3 gives DPOI_03.
        category.Format(u"DPOI_%02d", type);
        return 1;
      }))
    return nullptr;
  return VXSearchUtils::GetPOIImgName(out, category.c_str());
}

unsigned VXPointInfo::GetDPOIImageNdx() {
  const tagRECT r = GetIScreenInfo()->GetFullScreenRect();
  // Widened before multiplying, so the product cannot overflow 32 bits.
  const int64_t area = int64_t(r.right - r.left) * int64_t(r.bottom - r.top);
  // The first two bounds belong to the larger size, the last to the smaller: 320 by 240 is 76800
  // and gives 0, 480 by 320 is 153600 and gives 1, 800 by 480 is 384000 and gives 2, 800 by 600 is
  // 480000 and gives 3.
  return area < 108101 ? 0 : area < 296101 ? 1 : area <= 466100 ? 2 : 3;
}
