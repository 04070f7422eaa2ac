#include "guidance/detection/detector.h"

#include <algorithm>
#include <cmath>

void VxDetector::AddDataSource(VxDetectDataSource* source) {
  if (source) m_sources.push_back(source);
}

void VxDetector::SetDetWidthObj(const unsigned* codes, unsigned count) {
  m_widthCodes.assign(codes, codes ? codes + count : codes);
  std::sort(m_widthCodes.begin(), m_widthCodes.end());
}

void VxDetector::SetDpoiSpeedObj(const unsigned* kinds, unsigned count) {
  m_speedKinds.assign(kinds, kinds ? kinds + count : kinds);
}

void VxDetector::SetDetectionDistances(double warn, double max) {
  warn = std::min(warn, 50.0);
  m_warnDistance2 = warn * warn;
  m_maxDistance = std::min(max, 1000.0);
  m_maxDistance2 = m_maxDistance * m_maxDistance;
  m_changed = true;
}

bool VxDetector::IsChangeCondition(const cPoint* position, double course) const {
  if (m_changed) return true;
  if (position && m_lastPosition.getDist2(position, m_lastCosLatitude) > 25) return true;
  if (course < 0) course += 360;
  return std::fabs(m_lastCourse - course) > 3;
}

void VxDetector::StartPass(const cPoint* position, double course) {
  if (course < 0) course += 360;
  m_changed = false;
  if (position) {
    m_lastPosition = *position;
    m_lastCosLatitude = std::cos(position->y * kRadiansPerGeoUnit);
  }
  m_lastCourse = course;
}

int VxDetector::MakeDetection(const cPoint* position, double course, double, VxIsRoute*, VX_DETECTED_OBJ** objects) {
  StartPass(position, course);
  if (objects) *objects = nullptr;
  return 0;
}

int VxDetector::GetWarnObects(VX_WARNING_OBJ** objects) {
  if (objects) *objects = nullptr;
  return 0;
}

void VxDetectPoiSource::SetParams(cPoint* position, double cosLatitude, double speed) {
  if (position) m_position = *position;
  m_cosLatitude = cosLatitude;
  m_speed = speed;
}

bool VxDetectPoiSource::OnStartEnumeration(cFrame*, unsigned* tag) {
  if (tag) *tag = VX_DETECT_TAG_MPOI;
  return false;
}
