// Test helper for dialogs run through the real modal loop: the queue emptied
// between tests, touches posted as system messages, and a tick driver on the
// tick seam. The driver is a job of the work space's process manager that
// the modal loop ticks on every timer message: each run moves the clock by
// a fixed step and posts the next timer message, so the loop runs tick after
// tick without sleeping, and a test can act before any tick.
#pragma once

#include <cstdint>
#include <functional>

#include "foundation/runtime/process_manager.h"
#include "foundation/time/tick_clock.h"
#include "platform/system_message.h"
#include "platform/view_services.h"
#include "support/test_clocks.h"

namespace vxtest {

inline void DrainQueue() {
  WaitSystemMessage(nullptr, [](IAbstractVXDialog*, tagSystemMsg) { return false; }, false);
}

inline void PostTap(int x, int y) {
  AddSystemMessage(MOUSE_DOWN, x, y);
  AddSystemMessage(MOUSE_UP, x, y);
}

class ModalTicks : public IVxWorkSpaceServices, IAbstractProcessManager {
 public:
  // Before the dialog's timer pass number `pass` (0 is the pass at the time
  // the dialog opened, where nothing is due); return nothing.
  std::function<void(int pass)> beforePass;

  explicit ModalTicks(uint32_t stepMs = 401) : ModalTicks(nullptr, stepMs) {}
  // The job rides on a manager of the test's (the launcher the modal loop
  // ticks in the running program), which must outlive this.
  ModalTicks(VXProcessManager* manager, uint32_t stepMs) : m_step(stepMs), m_target(manager ? manager : &m_manager) {
    DrainQueue();
    VxSetWorkSpaceServices(this);
    m_target->AddProcess(1, this, 1.0);
    m_target->TimerFunc(TestTick());  // schedules the job
  }
  ~ModalTicks() override {
    m_target->RemoveProcessManager(this);
    VxSetWorkSpaceServices(nullptr);
    DrainQueue();
  }
  ModalTicks(const ModalTicks&) = delete;
  ModalTicks& operator=(const ModalTicks&) = delete;

  // The first timer message; call it just before the dialog runs.
  void Start() { AddSystemMessage(JAVA_TIMER); }
  // Passes the dialog has had so far, counting pass 0.
  int Passes() const { return m_runs; }
  uint32_t Step() const { return m_step; }

  VXProcessManager* GetProcessManager() override { return m_target; }

 private:
  class Tick : public IAbstractProcess {
   public:
    explicit Tick(ModalTicks& owner) : m_owner(owner) {}
    void StartProcess() override {
      if (m_owner.beforePass) m_owner.beforePass(m_owner.m_runs);
      ++m_owner.m_runs;
      TestTick() += m_owner.m_step;
      AddSystemMessage(JAVA_TIMER);
      ProcessEnded();
    }

   private:
    ModalTicks& m_owner;
  };
  IAbstractProcess* OnStartProcess() override { return &m_tick; }
  int OnGetPeriod() override { return 0; }
  bool ProcessImmediately() override { return true; }

  FixedClocks m_clocks;
  uint32_t m_step;
  int m_runs = 0;
  Tick m_tick{*this};
  VXProcessManager m_manager;
  VXProcessManager* m_target;
};

}  // namespace vxtest
