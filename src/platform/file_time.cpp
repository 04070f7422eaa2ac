#include "platform/file_time.h"

#include <sys/stat.h>

#include "foundation/time/local_clock.h"
#include "foundation/text/text_convert.h"

namespace {

bool modified_seconds(const vxchar* path, time_t* out) {
  char name[256];
  if (!path || Wide2Char(path, name, sizeof name) < 0) return false;
  struct stat info;
  if (stat(name, &info) != 0) return false;
  *out = info.st_mtime;
  return true;
}

}  // namespace

int GetFileModifiedTime(const vxchar* path, tm* out) {
  time_t seconds;
  if (!out || !modified_seconds(path, &seconds)) return 0;
  return localtime_r(&seconds, out) ? 1 : 0;
}

// Taken from the stored seconds directly: going through the local calendar and
// back is ambiguous in the hour that daylight saving repeats.
double GetFileDoubleTime(const vxchar* path) {
  time_t seconds;
  if (!modified_seconds(path, &seconds)) return 0;
  return vx_seconds_to_double_time(static_cast<int64_t>(seconds));
}
