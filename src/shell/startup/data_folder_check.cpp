/*
 * Tests the folder by really writing one byte to it, and words a failure once for both outputs.
 */
#include "shell/startup/data_folder_check.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/diagnostics/trace.h"
#include "foundation/storage/wide_file.h"
#include "foundation/text/wide_string.h"

bool VxCheckDataFolderWritable(const vxchar* folder) {
  // Null or empty passes without a probe or message.
  if (!folder || !*folder) return true;
  const VXString probe = VXString(folder) + u".write_probe";
  // Zeroed so an error from before the probe is not reported as its reason.
  errno = 0;
  if (FILE* f = vxwfopen(probe.c_str(), u"wb")) {
    // The byte may stay buffered until fclose, so a full disk can show only there.
    const bool written = std::fputc(0, f) != EOF && std::fclose(f) == 0;
    _tremove(probe.c_str());
    if (written) return true;
  }
  const char* reason = errno ? std::strerror(errno) : "write failed";
  const std::string name = VxPathToSystem(folder);
  const char* format = "data folder '%s' is not writable (%s): settings, routes, tracks and caches will not be saved";
  trace(format, name.c_str(), reason);
  std::fprintf(stderr, format, name.c_str(), reason);
  std::fputc('\n', stderr);
  return false;
}
