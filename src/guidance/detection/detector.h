// The hazard detector as the detection front end drives it: the detected
// object record, the on-route test it is handed (VxIsRoute), the data-source
// interface it pulls objects through (VxDetectDataSource) and VxDetector in
// its least form, which keeps its settings and its change test and detects
// nothing yet. Guidance layer; engine thread.
#pragma once

#include <cstdint>

#include "foundation/geometry/frame.h"
#include "foundation/geometry/geo_point.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/vx_types.h"
#include "mapview/layers/objects/detector_records.h"

struct CRouEdgeInfo;

// Source tags, the characters read as a big-endian number.
constexpr uint32_t VX_DETECT_TAG_DPOI = VX_WARN_SRC_DYN_POI;
constexpr uint32_t VX_DETECT_TAG_MPOI = VX_WARN_SRC_MAP_POI;

// One object the detector found.
struct VX_DETECTED_OBJ {
  // A camera or sign left its warning range, or a warned camera left view:
  // never announced.
  static constexpr double kOutOfRange = -2;
  static constexpr double kOutOfView = -1;

  uint32_t source = 0;
  uint64_t cookie = 0;
  double distance = 0;  // metres, or one of the codes above
  uint32_t code = 0xFFFF;

  // The kind is the cookie's top 16 bits.
  unsigned Kind() const { return static_cast<unsigned>(cookie >> 48); }
};

// Whether an object lies on the route ahead.
class VxIsRoute {
 public:
  virtual ~VxIsRoute() = default;
  // distance: metres from the car along the route; direction: the route's
  // bearing there; lateral: metres from the route line, right positive;
  // ahead: the object lies ahead of the car.
  virtual bool IsOnRoute(int64_t cookie, tagPOINT* point, double* distance, double* direction, double* lateral,
                         bool* ahead) = 0;
};

// A source of objects for the detector.
class VxDetectDataSource : public VxOwnNewDelete {
 public:
  virtual ~VxDetectDataSource() = default;
  virtual void SetParams(cPoint* /*position*/, double /*cosLatitude*/, double /*speed*/) {}
  // Whether the frame (geographic units) holds objects; writes the source's tag.
  virtual bool OnStartEnumeration(cFrame* frame, unsigned* tag) = 0;
  // The next object: its point (geographic units), direction and view angle
  // (DBL_MAX: none) and cookie; false at the end.
  virtual bool OnGetNextData(cPoint* point, double* direction, double* angle, uint64_t* cookie) = 0;
  virtual void* GetAdvData() { return nullptr; }
  virtual const vxchar* GetAcron(unsigned short /*code*/, int* /*marks*/) { return nullptr; }
};

class VxDetector : public VxOwnNewDelete {
 public:
  VxDetector() = default;
  virtual ~VxDetector() = default;
  VxDetector(const VxDetector&) = delete;
  VxDetector& operator=(const VxDetector&) = delete;

  // The sources are referred to, not owned.
  void ClearDataSource() { m_sources.clear(); }
  void AddDataSource(VxDetectDataSource* source);
  const vx_vector<VxDetectDataSource*>& DataSources() const { return m_sources; }
  // Traffic-sign codes that must lie close to the route line, kept sorted.
  void SetDetWidthObj(const unsigned* codes, unsigned count);
  const vx_vector<unsigned>& DetWidthObj() const { return m_widthCodes; }
  // Dynamic-POI kinds whose detection distance grows with speed.
  void SetDpoiSpeedObj(const unsigned* kinds, unsigned count);
  const vx_vector<unsigned>& DpoiSpeedObj() const { return m_speedKinds; }
  // 0 is ignored.
  void SetCodirAngle(double degrees) {
    if (degrees != 0) m_codirAngle = degrees;
  }
  double GetCodirAngle() const { return m_codirAngle; }
  // warn at most 50 m, max at most 1000 m; forces the next detection.
  void SetDetectionDistances(double warn, double max);
  double GetDetectionDistance() const { return m_maxDistance; }
  // The front end's look-ahead along the route.
  static double GetDetecionDistance(double speed) { return speed > 80 ? 4000 : 2000; }
  // True when forced, moved more than 5 m or turned more than 3 degrees
  // since the last detection.
  bool IsChangeCondition(const cPoint* position, double course) const;
  virtual void SetCurrRouteEdgeInfo(CRouEdgeInfo* info) { m_edgeInfo = info; }
  virtual void ResetDetectedObj() {}
  // The objects detected, nearest first; the list lives until the next call.
  virtual int MakeDetection(const cPoint* position, double course, double speed, VxIsRoute* route,
                            VX_DETECTED_OBJ** objects);
  virtual int GetWarnObects(VX_WARNING_OBJ** objects);

 protected:
  // What every detection pass starts with: the pass's position and course.
  void StartPass(const cPoint* position, double course);

  vx_vector<VxDetectDataSource*> m_sources;
  vx_vector<unsigned> m_widthCodes;
  vx_vector<unsigned> m_speedKinds;
  double m_codirAngle = 45;
  double m_warnDistance2 = 0;
  double m_maxDistance = 0;
  double m_maxDistance2 = 0;
  cPoint m_lastPosition;
  double m_lastCosLatitude = 1;
  double m_lastCourse = 0;
  bool m_changed = true;
  CRouEdgeInfo* m_edgeInfo = nullptr;
};

// The detector's source of the map's own POI; in its least form it keeps
// its parameters and delivers nothing.
class VxPoiFrameEnum;
class VxWorkSpace;
class VxDetectPoiSource : public VxDetectDataSource {
 public:
  VxDetectPoiSource(VxWorkSpace* workSpace, VxPoiFrameEnum* poi) : m_workSpace(workSpace), m_poi(poi) {}
  void SetParams(cPoint* position, double cosLatitude, double speed) override;
  bool OnStartEnumeration(cFrame* frame, unsigned* tag) override;
  bool OnGetNextData(cPoint*, double*, double*, uint64_t*) override { return false; }

 private:
  VxWorkSpace* m_workSpace;
  VxPoiFrameEnum* m_poi;
  cPoint m_position;
  double m_cosLatitude = 1;
  double m_speed = 0;
};
