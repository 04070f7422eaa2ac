// The platform's controller class: CMainCommand as far as it is built so far
// and CAndroidCommand, the class of the instance GetCommandProcessor gives
// when the shell has registered none. Platform layer.
#pragma once

#include <cstdint>

#include "foundation/text/wide_string.h"
#include "platform/command_interface.h"

class CMainCommand : public CVxCommand {};

class CAndroidCommand : public CMainCommand {
 public:
  // The controller's reset to defaults, then the two settings this
  // platform wants on after it.
  int OnDefault(bool ask) override;

 private:
  VXString m_first;
  VXString m_second;
  uint32_t m_word = 0;
};
