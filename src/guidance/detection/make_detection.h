// VxMakeDetectionImpl: the detection front end the work space owns and the
// navigation view feeds with every position fix. It runs the detector over
// the map-POI and dynamic-POI sources with the on-route checker, fills the
// warning layer and the POI selection, and speaks the warnings of cameras,
// signs, road events and speeding through the voice manager. Guidance layer;
// engine thread.
#pragma once

#include <cstdint>

#include "foundation/text/wide_string.h"
#include "guidance/detection/approach_controller.h"
#include "guidance/detection/detector.h"
#include "guidance/detection/on_route_checker.h"
#include "guidance/detection/poi_source.h"
#include "guidance/detection/route_detection.h"
#include "mapdata/road_graph/rou_edge_info.h"
#include "mapview/workspace/neighbour_services.h"

class VxDetectDateDPOI;
class VxPoiFrameEnum;

// Has the work space make the front end below.
void VxRegisterDetection();

class VxMakeDetectionImpl : public VxMakeDetection {
 public:
  // Dynamic POI kinds, the wave of each and the POI layers of signs and
  // cameras.
  static constexpr unsigned kSignLayer = 70, kCameraLayer = 72, kSignLayer2 = 75, kCameraLayer2 = 76;

  explicit VxMakeDetectionImpl(VxWorkSpace* workSpace) : VxMakeDetection(workSpace), m_workSpace(workSpace) {}
  ~VxMakeDetectionImpl() override;
  VxMakeDetectionImpl(const VxMakeDetectionImpl&) = delete;
  VxMakeDetectionImpl& operator=(const VxMakeDetectionImpl&) = delete;

  void Init(VxDocument* document, VxProjection* projection, VxDrawPoi* poiLayer, VxDrawDinPoi* dynamicPoiLayer) override;
  bool ObjectApproachState(double latitude, double longitude, double course, double speed, CRouteManager* routeManager,
                           VxProjection* projection, VxDrawWarnObj* warnings) override;

  void SetDpoiMask(unsigned mask) override;
  unsigned GetDpoiMask() const override;
  void SetRouteDetectionDist(int metres) override {
    if (metres != 0) m_routeDetectionDist = metres;
  }
  int GetRouteDetectionDist() const override { return m_routeDetectionDist; }
  void SetCodirDetectAngle(double degrees) override {
    if (m_detector) m_detector->SetCodirAngle(degrees);
  }
  double GetCodirDetectAngle() const override { return m_detector ? m_detector->GetCodirAngle() : 0; }
  void SetApproachDist(unsigned metres) override;
  unsigned GetApproachDist() const override;
  void ResetDetectedObjects() override {
    if (m_detector) m_detector->ResetDetectedObj();
  }
  void SetUseDetectionByRoute(bool on) { m_useDetectionByRoute = on; }

  // The spoken warnings.
  void sayApproach(const vxchar* wave, const VX_DETECTED_OBJ& object);
  void sayHighSpeed();

  // The distance word of a distance in metres; null below 150 m.
  static const vxchar* DistanceWave(double metres);
  // The wave of a dynamic POI kind.
  static const vxchar* DpoiWave(unsigned kind);

  VxDetector* GetDetector() const { return m_detector; }
  VxPoiFrameEnum* GetPoiEnum() const { return m_poiEnum; }
  VxOnRouteChecker& GetOnRouteChecker() { return m_checker; }
  bool IsInitialised() const { return m_initialised; }

 protected:
  // The detector Init makes; tests hand in a scripted one.
  virtual VxDetector* NewDetector() { return new VxDetector(); }
  // A map POI's acronym and dictionary status marks, through the POI
  // enumerator, the map's topic and the resources' dictionary.
  virtual bool PoiAcronym(const VX_DETECTED_OBJ& object, VXString& acronym, unsigned& marks);

 private:
  bool GetTraffObjCodeByAcron(const vxchar* acronym, unsigned& code) const;
  void SelectPoi(const VX_DETECTED_OBJ* objects, int count);
  void Announce(const VX_DETECTED_OBJ& object, int index);

  VxDrawPoi* m_poiLayer = nullptr;
  VxWorkSpace* m_workSpace;
  VxDetector* m_detector = nullptr;
  VxPoiFrameEnum* m_poiEnum = nullptr;
  VxDetectPoiSource* m_mapPoiSource = nullptr;
  VxDetectDateDPOI* m_dpoiSource = nullptr;
  VxRouteDetection m_routeDetection;
  VxOnRouteChecker m_checker;
  bool m_initialised = false;
  CApproachController m_approach;
  bool m_useDetectionByRoute = true;
  int m_routeDetectionDist = 50;
  // The current route edge of the last fix; the detector keeps a pointer to it.
  CRouEdgeInfo m_edge;
};
