// The touch filter: drops a press or release that follows the previous one
// of the same kind within 300 ms (contact bounce). Platform layer.
#pragma once

#include <cstdint>

#include "platform/system_message.h"

class VXLibSysMessageFilter : public ILibSysMessageNotifier {
 public:
  bool LIB_ProcessMessage(const tagSystemMsg& msg) override;

 private:
  uint32_t m_lastDown = 0;
  uint32_t m_lastUp = 0;
};
