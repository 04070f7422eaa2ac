// The durable replace through which every file the program saves is written:
// the data go to a temporary file beside the target, are flushed and synced,
// the temporary is renamed over the target (never deleted first) and the
// folder is synced. A failure leaves the target untouched and removes the
// temporary. Foundation layer; wide paths.
#pragma once

#include <cstddef>
#include <cstdio>

#include "foundation/vx_types.h"

// The steps a test may make fail (or stop the process at).
enum class VxDurableStep { Open, Write, Sync, Rename, FolderSync };

// Test seam: called before each step; returning true makes the step fail.
// Null restores normal operation.
typedef bool (*VxDurableFaultHook)(VxDurableStep step, const vxchar* target);
void vx_set_durable_fault_hook(VxDurableFaultHook hook);

// Opens the temporary file "w+b"; null on failure.
FILE* VxDurableBegin(const vxchar* tempPath, const vxchar* target);
// Writes all n bytes to the temporary file; false on a short write.
bool VxDurableWrite(FILE* f, const void* data, size_t n, const vxchar* target);
// Flushes, syncs and closes f, renames the temporary over the target and
// syncs the folder. f is closed in every case; on false the target is as it
// was and the temporary is gone.
bool VxDurableCommit(FILE* f, const vxchar* tempPath, const vxchar* target);
// Closes f (when given) and removes the temporary; the target is kept.
void VxDurableAbort(FILE* f, const vxchar* tempPath);
// For readers: a temporary found without its target is an unfinished save
// (the writer stopped before the rename) and is deleted, never promoted.
// True when the target exists. None of these functions allocates or throws.
bool VxDurableRecover(const vxchar* tempPath, const vxchar* target);
// The whole sequence for data held in memory.
bool VxDurableReplace(const vxchar* tempPath, const vxchar* target, const void* data, size_t n);
