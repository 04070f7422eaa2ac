#include "foundation/diagnostics/trace.h"

#include <sys/stat.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "foundation/time/local_clock.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/text/text_convert.h"

namespace {

const int kNameUnits = 256;
const long kTraceFileLimit = 65536;

// The lock serialises whole lines: allocation failures trace from any thread,
// and two writers must not race on the restart of the file.
std::mutex g_lock;
vxchar g_folder[kNameUnits];
vxchar g_name[kNameUnits] = u"errors.txt";
bool g_started = false;

void copy_bounded(vxchar* dst, const vxchar* src) {
  int n = 0;
  for (; src && src[n] && n < kNameUnits - 1; ++n) dst[n] = src[n];
  dst[n] = 0;
}

// The 8-bit folder and file paths; false when tracing is silenced. Built in
// fixed buffers rather than through the wide-path file helpers: allocation
// failures are traced, so this path must not need the heap itself.
bool build_paths(char (&folder)[kNameUnits], char (&path)[2 * kNameUnits]) {
  if (!g_folder[0] || !g_name[0]) return false;
  char name[kNameUnits];
  if (Wide2Char(g_folder, folder, kNameUnits) < 0 || Wide2Char(g_name, name, kNameUnits) < 0)
    return false;
  const char* slash = name[0] == '/' ? "" : "/";
  std::snprintf(path, sizeof path, "%s%s%s", folder, slash, name);
  return true;
}

FILE* open_log() {
  char folder[kNameUnits];
  char path[2 * kNameUnits];
  if (!build_paths(folder, path)) return nullptr;
  mkdir(folder, 0775);
  FILE* file = std::fopen(path, "a");
  if (!file) return nullptr;
  std::fseek(file, 0, SEEK_END);
  if (std::ftell(file) >= kTraceFileLimit) {
    std::fclose(file);
    file = std::fopen(path, "w");
  }
  return file;
}

void write_start_line(FILE* file) {
  if (g_started) return;
  g_started = true;
  SYSTEMTIME now;
  VXGetLocalTime(&now);
  std::fprintf(file, ">\r\n%04d-%02d-%02d %02d:%02d:%02d start log\r\n", now.wYear, now.wMonth,
               now.wDay, now.wHour, now.wMinute, now.wSecond);
}

// One line of the log, held under the lock. Every line opens and closes the
// file, so nothing is lost when the process dies.
struct LogLine {
  std::lock_guard<std::mutex> hold{g_lock};
  FILE* file = open_log();
  LogLine() {
    if (file) write_start_line(file);
  }
  ~LogLine() {
    if (!file) return;
    std::fputs("\r\n", file);
    std::fclose(file);
  }
};

void write_line(const char* format, va_list args) {
  LogLine line;
  if (line.file) std::vfprintf(line.file, format, args);
}

void trace_memory_failure(const char* line) { trace_plain(line); }

}  // namespace

void trace(const char* format, ...) {
  if (!format) return;
  va_list args;
  va_start(args, format);
  write_line(format, args);
  va_end(args);
}

void trace_if(bool condition, const char* format, ...) {
  if (!condition || !format) return;
  va_list args;
  va_start(args, format);
  write_line(format, args);
  va_end(args);
}

void trace_plain(const char* text) {
  if (!text) return;
  LogLine line;
  if (line.file) std::fputs(text, line.file);
}

void trace_time(const char* prefix) {
  SYSTEMTIME now;
  VXGetLocalTime(&now);
  trace("%s%s%04d-%02d-%02d %02d:%02d:%02d", prefix ? prefix : "", prefix ? " " : "", now.wYear,
        now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond);
}

void set_trace_filename(const vxchar* name) {
  std::lock_guard<std::mutex> hold(g_lock);
  copy_bounded(g_name, name);
}

bool vx_assert(bool condition, const char* text) {
  if (!condition && text) trace_plain(text);
  return condition;
}

void VXTrace(const vxchar*, ...) {}

void vx_set_trace_folder(const vxchar* folder) {
  {
    std::lock_guard<std::mutex> hold(g_lock);
    copy_bounded(g_folder, folder);
  }
  vx_set_mem_trace_hook(trace_memory_failure);
}

void vx_set_trace_started(bool started) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_started = started;
}
