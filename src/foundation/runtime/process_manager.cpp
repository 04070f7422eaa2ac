#include "foundation/runtime/process_manager.h"

#include <algorithm>

void IAbstractProcess::ProcessEnded() {
  if (m_owner) m_owner->OnProcessEnded(this);
}

bool IAbstractProcessManagerEx::ProcessImmediately() {
  bool now = m_runNow;
  m_runNow = false;
  return now;
}

bool VXProcessManager::s_greater_priority(const _ProcessHandler& a, const _ProcessHandler& b) {
  return a.priority > b.priority;
}

VXProcessManager::_ProcessHandler VXProcessManager::makeHandler(ProcessTypes type, int period,
                                                                IAbstractProcessManager* manager,
                                                                IAbstractProcess* process, int startDelay,
                                                                double priority) {
  return _ProcessHandler{type, period, manager, 0, startDelay, process, priority, false, true, m_nextSerial++};
}

// After every entry of the same priority, so equal priorities run in the
// order they were added.
void VXProcessManager::insert(HandlerList& list, const _ProcessHandler& handler) {
  list.insert(std::upper_bound(list.begin(), list.end(), handler, s_greater_priority), handler);
}

int VXProcessManager::AddProcess(ProcessTypes type, int period, IAbstractProcess* process, int startDelay,
                                 double priority) {
  insert(m_processes, makeHandler(type, period, nullptr, process, startDelay, priority));
  return 1;
}

int VXProcessManager::AddProcess(IAbstractProcess* process, double priority) {
  return AddProcess(0, 0, process, 0, priority);
}

int VXProcessManager::AddProcess(ProcessTypes type, IAbstractProcessManager* manager, double priority) {
  if (!manager) return 0;
  insert(m_processes, makeHandler(type, manager->OnGetPeriod(), manager, nullptr, 0, priority));
  return 1;
}

int VXProcessManager::AddProtocol(ProcessTypes type, int period, IAbstractProcess* process, int startDelay,
                                  double priority) {
  insert(protocolTarget(), makeHandler(type, period, nullptr, process, startDelay, priority));
  return 1;
}

int VXProcessManager::AddProtocol(IAbstractProcess* process, double priority) {
  return AddProtocol(0, 0, process, 0, priority);
}

// A producer's first run waits for its own start delay.
int VXProcessManager::AddProtocol(ProcessTypes type, IAbstractProcessManager* manager, double priority) {
  if (!manager) return 0;
  insert(protocolTarget(),
         makeHandler(type, manager->OnGetPeriod(), manager, nullptr, manager->OnGetStartDelay(), priority));
  return 1;
}

VXProcessManager::_ProcessHandler* VXProcessManager::find(HandlerList& list, uint32_t serial) {
  for (_ProcessHandler& h : list)
    if (h.serial == serial) return &h;
  return nullptr;
}

// Every walk over a list that calls out to processes or producers goes by a
// copy of the serials and looks each entry up again: a callback may end,
// remove or add entries, which moves the others in the array. Entries added
// during a walk wait for the next one.
vx_vector<uint32_t> VXProcessManager::serials(const HandlerList& list) {
  vx_vector<uint32_t> out;
  out.reserve(list.size());
  for (const _ProcessHandler& h : list) out.push_back(h.serial);
  return out;
}

void VXProcessManager::TimerFunc(uint32_t tick) {
  m_currentTick = tick;
  startPass(m_processes, false);
  if (m_protocolBusy) return;
  startPass(m_protocols, true);
  m_protocolBusy = IsBusyProtocol();
}

bool VXProcessManager::startPass(HandlerList& list, bool stopAfterFirst) {
  for (uint32_t serial : serials(list))
    if (visit(list, serial) && stopAfterFirst) return true;
  return false;
}

bool VXProcessManager::visit(HandlerList& list, uint32_t serial) {
  _ProcessHandler* h = find(list, serial);
  if (!h) return false;
  if (h->unscheduled) {
    h->unscheduled = false;
    h->lastTick = m_currentTick - static_cast<uint32_t>(h->period) + static_cast<uint32_t>(h->startDelay);
    return false;
  }
  if (h->manager && h->manager->ProcessImmediately()) {
    h = find(list, serial);
    if (!h) return false;
    h->lastTick = m_currentTick;
    return start(list, serial);
  }
  // The signed difference: a start delay longer than the period puts the
  // last tick ahead of the clock, and the entry must wait for it rather than
  // read the negative gap as a huge elapsed time.
  if (int64_t(int32_t(m_currentTick - h->lastTick)) <= int64_t(h->period)) return false;
  h->lastTick = m_currentTick;
  if (!h->manager && !h->process) return false;
  return start(list, serial);
}

bool VXProcessManager::start(HandlerList& list, uint32_t serial) {
  _ProcessHandler* h = find(list, serial);
  if (h->running) return false;
  IAbstractProcess* process = h->process;
  if (h->manager) {
    process = h->manager->OnStartProcess();
    h = find(list, serial);
    if (!h) return false;
    h->process = process;
    if (!process) return false;
  }
  process->m_owner = this;
  h->running = true;
  OnPreStartProcess(process);
  process->StartProcess();
  return true;
}

void VXProcessManager::endEntry(HandlerList& list, uint32_t serial) {
  _ProcessHandler* h = find(list, serial);
  if (h->manager) {
    int period = h->manager->OnGetPeriod();
    h = find(list, serial);
    if (!h) return;
    h->period = period;
  }
  h->running = false;
  h->lastTick = m_currentTick;
  if (h->type == 0) list.erase(list.begin() + (h - list.data()));
}

// Without a copy of the serials: a process must be able to report its end
// when memory is short, or it would run for ever. Ending one entry may move
// the others, so each match is looked for from the start again; an ended
// entry no longer matches.
bool VXProcessManager::endEntries(HandlerList& list, IAbstractProcess* process) {
  bool found = false;
  for (;;) {
    const _ProcessHandler* h = nullptr;
    for (const _ProcessHandler& e : list)
      if (e.running && e.process == process) h = &e;
    if (!h) return found;
    found = true;
    endEntry(list, h->serial);
  }
}

bool VXProcessManager::RemoveWaiting(IAbstractProcess* process) {
  bool found = false;
  for (HandlerList* list : {&m_protocols, &m_processes})
    for (size_t i = list->size(); i-- > 0;)
      if ((*list)[i].process == process && !(*list)[i].running) {
        list->erase(list->begin() + long(i));
        found = true;
      }
  return found;
}

bool VXProcessManager::RemoveProtocol(IAbstractProcess* process) {
  bool found = endEntries(m_protocols, process);
  m_protocolBusy = false;
  return found;
}

bool VXProcessManager::removeManager(HandlerList& list, IAbstractProcessManager* manager) {
  bool found = false;
  for (uint32_t serial : serials(list)) {
    _ProcessHandler* h = find(list, serial);
    if (!h || h->manager != manager) continue;
    found = true;
    IAbstractProcess* running = h->running ? h->process : nullptr;
    list.erase(list.begin() + (h - list.data()));
    if (running) {
      running->m_state = 0;
      running->m_stopRequested = true;
      running->OnProcessStoppingInitiated();
    }
  }
  return found;
}

bool VXProcessManager::RemoveProcessManager(IAbstractProcessManager* manager) {
  if (!manager) return false;
  const bool protocol = removeManager(m_protocols, manager);
  const bool process = removeManager(m_processes, manager);
  m_protocolBusy = IsBusyProtocol();
  return protocol || process;
}

bool VXProcessManager::OnProcessEnded(IAbstractProcess* process) {
  if (endEntries(m_protocols, process)) m_protocolBusy = false;
  return endEntries(m_processes, process);
}

void VXProcessManager::stopRunning(HandlerList& list) {
  for (uint32_t serial : serials(list)) {
    _ProcessHandler* h = find(list, serial);
    if (!h || !h->running || !h->process) continue;
    IAbstractProcess* process = h->process;
    process->m_state = 0;
    process->m_stopRequested = true;
    process->OnProcessStoppingInitiated();
  }
}

void VXProcessManager::StopAllRunningProtocols() { stopRunning(m_protocols); }

void VXProcessManager::StopAllRunning() {
  stopRunning(m_protocols);
  stopRunning(m_processes);
}

bool VXProcessManager::IsBusyProtocol() const {
  return std::any_of(m_protocols.begin(), m_protocols.end(), [](const _ProcessHandler& h) { return h.running; });
}

bool VXProcessManager::IsBusyProcess() const {
  return std::any_of(m_processes.begin(), m_processes.end(), [](const _ProcessHandler& h) { return h.running; });
}

IAbstractProcess* VXProcessManager::BusyProtocol() const {
  for (const _ProcessHandler& h : m_protocols)
    if (h.running) return h.process;
  return nullptr;
}
