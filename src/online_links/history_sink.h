// IAbstractProtocolHistory: the sink of the server protocols' step lines,
// which the online services' history file fills. It sits with the protocols
// so that the lower layers starting them can hand one in. Online links.
#pragma once

#include "foundation/vx_types.h"

// The least one writes nothing.
class IAbstractProtocolHistory {
 public:
  virtual ~IAbstractProtocolHistory() = default;
  // True exactly when err is 0.
  virtual bool WriteHistory(const vxchar* prefix, const vxchar* text, int number, int err) {
    DoWriteHistory(prefix, text, number, err);
    return err == 0;
  }
  virtual void OpenHistory(const vxchar* /*session*/) {}
  virtual void CloseHistory() {}
  virtual void DoWriteHistory(const vxchar* /*prefix*/, const vxchar* /*text*/, int /*number*/, int /*err*/) {}
};
