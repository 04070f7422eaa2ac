// The day/night switcher: the job that puts the night palette on after
// sunset and off after sunrise at the car's position, and the whole-hour
// time zone the sun rule takes. Controller layer.
#pragma once

#include "foundation/runtime/process_manager.h"

// Minutes east of UTC in whole hours, truncated toward zero.
int VxWholeHourZone(int minutes);

class NightTimer : public IAbstractProcess {
 public:
  // One run of the rule; nothing with automatic day and night off or
  // without a car position.
  void StartProcess() override;
};

// The one switcher of the process.
NightTimer* GetNightTimer();
