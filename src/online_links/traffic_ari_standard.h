// The stand-alone traffic statistics sender (`CSrvProtTrafficAriStandard`):
// a process-wide list of pending records from the controller's traffic
// edges, uploaded through `CSrvProtTrafficAri` and kept in "ta.bin" when an
// upload fails or the program ends; and its periodic process source
// `CSrvProtTrafficAriManagerStandard`, which nothing registers. Online links.
#pragma once

#include <cstdint>

#include "foundation/memory/memory_manager.h"
#include "foundation/runtime/process_manager.h"
#include "online_links/traffic_ari_protocol.h"

// One traffic-edge record as a controller hands it out, taken from the last
// to the first.
struct VxTrafficEdge {
  bool valid = false;
  double observed = 0.0;   // speed driven
  double reference = 0.0;  // free-flow speed of the edge
  uint32_t mapId = 0;
  uint16_t short1 = 0;
  int32_t edge = 0;
  uint32_t long2 = 0;
  uint32_t flagWord = 0;  // 0: the share is not range-tested
};

class CSrvProtTrafficAriStandard : public CSrvProtTrafficAriNotifier {
 public:
  typedef CSrvProtTrafficAri::c_ari c_ari;
  static constexpr unsigned kFileRecords = 512;  // the first pending ones

  // The controller's traffic edges appended to the pending list, then
  // cleared at the controller.
  static void GainTrafficAri();
  // The usable ones of these edges, last to first, appended to the list.
  static void AppendTrafficEdges(const VxTrafficEdge* edges, unsigned count);
  // Null when updates are off at the controller or nothing is pending.
  static CSrvProtTrafficAri* Create();
  // False without a launcher or without anything to send.
  static bool SendTrafficAriNow();
  static void Finalize();
  static bool SaveToFile();
  static bool LoadFromFile();
  static void RemoveTrafficAriFile();
  static vx_vector<c_ari>& Pending();

  void OnSpTraSuccess() override;
  void OnSpTraFailure(int code) override;
};

class CSrvProtTrafficAriManagerStandard : public IAbstractProcessManager {
 public:
  static CSrvProtTrafficAriManagerStandard& GetInstance();
  IAbstractProcess* OnStartProcess() override { return CSrvProtTrafficAriStandard::Create(); }
  int OnGetPeriod() override { return 60000; }
  int OnGetStartDelay() override { return 0; }
  const vxchar* GetProcManTag() const override { return u"TAri"; }
};
