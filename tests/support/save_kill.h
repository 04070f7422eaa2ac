// Crash test of a save: runs `save` in a forked child that the durable
// replace stops dead (SIGKILL) just before the chosen step, and waits for it.
// The parent then checks that the old file or the new one is there.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "foundation/storage/durable_file.h"

namespace vxtest {

inline VxDurableStep& KillStep() {
  static VxDurableStep step = VxDurableStep::Open;
  return step;
}

inline bool KillAtChosenStep(VxDurableStep step, const vxchar*) {
  if (step == KillStep()) raise(SIGKILL);
  return false;
}

// The five steps in the order the durable replace takes them.
constexpr VxDurableStep kSaveSteps[] = {VxDurableStep::Open, VxDurableStep::Write, VxDurableStep::Sync,
                                        VxDurableStep::Rename, VxDurableStep::FolderSync};

template <class Save>
void RunKilledAt(VxDurableStep step, Save save) {
  KillStep() = step;
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    vx_set_durable_fault_hook(KillAtChosenStep);
    save();
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
}

}  // namespace vxtest
