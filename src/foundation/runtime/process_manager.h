// The cooperative process manager: periodic jobs and server protocols
// (IAbstractProcess) started on the engine thread when they are due, driven
// by TimerFunc from the main loop's timer message; no thread, no lock.
// Foundation layer.
#pragma once

#include <cstdint>

#include "foundation/memory/memory_manager.h"
#include "foundation/vx_types.h"

class IAbstractProcess;

// Told when a process has finished its work.
class IAbstractProcessNotifier {
 public:
  virtual ~IAbstractProcessNotifier() = default;
  // True when the notifier held the process among its runnable entries.
  virtual bool OnProcessEnded(IAbstractProcess* process) = 0;
};

// One piece of background work. It must call ProcessEnded exactly once when
// its work is over; until then the manager treats it as running.
class IAbstractProcess {
 public:
  virtual ~IAbstractProcess() = default;
  virtual void StartProcess() = 0;
  virtual void OnProcessStoppingInitiated() {}
  virtual void OnProcessAbortInitiated() {}
  // Milliseconds since the process last showed activity (for the watchdog).
  virtual vxulong GetHangUpDelayTicks() { return 0; }
  virtual int GetTypeTag() { return 0; }
  // The name for logs. A plain 16-bit text until the string type exists.
  virtual const vxchar* GetProcessTag() const { return u""; }

  void ProcessEnded();

  vxulong m_userWord = 0;  // not used by the manager
  IAbstractProcessNotifier* m_owner = nullptr;
  vxulong m_state = 0;  // cleared by a stop request
  bool m_stopRequested = false;
  bool m_abortRequested = false;
};

// A producer of a fresh process for every run of a periodic job.
class IAbstractProcessManager {
 public:
  virtual ~IAbstractProcessManager() = default;
  // A new process to run now, or null to skip this turn.
  virtual IAbstractProcess* OnStartProcess() = 0;
  // Milliseconds from the end of one run to the next start.
  virtual int OnGetPeriod() = 0;
  virtual int OnGetStartDelay() { return 0; }
  // True asks for a run at the next tick whatever the period.
  virtual bool ProcessImmediately() { return false; }
  virtual const vxchar* GetProcManTag() const { return u""; }
};

// A producer with a one-shot request to run at once.
class IAbstractProcessManagerEx : public IAbstractProcessManager {
 public:
  void RequestImmediately() { m_runNow = true; }
  bool ProcessImmediately() override;

 private:
  bool m_runNow = false;
};

class VXProcessManager : public IAbstractProcessNotifier {
 public:
  // 0: run once (removed when its process ends); any other value: kept.
  typedef int ProcessTypes;

  struct _ProcessHandler {
    ProcessTypes type;
    vxlong period;
    IAbstractProcessManager* manager;
    uint32_t lastTick;
    vxlong startDelay;
    IAbstractProcess* process;
    double priority;
    bool running;
    // Not scheduled yet. Kept apart from lastTick so a run that starts or
    // ends at tick 0 (once every 49.7 days) is not taken for a new entry.
    bool unscheduled;
    // Identifies the entry while callbacks add and remove others.
    uint32_t serial;
  };

  VXProcessManager() = default;
  ~VXProcessManager() override = default;

  // One scheduling pass at the given tick.
  void TimerFunc(uint32_t tick);

  int AddProcess(ProcessTypes type, int period, IAbstractProcess* process, int startDelay, double priority);
  int AddProcess(IAbstractProcess* process, double priority);
  int AddProcess(ProcessTypes type, IAbstractProcessManager* manager, double priority);
  int AddProtocol(ProcessTypes type, int period, IAbstractProcess* process, int startDelay, double priority);
  int AddProtocol(IAbstractProcess* process, double priority);
  int AddProtocol(ProcessTypes type, IAbstractProcessManager* manager, double priority);
  // Protocols added from now on go to the process list and run side by side.
  void SetSimultaneousProtocolsMode(bool on) { m_simultaneous = on; }

  bool RemoveProtocol(IAbstractProcess* process);
  // Takes the process's entries that have not started yet out of both
  // lists, so its owner may drop it; true when one was found.
  bool RemoveWaiting(IAbstractProcess* process);
  // Removes every entry of the producer from both lists; a process it
  // started that still runs is asked to stop (its entry is gone, so its end
  // is no longer reported to the producer). A producer calls it before it
  // is destroyed. True when an entry was found.
  bool RemoveProcessManager(IAbstractProcessManager* manager);
  // Ends the process's entries; true when the process list held it.
  bool OnProcessEnded(IAbstractProcess* process) override;

  void StopAllRunningProtocols();
  void StopAllRunning();

  bool IsBusyProtocol() const;
  bool IsBusyProcess() const;
  IAbstractProcess* BusyProtocol() const;

  static bool s_greater_priority(const _ProcessHandler& a, const _ProcessHandler& b);

 protected:
  // Run just before each start; for subclasses.
  virtual void OnPreStartProcess(IAbstractProcess*) {}

 private:
  typedef vx_vector<_ProcessHandler> HandlerList;

  _ProcessHandler makeHandler(ProcessTypes type, int period, IAbstractProcessManager* manager,
                              IAbstractProcess* process, int startDelay, double priority);
  void insert(HandlerList& list, const _ProcessHandler& handler);
  HandlerList& protocolTarget() { return m_simultaneous ? m_processes : m_protocols; }
  // Returns true when it started a process.
  bool startPass(HandlerList& list, bool stopAfterFirst);
  bool visit(HandlerList& list, uint32_t serial);
  bool start(HandlerList& list, uint32_t serial);
  bool endEntries(HandlerList& list, IAbstractProcess* process);
  void stopRunning(HandlerList& list);
  bool removeManager(HandlerList& list, IAbstractProcessManager* manager);
  void endEntry(HandlerList& list, uint32_t serial);
  static _ProcessHandler* find(HandlerList& list, uint32_t serial);
  static vx_vector<uint32_t> serials(const HandlerList& list);

  HandlerList m_protocols;
  HandlerList m_processes;
  bool m_protocolBusy = false;
  uint32_t m_currentTick = 0;
  bool m_simultaneous = false;
  uint32_t m_nextSerial = 1;
};
