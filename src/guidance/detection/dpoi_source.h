// VxDetectDateDPOI: the detector's source of the dynamic POI the server
// reports (police patrols, accidents, closed roads ...), read from the
// dynamic-POI layer through a kind mask, each named by a data cookie of its
// kind, point and time of day. Guidance layer; engine thread.
#pragma once

#include <cstdint>

#include "guidance/detection/detector.h"

class VxDrawDinPoi;

class VxDetectDateDPOI : public VxDetectDataSource {
 public:
  static constexpr unsigned kAllKinds = 0xFFFFFF;
  static constexpr unsigned kNoKind = 65535;
  // The kinds searched in a frame twice the size above 80 km/h.
  static constexpr unsigned kFarKinds = 2;

  explicit VxDetectDateDPOI(VxDrawDinPoi* layer) : m_layer(layer) {}

  void SetDpoiMask(unsigned mask) { m_mask = mask; }
  unsigned GetDpoiMask() const { return m_mask; }
  // The speed the widened search looks at; nothing in the engine sets it,
  // so the search keeps to the frame.
  void SetSpeed(double kmh) { m_speed = kmh; }
  unsigned LastKind() const { return m_lastKind; }

  bool OnStartEnumeration(cFrame* frame, unsigned* tag) override;
  bool OnGetNextData(cPoint* point, double* direction, double* angle, uint64_t* cookie) override;
  void* GetAdvData() override { return &m_adv; }

 private:
  VxDrawDinPoi* m_layer;
  unsigned m_mask = kAllKinds;
  unsigned m_lastKind = kNoKind;
  double m_speed = 0;
  VX_DETECT_ADV_DATA m_adv;
};
