// The hazard detector as the detection front end drives it: the detected
// object record, the on-route test it is handed (VxIsRoute), the data-source
// interface it pulls objects through (VxDetectDataSource) with its attribute
// block, and VxDetector, which keeps the objects near the car as candidates
// across passes and raises results and warnings for cameras, signs and POI
// ahead. Guidance layer; engine thread.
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
  // A camera or sign warning started (the nearest result's is replaced by
  // its distance).
  static constexpr double kStarted = -3;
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

// The attribute block a source hands the detector with an object (valid:
// the detector copies it).
struct VX_DETECT_ADV_DATA {
  uint32_t flags = 0;  // bits 0-3: first direction, first distance, second direction, second distance
  int32_t distance1 = -1, distance2 = -1;  // metres; a sign's second: the length it applies over
  int32_t direction1 = -720, direction2 = -720;
  uint32_t code = 0xFFFF;
  uint16_t speed = 0;      // the speed limit, km/h
  uint8_t cameraKind = 0;  // 1 view sector, 2 view rectangle
  bool valid = false;
};

// One object the detector keeps near the car across passes.
struct VX_CHECK_OBJ {
  enum : uint8_t { kVisible = 1, kWarnFirst = 2, kWarnSecond = 4, kPassed = 4, kReported = 8, kOnRoute = 16 };
  uint8_t flags = 0;
  uint32_t source = 0;
  uint64_t cookie = 0;
  cPoint point;
  double direction = 0;  // degrees; DBL_MAX: none
  double angle = 30;     // view angle, degrees
  double cosHalf = 0.9659258262888482;
  double dist2 = 0;  // m², straight or along the route
  int32_t lateral = 0x7FFFFFFF;
  uint32_t distance1 = 0xFFFFFFFF, distance2 = 0xFFFFFFFF;
  int32_t direction1 = -720, direction2 = -720;
  int32_t state = 0;  // 1 warning, -1 finished (dropped at the end of the pass)
  uint32_t code = 0xFFFF;
  vxchar acron[7] = {};
  uint16_t speed = 0;
  uint8_t cameraKind = 0;
  uint32_t marks = 0;

  unsigned Layer() const { return static_cast<unsigned>(cookie >> 48); }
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
  static constexpr double kUnitsPerMetre = 107.37418240000001;
  static constexpr double kCameraCosHalf = 0.9659258262888482;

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
  // Sign warnings raised on another route edge go (all of them without one).
  virtual void SetCurrRouteEdgeInfo(CRouEdgeInfo* info);
  virtual void ResetDetectedObj();
  // The objects detected, nearest first; the list lives until the next call.
  // 0 results when memory runs out.
  virtual int MakeDetection(const cPoint* position, double course, double speed, VxIsRoute* route,
                            VX_DETECTED_OBJ** objects);
  virtual int GetWarnObects(VX_WARNING_OBJ** objects);

  // The geometry around the car at p heading c degrees, east offsets in
  // metres by the cosine of the pass's latitude.
  bool IsInView(const cPoint& p, double course, const cPoint& q) const;
  // Within the half angle of cosHalf (DBL_MAX: ahead), the apex `offset`/2
  // metres ahead and nothing behind when an offset is given.
  bool IsInSector(const cPoint& p, double course, double cosHalf, double offset, const cPoint& q) const;
  bool IsInRect(const cPoint& p, double course, double length, double width, const cPoint& q) const;
  // The rectangle ahead the width of which narrows with speed.
  bool IsInCarView(const cPoint& p, double course, double speed, const cPoint& q) const;
  bool IsCoDir(double a, double b) const;
  bool IsContrDir(double a, double b) const;
  // The distance covered in 7 s, at least the maximum distance or 201 m.
  double GetDistBySpeed(double speed, bool useMax) const;

  const vx_vector<VX_CHECK_OBJ>& Candidates() const { return m_objects; }

 protected:
  // What every detection pass starts with: the pass's position and course.
  void StartPass(const cPoint* position, double course);

 private:
  int RunPass(const cPoint& position, double course, double speed, VxIsRoute* route);
  void SortCheckObjByCookie();
  // The index position of (source, cookie), or where it would go; found
  // tells which.
  size_t FindCheckObjByCookie(uint32_t source, uint64_t cookie, bool& found) const;
  void Gather(const cPoint& position, double speed);
  void AddCandidate(VxDetectDataSource& source, uint32_t kind, const cPoint& point, double direction, double angle,
                    uint64_t cookie, size_t at);
  void Dist2WarnObjects(const cPoint& position);
  void CheckCandidate(VX_CHECK_OBJ& obj, double course, double speed, VxIsRoute* route);
  bool ProcessByKind(VX_CHECK_OBJ& obj, double course, double speed);
  void Report(VX_CHECK_OBJ& obj, double course);
  double KeepLimit(const VX_CHECK_OBJ& obj, double speed) const;
  void KeepCandidates(double speed);
  bool SpeedDependent(const VX_CHECK_OBJ& obj) const;

  bool ProcessPOI(VX_CHECK_OBJ& obj, double course, double speed, double limit);
  bool ProcessDPOI(VX_CHECK_OBJ& obj, double course, double speed);
  bool ProcessRadar(VX_CHECK_OBJ& obj, double course, double speed);
  bool _ProcessRadar(VX_CHECK_OBJ& obj, double course, double speed, bool codirSecond, bool checkLimit);
  bool RadarSees(const VX_CHECK_OBJ& obj, double course, int i, double d, bool codirSecond) const;
  bool ProcessTrafSign(VX_CHECK_OBJ& obj, double course, double speed);
  bool SignStarts(VX_CHECK_OBJ& obj, double course, double d);
  bool SignGoesOn(VX_CHECK_OBJ& obj, double course, double d);

  VX_WARNING_OBJ* AddWarnObject(const VX_CHECK_OBJ& obj, double length);
  VX_WARNING_OBJ* FindWarnObject(uint32_t source, uint64_t cookie);
  void EraseWarnObject(uint64_t cookie);
  void AddDetectedObject(const VX_CHECK_OBJ& obj, double distance);

 protected:
  vx_vector<VX_CHECK_OBJ> m_objects;
  vx_vector<uint32_t> m_index;
  vx_vector<VX_DETECTED_OBJ> m_results;
  vx_vector<VX_WARNING_OBJ> m_warnings;
  vx_vector<VxDetectDataSource*> m_sources;
  vx_vector<unsigned> m_widthCodes;
  vx_vector<unsigned> m_speedKinds;
  double m_sectorCos = 0.7071067811847432;
  double m_codirAngle = 45;
  double m_warnDistance2 = 0;
  double m_maxDistance = 0;
  double m_maxDistance2 = 0;
  cPoint m_lastPosition;
  double m_lastCosLatitude = 1;
  double m_lastCourse = 0;
  bool m_changed = true;
  bool m_useRoute = false;
  CRouEdgeInfo* m_edgeInfo = nullptr;
};
