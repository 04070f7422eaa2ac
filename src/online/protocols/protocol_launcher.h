// The server-protocol launcher: the process manager every server exchange
// runs in, ticked each second by the work space's main manager; it gives
// each protocol without a sink its own history and carries the hang-up
// checker. The maker behind CreateSrvProtProcessManager. Online services.
#pragma once

#include "foundation/runtime/process_manager.h"
#include "online/protocols/protocol_history.h"

class c_proc_man;

// Every 120 s: aborts the launcher's one running protocol (one-at-a-time
// mode) once it has been silent more than 180 s.
class c_hang_up_checker : public IAbstractProcessManager {
 public:
  static constexpr int kPeriod = 120000;
  static constexpr vxulong kSilence = 180000;

  c_hang_up_checker(c_proc_man& launcher, VXProtocolHistory* history) : m_proc(launcher, history) {}
  IAbstractProcess* OnStartProcess() override { return &m_proc; }
  int OnGetPeriod() override { return kPeriod; }
  const vxchar* GetProcManTag() const override { return u"HupC"; }

  class c_proc : public IAbstractProcess {
   public:
    c_proc(c_proc_man& launcher, VXProtocolHistory* history) : m_launcher(launcher), m_history(history) {}
    void StartProcess() override;

   private:
    c_proc_man& m_launcher;
    VXProtocolHistory* m_history;
  };

 private:
  c_proc m_proc;
};

class c_proc_man : public VXProcessManager, public IAbstractProcessManager, public VxOwnNewDelete {
 public:
  static constexpr int kPeriod = 1000;
  static constexpr int kSockTag = 0x4B434F53;  // "SOCK"

  explicit c_proc_man(bool simultaneous);
  ~c_proc_man() override;
  c_proc_man(const c_proc_man&) = delete;
  c_proc_man& operator=(const c_proc_man&) = delete;

  VXProtocolHistory* GetHistory() { return m_history; }
  IAbstractProcess* OnStartProcess() override { return &m_tick; }
  int OnGetPeriod() override { return kPeriod; }
  const vxchar* GetProcManTag() const override { return u"Launcher"; }

  // The main manager's tick: one pass of the launcher at the current tick.
  class c_proc : public IAbstractProcess {
   public:
    explicit c_proc(c_proc_man& launcher) : m_launcher(launcher) {}
    void StartProcess() override;
    const vxchar* GetProcessTag() const override { return u"Laun"; }

   private:
    c_proc_man& m_launcher;
  };

 protected:
  void OnPreStartProcess(IAbstractProcess* process) override;

 private:
  VXProtocolHistory* m_history;
  c_proc m_tick{*this};
  c_hang_up_checker m_checker{*this, m_history};
};

// Makes the launcher; a parent ticks it as a periodic source.
VXProcessManager* VxMakeProtocolLauncher(VXProcessManager* parent, bool simultaneous);
// The work space makes its launcher and its history sink through these, and
// the controller's shutdown saves the stand-alone traffic sender's reports.
void VxRegisterOnlineProtocols();
