// The traffic-report statistics' hook at program end: the online services
// save the reports still queued. Platform layer, so the controller's
// shutdown can call it; it has nothing to save until those services exist.
#pragma once

class CSrvProtTrafficAriStandard {
 public:
  static void Finalize() {}
};
