#include "foundation/storage/durable_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>

#include "foundation/diagnostics/trace.h"
#include "foundation/storage/wide_file.h"

namespace {

VxDurableFaultHook g_fault_hook = nullptr;

bool Faulted(VxDurableStep step, const vxchar* target) {
  return g_fault_hook && g_fault_hook(step, target);
}

// Paths are converted into buffers on the stack so that no step of a save
// can fail for want of memory, nor throw, once the temporary is open.
struct SystemPath {
  char text[PATH_MAX];
  bool ok;
  explicit SystemPath(const vxchar* path) : ok(path && *path && VxPathToSystem(path, text, sizeof text)) {}
};

bool Exists(const char* path) {
  struct stat info;
  return stat(path, &info) == 0;
}

// A rename is only durable once the folder entry itself reached the disk.
bool SyncFolderOf(const char* path) {
  char folder[PATH_MAX];
  const char* slash = std::strrchr(path, '/');
  if (!slash) {
    std::strcpy(folder, ".");
  } else if (slash == path) {
    std::strcpy(folder, "/");
  } else {
    std::memcpy(folder, path, slash - path);
    folder[slash - path] = 0;
  }
  int fd = open(folder, O_RDONLY | O_DIRECTORY);
  if (fd < 0) return false;
  bool ok = fsync(fd) == 0;
  close(fd);
  return ok;
}

}  // namespace

void vx_set_durable_fault_hook(VxDurableFaultHook hook) { g_fault_hook = hook; }

FILE* VxDurableBegin(const vxchar* tempPath, const vxchar* target) {
  SystemPath temp(tempPath);
  if (!temp.ok || Faulted(VxDurableStep::Open, target)) return nullptr;
  return std::fopen(temp.text, "w+b");
}

bool VxDurableWrite(FILE* f, const void* data, size_t n, const vxchar* target) {
  if (!f || Faulted(VxDurableStep::Write, target)) return false;
  return n == 0 || std::fwrite(data, 1, n, f) == n;
}

bool VxDurableCommit(FILE* f, const vxchar* tempPath, const vxchar* target) {
  if (!f) return false;
  SystemPath temp(tempPath);
  SystemPath dest(target);
  // A flush that failed earlier (inside a seek, say) may have dropped data
  // without telling the writer; the error flag still shows it.
  bool synced = !Faulted(VxDurableStep::Sync, target) && std::fflush(f) == 0 && !std::ferror(f) &&
                fsync(fileno(f)) == 0;
  bool closed = std::fclose(f) == 0;
  if (!temp.ok || !dest.ok || !synced || !closed || Faulted(VxDurableStep::Rename, target) ||
      std::rename(temp.text, dest.text) != 0) {
    trace("durable write of %s failed", dest.ok ? dest.text : "");
    if (temp.ok) std::remove(temp.text);
    return false;
  }
  // The new content is already in place; a folder that cannot be synced only
  // risks the rename on a power cut, so it is traced rather than undone.
  if (Faulted(VxDurableStep::FolderSync, target) || !SyncFolderOf(dest.text))
    trace("folder sync after writing %s failed", dest.text);
  return true;
}

void VxDurableAbort(FILE* f, const vxchar* tempPath) {
  if (f) std::fclose(f);
  SystemPath temp(tempPath);
  if (temp.ok) std::remove(temp.text);
}

// The rename is the only commit point: a temporary without its target is a
// save that died before it, whatever it holds, so it is deleted unread. A
// temporary beside its target is left alone (the next save truncates it).
bool VxDurableRecover(const vxchar* tempPath, const vxchar* target) {
  SystemPath dest(target);
  if (!dest.ok) return false;
  if (Exists(dest.text)) return true;
  SystemPath temp(tempPath);
  if (temp.ok && Exists(temp.text)) {
    trace("unfinished save of %s deleted", dest.text);
    std::remove(temp.text);
  }
  return false;
}

bool VxDurableReplace(const vxchar* tempPath, const vxchar* target, const void* data, size_t n) {
  FILE* f = VxDurableBegin(tempPath, target);
  if (!f) return false;
  if (!VxDurableWrite(f, data, n, target)) {
    VxDurableAbort(f, tempPath);
    return false;
  }
  return VxDurableCommit(f, tempPath, target);
}
