// Test support: what a paging client needs of the process while a test
// runs, set up in order and taken down in reverse: the device data over a
// folder, the controller, the test host suffix of the message servers and
// the launcher the client's provider runs in.
#pragma once

#include <memory>
#include <string>

#include "online/messaging/message_provider.h"
#include "online/protocols/protocol_launcher.h"
#include "platform/command_interface.h"
#include "platform/device_data.h"

namespace vxtest {

class PagingSetup {
 public:
  PagingSetup(CVxCommand* command, const std::string& folder) {
    SetDeviceData(800, 480, "uniq:0123456789ABCDEF", folder.c_str(), "1.0");
    VxSetCommandProcessor(command);
    VxSetMessHostSuffix(u".Test");
    launcher.reset(VxMakeProtocolLauncher(nullptr, true));
    SetSrvProtProcessManager(launcher.get());
  }
  ~PagingSetup() {
    SetSrvProtProcessManager(nullptr);
    launcher.reset();
    VxSetMessHostSuffix(nullptr);
    VxSetCommandProcessor(nullptr);
    SetDeviceData(800, 480, nullptr, "", nullptr);
  }
  PagingSetup(const PagingSetup&) = delete;
  PagingSetup& operator=(const PagingSetup&) = delete;

  std::unique_ptr<VXProcessManager> launcher;
};

}  // namespace vxtest
