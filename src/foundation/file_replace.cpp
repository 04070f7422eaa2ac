// The durable replace: temporary file, fsync, rename, fsync of the folder.
#include "foundation/file_replace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "foundation/wide_file.h"
#include "foundation/wide_string.h"

namespace {

// The new name lives in the folder, so the rename is durable only once that is synced. Failures
// are ignored: the file is already in place.
void syncFolderOf(const vxchar* path) {
  std::string sys = VxPathToSystem(path);
  size_t slash = sys.rfind('/');
  std::string folder = slash == std::string::npos ? "." : (slash ? sys.substr(0, slash) : "/");
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

int VxReplaceFile(const vxchar* path, const void* data, size_t size) {
  if (!path || (!data && size)) return 0;
  vx_wstring tmp(path);
  tmp += u".tmp";
  FILE* f = vxwfopen(tmp.c_str(), u"wb");
  if (!f) return 0;
  // fflush must come before fsync, which cannot see bytes still in the stdio buffer.
  bool ok = (size == 0 || std::fwrite(data, 1, size, f) == size) && std::fflush(f) == 0 && fsync(fileno(f)) == 0;
  // fclose stands first so that the file is closed even after a failed write.
  ok = std::fclose(f) == 0 && ok;
  if (!ok || !VXRenameFile(tmp.c_str(), path)) {
    VXDeleteFile(tmp.c_str());
    return 0;
  }
  syncFolderOf(path);
  return 1;
}
