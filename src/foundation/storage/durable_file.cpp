#include "foundation/storage/durable_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "foundation/diagnostics/trace.h"
#include "foundation/storage/wide_file.h"

namespace {

VxDurableFaultHook g_fault_hook = nullptr;

bool Faulted(VxDurableStep step, const vxchar* target) {
  return g_fault_hook && g_fault_hook(step, target);
}

bool Exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

// A rename is only durable once the folder entry itself reached the disk.
bool SyncFolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return false;
  bool ok = fsync(fd) == 0;
  close(fd);
  return ok;
}

}  // namespace

void vx_set_durable_fault_hook(VxDurableFaultHook hook) { g_fault_hook = hook; }

FILE* VxDurableBegin(const vxchar* tempPath, const vxchar* target) {
  if (!tempPath || !*tempPath || Faulted(VxDurableStep::Open, target)) return nullptr;
  return std::fopen(VxPathToSystem(tempPath).c_str(), "w+b");
}

bool VxDurableWrite(FILE* f, const void* data, size_t n, const vxchar* target) {
  if (!f || Faulted(VxDurableStep::Write, target)) return false;
  return n == 0 || std::fwrite(data, 1, n, f) == n;
}

bool VxDurableCommit(FILE* f, const vxchar* tempPath, const vxchar* target) {
  if (!f) return false;
  std::string temp = VxPathToSystem(tempPath);
  std::string dest = VxPathToSystem(target);
  // A flush that failed earlier (inside a seek, say) may have dropped data
  // without telling the writer; the error flag still shows it.
  bool synced = !Faulted(VxDurableStep::Sync, target) && std::fflush(f) == 0 && !std::ferror(f) &&
                fsync(fileno(f)) == 0;
  bool closed = std::fclose(f) == 0;
  if (!synced || !closed || Faulted(VxDurableStep::Rename, target) ||
      std::rename(temp.c_str(), dest.c_str()) != 0) {
    trace("durable write of %s failed", dest.c_str());
    std::remove(temp.c_str());
    return false;
  }
  // The new content is already in place; a folder that cannot be synced only
  // risks the rename on a power cut, so it is traced rather than undone.
  if (Faulted(VxDurableStep::FolderSync, target) || !SyncFolderOf(dest))
    trace("folder sync after writing %s failed", dest.c_str());
  return true;
}

void VxDurableAbort(FILE* f, const vxchar* tempPath) {
  if (f) std::fclose(f);
  if (tempPath && *tempPath) std::remove(VxPathToSystem(tempPath).c_str());
}

bool VxDurableRecover(const vxchar* tempPath, const vxchar* target) {
  std::string dest = VxPathToSystem(target);
  if (Exists(dest)) return true;
  if (!tempPath || !*tempPath) return false;
  std::string temp = VxPathToSystem(tempPath);
  if (!Exists(temp) || std::rename(temp.c_str(), dest.c_str()) != 0) return false;
  SyncFolderOf(dest);
  return true;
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
