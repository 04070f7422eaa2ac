// The system message queue and its drain and timed loops.
#include "platform/system_message.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>

#include "foundation/memory/memory_boundary.h"
#include "foundation/time/local_clock.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/time/tick_clock.h"
#include "foundation/diagnostics/trace.h"
#include "foundation/diagnostics/trace_timer.h"
#include "platform/platform_services.h"
#include "platform/view_services.h"

namespace {

struct QueueState {
  QueueState() { queue.reserve(256); }  // posting must not allocate normally
  vx_vector<tagSystemMsg> queue;
  vx_list<tagSystemMsg> pending;
  vx_vector<ILibSysMessageNotifier*> filters;
};

// Statically initialised, so posting works before any entry point ran.
std::recursive_mutex mutex_process;

QueueState& State() {
  static QueueState* state = new QueueState;  // lives until the process ends
  return *state;
}

bool g_exit = false;
uint32_t g_interval = 20;

struct ReceiverSlot {
  unsigned code;
  VXSystemMessageReceiver receiver;
};
ReceiverSlot g_receivers[32];

bool IsReplaced(unsigned code) {
  switch (code) {
    case SAVESETTINGS: case MOUSE_MOVE: case GEST_CHANGE: case JAVA_TIMER:
    case SYSTIMER: case TIMER: case ONGPS: case ONFUEL: case MUTE:
    case JAMQUESTION: case RESETMEMORY: case SCREEN_SIZE:
      return true;
    default:
      return false;
  }
}

bool KeptAfterScreenSize(unsigned code) {
  switch (code) {
    case SOCKET: case SET_TIMER_INT: case SET_SLEEP_STATE: case OBTAIN_DATA: case OBTAIN_STRING:
      return true;
    default:
      return false;
  }
}

// Ending a loop keeps what carries owned blocks or state the user set, not
// only socket completions, so no data block leaks and no setting is lost.
bool KeptAfterLoopEnd(unsigned code) {
  switch (code) {
    case SOCKET: case SAVESETTINGS: case SET_TIMER_INT: case SET_SLEEP_STATE:
    case BATTERYSTATE: case OBTAIN_DATA: case OBTAIN_STRING:
      return true;
    default:
      return false;
  }
}

// Dropped messages that own a malloc'ed block give it back.
void FreeDropped(const tagSystemMsg& msg) {
  if (msg.code == ADD_USER || msg.code == DEVICE_TOKEN) std::free(reinterpret_cast<void*>(msg.p3));
  if (msg.code == OBTAIN_DATA || msg.code == OBTAIN_STRING) std::free(reinterpret_cast<void*>(msg.p1));
}

template <class Keep>
void PurgePending(Keep keep) {
  std::lock_guard<std::recursive_mutex> lock(mutex_process);
  auto& pending = State().pending;
  for (auto it = pending.begin(); it != pending.end();) {
    if (keep(it->code)) {
      ++it;
    } else {
      FreeDropped(*it);
      it = pending.erase(it);
    }
  }
}

bool Overwrite(tagSystemMsg* first, tagSystemMsg* last, const tagSystemMsg& msg) {
  for (; first != last; ++first) {
    if (first->code == msg.code) {
      *first = msg;
      return true;
    }
  }
  return false;
}

bool OverwritePending(const tagSystemMsg& msg) {
  for (auto& queued : State().pending) {
    if (queued.code == msg.code) {
      queued = msg;
      return true;
    }
  }
  return false;
}

bool Before(const tagSystemMsg& a, const tagSystemMsg& b) {
  uint32_t ca = a.code & 0xF00, cb = b.code & 0xF00;
  if (ca != cb) return ca < cb;
  return vx_tick_before(a.tick, b.tick);
}

// Moves the queue into the pending list and takes the most urgent record.
bool TakeNext(bool holdBack, tagSystemMsg* out) {
  std::lock_guard<std::recursive_mutex> lock(mutex_process);
  QueueState& s = State();
  size_t kept = 0;
  for (const tagSystemMsg& msg : s.queue) {
    if (holdBack && (msg.code & 0xF000) == 0x1000) {
      s.queue[kept++] = msg;
    } else {
      s.pending.push_back(msg);
    }
  }
  s.queue.resize(kept);
  if (s.pending.empty()) return false;
  auto best = s.pending.begin();
  for (auto it = std::next(best); it != s.pending.end(); ++it) {
    if (Before(*it, *best)) best = it;
  }
  *out = *best;
  s.pending.erase(best);
  return true;
}

uint32_t Elapsed(uint32_t start) { return VXGetTickCount() - start; }

void PostTimerWhenDue(uint32_t* elapsed) {
  if (*elapsed >= g_interval) {
    AddSystemMessage(JAVA_TIMER);
    *elapsed = 0;
  }
}

}  // namespace

int AddSystemMessage(unsigned code, intptr_t p1, intptr_t p2, intptr_t p3, intptr_t p4,
                     double p5, double p6, double p7, double p8) {
  vx_trace_time_raii timer("AddSystemMessage", 10000, false);  // a stalled poster shows in the log
  if (code == MOUSE_DOWN || code == MOUSE_UP) {
    if (IVxNaviViewInput* view = VxGetNaviViewInput()) view->SetInterrupt(true);
  }
  std::lock_guard<std::recursive_mutex> lock(mutex_process);
  tagSystemMsg msg{code, VXGetTickCount(), p1, p2, p3, p4, p5, p6, p7, p8};
  if (LIB_ProcessSysMessageHandler(msg)) return 1;
  auto& queue = State().queue;
  if (IsReplaced(code) &&
      (Overwrite(queue.data(), queue.data() + queue.size(), msg) || OverwritePending(msg))) {
    return 1;
  }
  // Host threads (through JNI) and socket threads post here, where no
  // exception may pass: a message the queue cannot take is lost, and the
  // caller keeps whatever block it carries.
  try {
    queue.push_back(msg);
  } catch (...) {
    VxRethrowUnlessNoMemory();
    trace("message %u dropped: the queue could not grow", code);
    return 0;
  }
  return 1;
}

void LIB_AddSysMessageHandler(ILibSysMessageNotifier* filter) {
  std::lock_guard<std::recursive_mutex> lock(mutex_process);
  State().filters.push_back(filter);
}

void LIB_RemoveSysMessageHandler(ILibSysMessageNotifier* filter) {
  std::lock_guard<std::recursive_mutex> lock(mutex_process);
  auto& filters = State().filters;
  for (auto it = filters.begin(); it != filters.end(); ++it) {
    if (*it == filter) {
      filters.erase(it);
      return;
    }
  }
}

// A filter may remove itself (or another) while it looks at the message:
// the walk goes by index and stays on a slot whose filter left it.
int LIB_ProcessSysMessageHandler(const tagSystemMsg& msg) {
  std::lock_guard<std::recursive_mutex> lock(mutex_process);
  auto& filters = State().filters;
  size_t i = 0;
  while (i < filters.size()) {
    ILibSysMessageNotifier* filter = filters[i];
    if (filter && filter->LIB_ProcessMessage(msg)) return 1;
    if (i < filters.size() && filters[i] == filter) ++i;
  }
  return 0;
}

int WaitSystemMessage(IAbstractVXDialog* dialog, VXSysMessageHandler handler, bool holdBack) {
  tagSystemMsg msg;
  while (TakeNext(holdBack, &msg)) {
    // The drain runs inside the host's calls (the main loop, the process
    // call, modal loops), where no exception may pass: a message whose
    // handling ran out of memory is given up and the next one taken.
    bool handled = false;
    try {
      handled = handler(dialog, msg);
    } catch (...) {
      VxRethrowUnlessNoMemory();
      trace("message %u not handled: no memory", msg.code);
    }
    int result = g_exit ? 1 : (handled ? 1 : 0);
    if (msg.code == SCREEN_SIZE) PurgePending(KeptAfterScreenSize);
    if (result) {
      PurgePending(KeptAfterLoopEnd);
      return result;
    }
  }
  return 0;
}

void WaitSystemMessages(IAbstractVXDialog* dialog, VXSysMessageHandler handler, bool holdBack) {
  if (g_exit) return;
  uint32_t elapsed = 0;
  for (;;) {
    PostTimerWhenDue(&elapsed);
    uint32_t start = VXGetTickCount();
    if (WaitSystemMessage(dialog, handler, holdBack)) return;
    elapsed += Elapsed(start);
    PostTimerWhenDue(&elapsed);
    start = VXGetTickCount();
    VXSleep(20);
    elapsed += Elapsed(start);
    PostTimerWhenDue(&elapsed);
    start = VXGetTickCount();
    VXProcessMessages(20);
    elapsed += Elapsed(start);
    if (g_exit) return;
  }
}

void LIB_SetSystemMessageReceiver(unsigned code, VXSystemMessageReceiver receiver) {
  ReceiverSlot* free_slot = nullptr;
  for (ReceiverSlot& slot : g_receivers) {
    if (slot.receiver && slot.code == code) {
      slot.receiver = receiver;
      return;
    }
    if (!slot.receiver && !free_slot) free_slot = &slot;
  }
  if (free_slot && receiver) *free_slot = {code, receiver};
}

VXSystemMessageReceiver LIB_GetSystemMessageReceiver(unsigned code) {
  for (const ReceiverSlot& slot : g_receivers) {
    if (slot.receiver && slot.code == code) return slot.receiver;
  }
  return nullptr;
}

bool SetExitMainLoop(bool exit) { return g_exit = exit; }
bool GetExitMainLoop() { return g_exit; }
uint32_t GetTimerInterval() { return g_interval; }
void SetTimerInterval(uint32_t interval) { g_interval = interval < 20 ? 20 : interval; }

const char* _GetMessageName_(int code) {
  static const struct {
    int code;
    const char* name;
  } names[] = {
      {SOCKET, "SOCKET"}, {SAVESETTINGS, "SAVESETTINGS"}, {KEY_DOWN, "KEY_DOWN"},
      {KEY_UP, "KEY_UP"}, {KEY_PRESS, "KEY_PRESS"}, {MOUSE_DOWN, "MOUSE_DOWN"},
      {MOUSE_UP, "MOUSE_UP"}, {MOUSE_MOVE, "MOUSE_MOVE"}, {GEST_INIT, "GEST_INIT"},
      {GEST_CHANGE, "GEST_CHANGE"}, {CLOSE_ACTIVE_DLG, "CLOSE_ACTIVE_DLG"},
      {JAVA_TIMER, "JAVA_TIMER"}, {SYSTIMER, "SYSTIMER"}, {TIMER, "TIMER"},
      {CLOSE_OPENGL, "CLOSE_OPENGL"}, {ONGPS, "ONGPS"}, {ONFUEL, "ONFUEL"}, {MUTE, "MUTE"},
      {SHOWPOPUP, "SHOWPOPUP"}, {REDRAW, "REDRAW"}, {JAMQUESTION, "JAMQUESTION"},
      {PHONELINESTATE, "PHONELINESTATE"}, {BATTERYSTATE, "BATTERYSTATE"},
      {RESETMEMORY, "RESETMEMORY"}, {SHUTDOWN, "SHUTDOWN"}, {SET_TIMER_INT, "SET_TIMER_INT"},
      {SET_SLEEP_STATE, "SET_SLEEP_STATE"}, {ADD_USER, "ADD_USER"},
      {OBTAIN_DATA, "OBTAIN_DATA"}, {OBTAIN_STRING, "OBTAIN_STRING"},
      {SCREEN_SIZE, "SCREEN_SIZE"},
  };
  for (const auto& entry : names) {
    if (entry.code == code) return entry.name;
  }
  static char unnamed[16];
  std::snprintf(unnamed, sizeof unnamed, "(%d)", code);
  return unnamed;
}
