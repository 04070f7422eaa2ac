// VxDetectPoiSource: the detector's source of the map's own objects, the
// speed cameras, traffic signs and POI whose object type the dictionary of
// their topic marks for detection, enumerated in frames around the car,
// cameras and signs with the attribute block of their warning zones.
// Guidance layer; engine thread.
#pragma once

#include <cstdint>

#include "foundation/geometry/frame.h"
#include "foundation/text/wide_string.h"
#include "guidance/detection/detector.h"

class CPoiFrameObject;
class VxDictionary;
class VxPoiFrameEnum;
class VxWorkSpace;

class VxDetectPoiSource : public VxDetectDataSource {
 public:
  VxDetectPoiSource(VxWorkSpace* workSpace, VxPoiFrameEnum* poi) : m_workSpace(workSpace), m_poi(poi) {}
  void SetParams(cPoint* position, double cosLatitude, double speed) override;
  // Cameras are looked for 2000 m around (4000 m above 80 km/h), signs
  // 1000 m around, other POI in the frame.
  bool OnStartEnumeration(cFrame* frame, unsigned* tag) override;
  // False at the end, or when a topic's dictionary cannot be had.
  bool OnGetNextData(cPoint* point, double* direction, double* angle, uint64_t* cookie) override;
  void* GetAdvData() override { return &m_adv; }
  const vxchar* GetAcron(unsigned short code, int* marks) override;

  // How many times a topic's dictionary was loaded.
  unsigned DictionaryLoads() const { return m_loads; }

 private:
  int UseTopicOf(const CPoiFrameObject& poi);
  uint32_t MarksOf(CPoiFrameObject& poi) const;
  void ReadZone(CPoiFrameObject& poi);

  VXString m_topic;
  VxWorkSpace* m_workSpace;
  VxDictionary* m_dictionary = nullptr;
  VxPoiFrameEnum* m_poi;
  uint32_t m_map = 0xFFFFFFFF, m_property = 0xFFFFFFFF;
  cPoint m_position;
  double m_cosLatitude = 1;
  double m_speed = 0;
  VX_DETECT_ADV_DATA m_adv;
  cFrame m_frame, m_inner, m_outer;
  unsigned m_loads = 0;
};
