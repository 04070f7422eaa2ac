#include "foundation/storage/wide_file.h"

#include <dirent.h>
#include <sys/stat.h>

#include "foundation/text/code_page.h"
#include "foundation/text/wide_runtime.h"

std::string VxPathToSystem(const vxchar* path) {
  std::string out;
  for (; path && *path; ++path) out.push_back(FromUnicode(*path));
  return out;
}

namespace {

bool IsWriteMode(const std::string& mode) {
  return !mode.empty() && (mode[0] == 'w' || mode[0] == 'W' || mode[0] == 'a' || mode[0] == 'A');
}

// The folder entry whose name matches ignoring case, joined to the folder;
// empty when there is none.
std::string FindIgnoringCase(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return std::string();
  std::string folder = path.substr(0, slash);
  std::string name = path.substr(slash + 1);
  DIR* dir = opendir(folder.empty() ? "/" : folder.c_str());
  if (!dir) return std::string();
  std::string found;
  while (dirent* entry = readdir(dir)) {
    if (vxstricmp(entry->d_name, name.c_str()) == 0) {
      found = folder + "/" + entry->d_name;
      break;
    }
  }
  closedir(dir);
  return found;
}

bool IsFolder(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

FILE* vxwfopen(const vxchar* path, const vxchar* mode) {
  if (!path || !mode) return nullptr;
  std::string system_path = VxPathToSystem(path);
  std::string system_mode = VxPathToSystem(mode);
  if (IsWriteMode(system_mode)) return std::fopen(system_path.c_str(), system_mode.c_str());
  std::string found = FindIgnoringCase(system_path);
  return found.empty() ? nullptr : std::fopen(found.c_str(), system_mode.c_str());
}

int VXRenameFile(const vxchar* from, const vxchar* to) {
  return std::rename(VxPathToSystem(from).c_str(), VxPathToSystem(to).c_str()) == 0 ? 1 : 0;
}

bool RenameFile(const vxchar* from, const vxchar* to) { return VXRenameFile(from, to) == 1; }

int VXDeleteFile(const vxchar* path) { return _tremove(path) == 0 ? 1 : 0; }

bool RemoveFile(const vxchar* path) { return VXDeleteFile(path) == 1; }

int _tremove(const vxchar* path) { return std::remove(VxPathToSystem(path).c_str()); }

int CreateDirectory(const vxchar* path, void*) {
  return mkdir(VxPathToSystem(path).c_str(), 0777) == 0 ? 1 : 0;
}

int VXCreateDirectory(const vxchar* path, void*) {
  std::string target = VxPathToSystem(path);
  if (IsFolder(target)) return 1;
  if (target.empty() || target[0] != '/') return 0;
  std::string prefix = "/";
  size_t pos = 1;
  while (pos < target.size()) {
    size_t next = target.find('/', pos);
    if (next == std::string::npos) next = target.size();
    if (next > pos) {
      prefix += target.substr(pos, next - pos) + "/";
      struct stat info;
      if (stat(prefix.c_str(), &info) == 0) {
        if (!S_ISDIR(info.st_mode)) return 0;
      } else if (mkdir(prefix.c_str(), 0777) != 0) {
        return 0;
      }
    }
    pos = next + 1;
  }
  return 1;
}
