// The hand-over semaphores.
#include "shell/host_signals.h"

#include <pthread.h>
#include <semaphore.h>

#include <atomic>
#include <mutex>

namespace {
sem_t g_draw;
sem_t g_command;
std::once_flag g_created;
std::atomic<bool> g_finished{false};

void Create() {
  sem_init(&g_draw, 0, 0);
  sem_init(&g_command, 0, 0);
}

void Wait(sem_t* sem) {
  if (g_finished) return;
  std::call_once(g_created, Create);
  while (sem_wait(sem) != 0) {
  }
}
}  // namespace

int vx_mutex_init(void* mutex) {
  return pthread_mutex_init(static_cast<pthread_mutex_t*>(mutex), nullptr) == 0 ? 1 : 0;
}

void VXInitSignals() { std::call_once(g_created, Create); }

void VXFinitSignals() {
  VXInitSignals();
  g_finished = true;
  // Several host threads may wait on each; give every one a wake-up.
  for (int i = 0; i < 8; ++i) {
    sem_post(&g_command);
    sem_post(&g_draw);
  }
}

void VXWaitDrawSignal() { Wait(&g_draw); }
void VXSetDrawSignal() {
  VXInitSignals();
  sem_post(&g_draw);
}
void VXWaitCommandSignal() { Wait(&g_command); }
void VXSetCommandSignal() {
  VXInitSignals();
  sem_post(&g_command);
}
