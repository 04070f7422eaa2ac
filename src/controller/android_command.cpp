/*
 * Layers two settings over the base reset and hands out one shared controller.
 */
#include "controller/android_command.h"

int CAndroidCommand::OnDefault(bool ask) {
  const int result = CMainCommand::OnDefault(ask);
  // Any result but 1 skips both setters and reaches the caller unchanged.
  if (result != 1) return result;
  SetSelectChart2Find(true);
  SetPlayTick(true);
  return 1;
}

CAndroidCommand* VxMainController() {
  static CAndroidCommand controller;
  return &controller;
}
