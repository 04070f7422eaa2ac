// Test doubles of the GUI context tests: a layout connection that records
// the commands it is given ("down X", "invoke X") and a controller that
// counts the key ticks, both into one log.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "gui/context/ui_context.h"
#include "platform/command_interface.h"

namespace guitest {

struct Log {
  std::vector<std::string> calls;
  int ticks = 0;
};
inline Log g_log;

class Ticks : public CVxCommand {
 public:
  void PlayTickWave() override { ++g_log.ticks; }
};

class Connection : public ILayoutManagerConnection {
 public:
  int ButtonPressed(CADMButton*) override { return 0; }
  int Invoke(const vxchar* c) override {
    g_log.calls.push_back("invoke " + VXString(c).GetAString());
    if (onInvoke) onInvoke();
    return 1;
  }
  int InvokeMouseDown(const vxchar* c) override {
    g_log.calls.push_back("down " + VXString(c).GetAString());
    return 1;
  }
  std::function<void()> onInvoke;
};

}  // namespace guitest
