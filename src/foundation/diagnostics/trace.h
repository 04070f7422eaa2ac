// The program's one diagnostic channel: lines appended to a small text log
// ("errors.txt" in the log folder, emptied at 64 KiB), assertions that only
// log, and the memorised-tick helpers. Foundation layer; any thread may trace.
#pragma once

#include <cstdint>

#include "foundation/vx_types.h"

// Appends the formatted text and CR LF as one line; a null format does nothing.
void trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
void trace_if(bool condition, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Formats with the program's wide formatter into 255 units at most, converts
// with the default code page and appends that as one plain line.
void trace(const vxchar* format, ...);
// Appends text as it stands (no formatting) as one line.
void trace_plain(const char* text);
// "<prefix> YYYY-MM-DD hh:mm:ss" in local time; a null prefix gives none.
void trace_time(const char* prefix);
// At most 255 characters; null or an empty name stops all output.
void set_trace_filename(const vxchar* name);
// Logs the text when the condition is false; never stops the program.
// Returns the condition, so callers can bail out on it.
bool vx_assert(bool condition, const char* text);
#define VX_ASSERT(condition, text) vx_assert((condition), (text))

uint32_t VxTickCountMemorize();
// Ticks since the memorised tick, which becomes the current tick; with a
// label, traces "<label> : <interval>".
uint32_t VxTickCountInterval(const vxchar* label);
// Kept for callers that trace at a verbose level the program never enables.
void VXTrace(const vxchar* format, ...);

// Seam for the folder functions: the log folder, set once the documents
// folder is known (null or empty silences tracing). Setting it also routes the
// memory manager's failure lines here.
void vx_set_trace_folder(const vxchar* folder);
// Test seam: whether the "start log" header of this process was written.
void vx_set_trace_started(bool started);
