// Test helper: one drain of the system message queue on the calling thread
// (the test's engine thread), handing each message to the receiver
// registered for its code.
#pragma once

#include "platform/system_message.h"

namespace vxtest {
inline bool DispatchToReceiver(IAbstractVXDialog*, tagSystemMsg msg) {
  if (VXSystemMessageReceiver r = LIB_GetSystemMessageReceiver(msg.code)) r(msg);
  return false;
}
inline void PumpSystemMessages() { WaitSystemMessage(nullptr, &DispatchToReceiver, false); }
}  // namespace vxtest
