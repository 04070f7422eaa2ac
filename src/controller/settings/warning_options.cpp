// CMainCommand's settings of what the car is warned about: the shown and
// warned POI layers of road signs and speed cameras, the detection's angle,
// distances, approach and warned road events, the POI warnings of the map's
// POI dictionary, the manual lane signs' detection and the voice manager's
// sound switch and packs; each does nothing without its owner.
#include <cmath>

#include "controller/main_command.h"
#include "controller/search_data/search_utils.h"
#include "mapdata/catalog/map_catalog.h"
#include "mapdata/document/map_document.h"
#include "mapview/navi/navi_view.h"
#include "mapview/workspace/neighbour_services.h"
#include "mapview/workspace/work_space.h"
#include "resources/object_dictionary.h"
#include "resources/resource_catalog.h"

namespace {

// Each kind has two POI layers; a switch sets both, a getter answers true
// when either is on.
const VX_MAP_PROPERTY kSignLayers[] = {70, 75};
const VX_MAP_PROPERTY kCameraLayers[] = {72, 76};

struct PoiPlace {
  VxMapCatalog* catalog;
  VxResources* resources;
};

void ShowLayers(const PoiPlace& at, const VX_MAP_PROPERTY (&layers)[2], bool on) {
  for (VX_MAP_PROPERTY p : layers) VXSearchUtils::SetShowPoi(on, p, at.catalog, at.resources);
}

bool LayersShown(const PoiPlace& at, const VX_MAP_PROPERTY (&layers)[2]) {
  for (VX_MAP_PROPERTY p : layers)
    if (VXSearchUtils::GetShowPoi(p, at.catalog, at.resources)) return true;
  return false;
}

void WarnLayers(const PoiPlace& at, const VX_MAP_PROPERTY (&layers)[2], bool on, bool visual) {
  for (VX_MAP_PROPERTY p : layers) VXSearchUtils::SetWarnPoi(on, p, at.catalog, at.resources, visual);
}

bool LayersWarned(const PoiPlace& at, const VX_MAP_PROPERTY (&layers)[2], bool visual) {
  for (VX_MAP_PROPERTY p : layers)
    if (VXSearchUtils::GetWarnPoi(p, at.catalog, at.resources, visual)) return true;
  return false;
}

}  // namespace

VxMapCatalog* CMainCommand::MapCatalog() const {
  const VxDocument* document = m_document ? m_document : (m_view ? m_view->GetDocument() : nullptr);
  return document ? document->GetCatalog() : nullptr;
}

VxResources* CMainCommand::Resources() const { return m_workSpace ? m_workSpace->GetResources() : nullptr; }

void CMainCommand::SetShowRoadSigns(bool on) {
  ShowLayers({MapCatalog(), Resources()}, kSignLayers, on);
  SetNeedDrawMap(true);
}

bool CMainCommand::GetShowRoadSigns() { return LayersShown({MapCatalog(), Resources()}, kSignLayers); }

void CMainCommand::SetShowRadars(bool on) {
  ShowLayers({MapCatalog(), Resources()}, kCameraLayers, on);
  SetNeedDrawMap(true);
}

bool CMainCommand::GetShowRadars() { return LayersShown({MapCatalog(), Resources()}, kCameraLayers); }

// visual false: the spoken warnings; true: the ones shown on the map.
void CMainCommand::SetWarnRoadSigns(bool on, bool visual) {
  WarnLayers({MapCatalog(), Resources()}, kSignLayers, on, visual);
}

bool CMainCommand::GetWarnRoadSigns(bool visual) {
  return LayersWarned({MapCatalog(), Resources()}, kSignLayers, visual);
}

void CMainCommand::SetWarnRadars(bool on, bool visual) {
  WarnLayers({MapCatalog(), Resources()}, kCameraLayers, on, visual);
}

bool CMainCommand::GetWarnRadars(bool visual) {
  return LayersWarned({MapCatalog(), Resources()}, kCameraLayers, visual);
}

void CMainCommand::SetCodirDetectAngle(int degrees) {
  if (VxMakeDetection* detection = m_workSpace ? m_workSpace->GetMakeDetection() : nullptr)
    detection->SetCodirDetectAngle(double(degrees));
}

int CMainCommand::GetCodirDetectAngle() {
  VxMakeDetection* detection = m_workSpace ? m_workSpace->GetMakeDetection() : nullptr;
  return detection ? int(std::trunc(detection->GetCodirDetectAngle())) : CVxCommand::GetCodirDetectAngle();
}

void CMainCommand::SetRouteDetectionDist(int metres) {
  if (VxMakeDetection* detection = m_workSpace ? m_workSpace->GetMakeDetection() : nullptr)
    detection->SetRouteDetectionDist(metres);
}

int CMainCommand::GetRouteDetectionDist() {
  VxMakeDetection* detection = m_workSpace ? m_workSpace->GetMakeDetection() : nullptr;
  return detection ? detection->GetRouteDetectionDist() : 0;
}

// A negative distance would wrap to a huge one: it is no approach warning.
void CMainCommand::SetWarnApproach(int metres) {
  if (VxMakeDetection* detection = m_workSpace ? m_workSpace->GetMakeDetection() : nullptr)
    detection->SetApproachDist(metres > 0 ? unsigned(metres) : 0u);
}

int CMainCommand::GetWarnApproach() {
  VxMakeDetection* detection = m_workSpace ? m_workSpace->GetMakeDetection() : nullptr;
  return detection ? int(detection->GetApproachDist()) : 0;
}

// The road events (dynamic POI kinds) the car is warned of.
void CMainCommand::SetWarnDPOI(int mask) {
  if (VxMakeDetection* detection = m_workSpace ? m_workSpace->GetMakeDetection() : nullptr)
    detection->SetDpoiMask(unsigned(mask));
}

int CMainCommand::GetWarnDPOI() {
  VxMakeDetection* detection = m_workSpace ? m_workSpace->GetMakeDetection() : nullptr;
  return detection ? int(detection->GetDpoiMask()) : 0;
}

// The POI warnings go by the dictionary of the map's POI layer for warnings.
const VX_MAP_PROPERTY kWarnPoiLayer = 66;

int CMainCommand::GetWarnPOI(VXSetingsList* list) {
  if (!list) return 0;
  VxDictionary* pois = nullptr;
  if (!VXSearchUtils::GetDict4Poi(&pois, MapCatalog(), Resources(), kWarnPoiLayer)) return 1;
  int* objects = nullptr;
  const int count = pois->GetListDetectableObj(&objects);
  for (int i = 0; i < count; ++i) {
    const vxchar* acron = pois->GetAcronByInd(objects[i]);
    if (acron) list->AddChild(acron, (pois->GetStatusMarks(objects[i]) & VX_MARK_DETECT) != 0, nullptr);
  }
  return 1;
}

void CMainCommand::SetWarnPOI(VXSetingsList* list) {
  VxDictionary* pois = nullptr;
  if (!list || !VXSearchUtils::GetDict4Poi(&pois, MapCatalog(), Resources(), kWarnPoiLayer)) return;
  for (unsigned i = 0; i < list->size(); ++i) {
    const int object = pois->GetIndByObjAcron((*list)[i].key.c_str());
    if (object >= 0 && (pois->GetStatusMarks(object) & VX_MARK_DETECTABLE))
      pois->SwitchOnDetect(object, (*list)[i].checked, false);
  }
}

// The manual lane signs ("TRLMAN" of the road-sign dictionary) are detected
// only while lanes are shown, and only where the dictionary lets them be.
void CMainCommand::SetTrLaneVal(int value) {
  m_trafficLane = value;
  VxDictionary* signs = nullptr;
  if (!VXSearchUtils::GetDict4Poi(&signs, MapCatalog(), Resources(), kSignLayers[0])) return;
  const int manual = signs->GetIndByObjAcron(u"TRLMAN");
  if (manual >= 0 && (signs->GetStatusMarks(manual) & VX_MARK_DETECTABLE))
    signs->SwitchOnDetect(manual, value != 0, false);
}

void CMainCommand::SetPlaySounds(bool play) {
  if (VXVoiceManager* voices = m_workSpace ? m_workSpace->GetVoiceManager() : nullptr) voices->SetPlaySounds(play);
}

bool CMainCommand::GetPlaySounds() {
  VXVoiceManager* voices = m_workSpace ? m_workSpace->GetVoiceManager() : nullptr;
  return voices ? voices->GetPlaySounds() : CVxCommand::GetPlaySounds();
}

vx_vector<VXString>* CMainCommand::GetVoicePackList() {
  VXVoiceManager* voices = m_workSpace ? m_workSpace->GetVoiceManager() : nullptr;
  return voices ? const_cast<vx_vector<VXString>*>(&voices->GetVoicePackList()) : nullptr;
}

void CMainCommand::SetCurVoicePackName(const vxchar* name) {
  if (VXVoiceManager* voices = m_workSpace ? m_workSpace->GetVoiceManager() : nullptr)
    voices->SetCurVoicePackName(name);
}

VXString CMainCommand::GetCurVoicePackName() {
  VXVoiceManager* voices = m_workSpace ? m_workSpace->GetVoiceManager() : nullptr;
  return voices ? voices->GetCurVoicePackName() : VXString();
}
