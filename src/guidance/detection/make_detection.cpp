/*
 * Turns each position fix into selected POIs, warning objects and spoken warnings. Init builds the
 * detector and its two sources and must run before fixes have any effect. ObjectApproachState then
 * refreshes the current route edge, runs the detector if the fix calls for it, passes the warnings
 * to their layer, and sends the detected objects through SelectPoi and Announce. Speech passes
 * through one approach controller, which decides whether a wave is due again. Most calls do
 * nothing or give zero while the detector or source is not made yet.
 */
#include "guidance/detection/make_detection.h"

#include <new>

#include "foundation/geometry/geo_point.h"
#include "guidance/detection/dpoi_source.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapdata/document/map_document.h"
#include "mapdata/poi/poi_frame_enum.h"
#include "mapview/layers/objects/warning_objects.h"
#include "mapview/layers/poi/draw_poi.h"
#include "mapview/route_links/route_guidance.h"
#include "mapview/workspace/work_space.h"
#include "platform/command_interface.h"
#include "resources/object_dictionary.h"
#include "resources/resource_catalog.h"

namespace {

constexpr const vxchar* kSignsDictionary = u"TrafficSign";
constexpr unsigned kMarkDetect = 0x20;
constexpr unsigned kMarkDistanceBySpeed = 0x100;
// Only a course above this value lets a fix start a detection.
constexpr double kNoCourse = -7200;

bool IsSignLayer(unsigned kind) {
  return kind == VxMakeDetectionImpl::kSignLayer || kind == VxMakeDetectionImpl::kSignLayer2;
}
bool IsCameraLayer(unsigned kind) {
  return kind == VxMakeDetectionImpl::kCameraLayer || kind == VxMakeDetectionImpl::kCameraLayer2;
}

}  // namespace

void VxRegisterDetection() {
  // The current set is read, one entry changed and the set written back, so the other factories
  // stay as they were registered.
  VxNeighbourFactories make = VxGetNeighbourFactories();
  make.detection = [](VxWorkSpace* ws) -> VxMakeDetection* { return new VxMakeDetectionImpl(ws); };
  VxSetNeighbourFactories(make);
}

VxMakeDetectionImpl::~VxMakeDetectionImpl() {
  // The detector only refers to the sources, so it goes first.
  delete m_detector;
  delete m_dpoiSource;
  delete m_poiEnum;
  delete m_mapPoiSource;
}

void VxMakeDetectionImpl::Init(VxDocument* document, VxProjection* projection, VxDrawPoi* poiLayer,
                               VxDrawDinPoi* dynamicPoiLayer) {
  // The objects are made once and keep the projection and layers of that first call. A later Init
  // changes the map catalog and registers the sources again, which is why the source list is
  // cleared below: otherwise each source would be in it twice.
  if (!m_detector) {
    m_detector = NewDetector();
    m_poiEnum = new VxPoiFrameEnum(projection);
    m_mapPoiSource = new VxDetectPoiSource(m_workSpace, m_poiEnum);
    m_dpoiSource = new VxDetectDateDPOI(dynamicPoiLayer);
    m_poiLayer = poiLayer;
  }
  m_poiEnum->SetMapCatalog(document ? document->GetCatalog() : nullptr);
  m_detector->ClearDataSource();
  m_detector->AddDataSource(m_mapPoiSource);
  m_detector->AddDataSource(m_dpoiSource);
  m_initialised = true;
  unsigned codes[2], count = 0;
  // The count moves on only after a hit, so the codes found are packed from the front. If just the
  // second acronym is known, its code lands in codes[0] and count is 1.
  for (const vxchar* acronym : {u"BUMPSP", u"DNGMHV"}) {
    if (GetTraffObjCodeByAcron(acronym, codes[count])) ++count;
  }
  if (count) m_detector->SetDetWidthObj(codes, count);
  const unsigned speedKinds[] = {2};
  m_detector->SetDpoiSpeedObj(speedKinds, 1);
}

bool VxMakeDetectionImpl::GetTraffObjCodeByAcron(const vxchar* acronym, unsigned& code) const {
  VxResources* resources = m_workSpace ? m_workSpace->GetResources() : nullptr;
  VxDictionary* signs = nullptr;
  if (!resources || !resources->GetDictionary(kSignsDictionary, &signs) || !signs) return false;
  code = signs->GetCodeByInd(signs->GetIndByObjAcron(acronym));
  // 65535 is the code that counts as not found. The output is written in that case too, so callers
  // must go by the result.
  return code != 65535;
}

void VxMakeDetectionImpl::SetDpoiMask(unsigned mask) {
  if (m_dpoiSource) m_dpoiSource->SetDpoiMask(mask);
}

unsigned VxMakeDetectionImpl::GetDpoiMask() const { return m_dpoiSource ? m_dpoiSource->GetDpoiMask() : 0; }

void VxMakeDetectionImpl::SetApproachDist(unsigned metres) {
  if (m_initialised && m_detector) m_detector->SetDetectionDistances(0, metres);
}

unsigned VxMakeDetectionImpl::GetApproachDist() const {
  return m_detector ? static_cast<unsigned>(m_detector->GetDetectionDistance()) : 0;
}

bool VxMakeDetectionImpl::ObjectApproachState(double latitude, double longitude, double course, double speed,
                                              CRouteManager* routeManager, VxProjection*, VxDrawWarnObj* warnings) {
  if (!m_initialised || !m_detector) return false;
  if (m_poiLayer) m_poiLayer->ResetSelectedCookie();
  CRouEdgeInfo& edge = m_edge;
  // Emptied on every fix, so that no edge of an earlier route remains when there is no route
  // manager.
  edge = CRouEdgeInfo();
  if (routeManager) routeManager->GetCurEdgeInfo(edge);
  if (warnings) {
    warnings->ResetObjects();
    warnings->SetSpeed(speed);
    warnings->SetRouEdgeInfo(&edge);
  }
  VX_DETECTED_OBJ* objects = nullptr;
  int count = 0;
  if (m_detector->GetDetectionDistance() != 0 && course > kNoCourse) {
    cPoint position;
    position.x = vx_geo_units(longitude);
    position.y = vx_geo_units(latitude);
    // When this says no, count stays 0 and nothing is selected or spoken for the fix, yet the
    // warning layer is still filled from the detector's list further down.
    if (m_detector->IsChangeCondition(&position, course)) {
      const double lookAhead = VxDetector::GetDetecionDistance(speed);
      // Comes before the checker's Init, which builds its rectangles with this half-width.
      m_checker.SetHalfWidth(m_routeDetectionDist);
      // A null route has the detector work without the on-route test; it stays null without a
      // route or with detection by route switched off.
      VxIsRoute* route = nullptr;
      if (m_useDetectionByRoute && routeManager && routeManager->IsRoute()) {
        m_checker.Init(routeManager, lookAhead);
        route = &m_checker;
      }
      m_detector->SetCurrRouteEdgeInfo(&edge);
      count = m_detector->MakeDetection(&position, course, speed, route, &objects);
    }
  }
  VX_WARNING_OBJ* warned = nullptr;
  const int warnCount = m_detector->GetWarnObects(&warned);
  if (warnings) {
    for (int i = 0; i < warnCount && warned; ++i) warnings->AddWarnObject(&warned[i]);
    warnings->CheckChangeContent();
    if (warnings->IsSoundWarn(1)) sayHighSpeed();
  }
  if (count > 0 && objects) {
    SelectPoi(objects, count);
    for (int i = 0; i < count; ++i) Announce(objects[i], i);
  }
  // True tells the caller that the warnings or the POI selection changed with this fix.
  if (warnings && warnings->IsContentChanged()) return true;
  return m_poiLayer && m_poiLayer->IsSelectionChanged();
}

// Hands every detected sign and camera to the layer. When there is none and nothing is selected
// yet, the first object is taken if it is a map POI. It reads objects[0], so count must be above
// zero, as the caller checks.
void VxMakeDetectionImpl::SelectPoi(const VX_DETECTED_OBJ* objects, int count) {
  if (!m_poiLayer) return;
  bool matched = false;
  for (int i = 0; i < count; ++i) {
    const unsigned kind = objects[i].Kind();
    if (objects[i].source != VX_DETECT_TAG_MPOI || !(IsSignLayer(kind) || IsCameraLayer(kind))) continue;
    m_poiLayer->SetSelectedId(objects[i].cookie);
    matched = true;
  }
  if (!matched && m_poiLayer->GetSelectedId() == VX_NO_SELECTED_POI && objects[0].source == VX_DETECT_TAG_MPOI)
    m_poiLayer->SetSelectedId(objects[0].cookie);
}

// A dynamic POI is spoken only as the first object. A map POI has to pass the distance tests, the
// user's setting if it is a sign or camera, and the detect mark in its dictionary, which is looked
// up last.
void VxMakeDetectionImpl::Announce(const VX_DETECTED_OBJ& object, int index) {
  if (object.source == VX_DETECT_TAG_DPOI) {
    if (index == 0) sayApproach(DpoiWave(object.Kind()), object);
    return;
  }
  // Only the first object may go on with a negative distance. The two marker values tested next
  // are dropped at any index.
  if (object.source != VX_DETECT_TAG_MPOI || (index != 0 && object.distance < 0)) return;
  if (object.distance == VX_DETECTED_OBJ::kOutOfView || object.distance == VX_DETECTED_OBJ::kOutOfRange) return;
  const unsigned kind = object.Kind();
  CVxCommand* command = GetCommandProcessor();
  // Without a command processor the setting counts as off, and signs stay silent; cameras follow
  // the same rule.
  if (IsSignLayer(kind) && !(command && command->GetWarnRoadSigns(false))) return;
  if (IsCameraLayer(kind) && !(command && command->GetWarnRadars(false))) return;
  VXString acronym;
  unsigned marks = 0;
  if (!PoiAcronym(object, acronym, marks) || acronym.empty() || !(marks & kMarkDetect)) return;
  // The change is made on a copy, as the caller's object is const. A distance of 0 has no distance
  // word, so a sign without the by-speed mark is announced by its wave alone.
  VX_DETECTED_OBJ said = object;
  if (IsSignLayer(kind) && !(marks & kMarkDistanceBySpeed)) said.distance = 0;
  sayApproach(acronym.c_str(), said);
}

// The map the POI lies in names the topic, the topic names the dictionary, and the POI's object
// code gives the entry there. The outputs are set only when the whole chain succeeds.
bool VxMakeDetectionImpl::PoiAcronym(const VX_DETECTED_OBJ& object, VXString& acronym, unsigned& marks) {
  VxMapCatalog* catalog = m_poiEnum ? m_poiEnum->GetMapCatalog() : nullptr;
  VxResources* resources = m_workSpace ? m_workSpace->GetResources() : nullptr;
  CPoiFrameObject poi(m_poiEnum);
  if (!catalog || !resources || !poi.InitByObjInd(object.cookie)) return false;
  const vxchar* topic = catalog->GetPoiTopicName(poi.GetMapProp(), poi.GetIndMap());
  VxDictionary* dictionary = nullptr;
  if (!topic || !resources->GetDictionary(topic, &dictionary) || !dictionary) return false;
  const int ind = dictionary->GetIndByObjCode(poi.GetObjCode());
  const vxchar* text = ind >= 0 ? dictionary->GetAcronByInd(ind) : nullptr;
  if (!text) return false;
  acronym = text;
  marks = dictionary->GetStatusMarks(ind);
  return true;
}

const vxchar* VxMakeDetectionImpl::DistanceWave(double metres) {
  static const struct {
    double above;
    const vxchar* wave;
  } kWords[] = {{1200, u"in1500"}, {950, u"in1000"}, {850, u"in0900"}, {750, u"in0800"}, {650, u"in0700"},
                {550, u"in0600"},  {450, u"in0500"}, {350, u"in0400"}, {250, u"in0300"}, {150, u"in0200"}};
  // The table runs from far to near and the first threshold exceeded wins: 700 m fails 750, passes
  // 650 and gives in0700, while exactly 650 m gives in0600. The order of the rows must therefore
  // stay descending.
  for (const auto& w : kWords) {
    if (metres > w.above) return w.wave;
  }
  return nullptr;
}

const vxchar* VxMakeDetectionImpl::DpoiWave(unsigned kind) {
  static const vxchar* const kWaves[] = {u"radars",        u"appr2patrol",     u"appr2badroad", u"appr2accident",
                                         u"appr2closedroad", u"appr2tug", u"appr2danger"};
  // Kinds count from 1 and the table from 0, so kind 4 gives appr2accident; 0, 8 and above get the
  // general wave.
  return kind >= 1 && kind <= 7 ? kWaves[kind - 1] : u"approach";
}

void VxMakeDetectionImpl::sayApproach(const vxchar* wave, const VX_DETECTED_OBJ& object) {
  const unsigned kind = object.Kind();
  const uint32_t repeatMs = IsCameraLayer(kind) ? 5000 : 15000;
  VXVoiceManager* voices = m_workSpace ? m_workSpace->GetVoiceManager() : nullptr;
  // The controller is asked first, even when there is no voice manager. Cameras may repeat after 5
  // seconds, the rest after 15.
  if (!m_approach.NeedToSay(wave, object, repeatMs) || !voices) return;
  // The distance word goes before the wave, so 500 m to a patrol plays in0500 and then
  // appr2patrol.
  if (const vxchar* word = DistanceWave(object.distance)) voices->PlayWave(word, true);
  voices->PlayWave(wave, false);
}

void VxMakeDetectionImpl::sayHighSpeed() {
  VX_DETECTED_OBJ none;
  // Speeding belongs to no POI, so the controller gets an object with cookie 0 to go with the wave
  // name.
  none.cookie = 0;
  VXVoiceManager* voices = m_workSpace ? m_workSpace->GetVoiceManager() : nullptr;
  if (m_approach.NeedToSay(u"warnhighspeed", none, 5000) && voices) voices->PlayWave(u"warnhighspeed", false);
}
