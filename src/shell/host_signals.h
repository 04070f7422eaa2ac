// The two counting semaphores that wake the host's paint and command
// threads, and the POSIX mutex helper. Shell layer.
#pragma once

int vx_mutex_init(void* mutex);

// Creates both semaphores the first time only.
void VXInitSignals();
// Ends the hand-over: wakes every waiter and makes later waits return at
// once. The semaphores stay alive, since a host thread may still be inside
// a wait when shutdown runs.
void VXFinitSignals();
void VXWaitDrawSignal();
void VXSetDrawSignal();
void VXWaitCommandSignal();
void VXSetCommandSignal();
