/*
 * Converts wide paths to 8-bit text and hands them to the C library and POSIX calls. Opening for
 * reading scans the parent folder for the name ignoring case, and both the probe and the
 * whole-file read go through that open. Renaming, deleting and creating folders use the spelling
 * as given. Nothing is kept between calls.
 */
#include "foundation/storage/wide_file.h"

#include <cerrno>

#include <dirent.h>
#include <sys/stat.h>

#include <new>

#include "foundation/memory/memory_boundary.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/text/code_page.h"
#include "foundation/text/wide_runtime.h"

std::string VxPathToSystem(const vxchar* path) {
  std::string out;
  for (; path && *path; ++path) out.push_back(FromUnicode(*path));
  return out;
}

bool VxPathToSystem(const vxchar* path, char* out, size_t size) {
  size_t n = 0;
  for (; path && path[n]; ++n) {
    // One byte is held back for the terminator: with size 4, three characters fit and a fourth
    // fails at n = 3. On a false return out is left without a terminator, so it must not be read
    // as text.
    if (n + 1 >= size) return false;
    out[n] = FromUnicode(path[n]);
  }
  if (size == 0) return false;
  out[n] = 0;
  return true;
}

namespace {

// Only the first character decides, so "r+" counts as reading and goes through the folder scan.
bool IsWriteMode(const std::string& mode) {
  return !mode.empty() && (mode[0] == 'w' || mode[0] == 'W' || mode[0] == 'a' || mode[0] == 'A');
}

// Built through the memory manager, so that a failure to build the name
// behaves like any other failed allocation of the engine.
typedef std::basic_string<char, std::char_traits<char>, vx_allocator<char>> SystemText;

// Closes the folder on every way out, a failed allocation included.
struct FolderListing {
  DIR* dir;
  explicit FolderListing(const char* folder) : dir(opendir(folder)) {}
  ~FolderListing() {
    if (dir) closedir(dir);
  }
  FolderListing(const FolderListing&) = delete;
  FolderListing& operator=(const FolderListing&) = delete;
};

// The folder entry whose name matches ignoring case, joined to the folder;
// empty when there is none.
SystemText FindIgnoringCase(const std::string& path) {
  size_t slash = path.rfind('/');
  // A bare name has no folder to scan, so it is not found for reading.
  if (slash == std::string::npos) return SystemText();
  SystemText folder(path.data(), slash);
  const char* name = path.c_str() + slash + 1;
  FolderListing listing(folder.empty() ? "/" : folder.c_str());
  if (!listing.dir) return SystemText();
  while (dirent* entry = readdir(listing.dir)) {
    // The scan takes the first match in readdir order, which is unspecified, even if another entry
    // matches exactly. Only the last path component is matched this way; the folder part is used
    // as given.
    if (vxstricmp(entry->d_name, name) == 0) return folder + "/" + entry->d_name;
  }
  return SystemText();
}

bool IsFolder(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

FILE* vxwfopen(const vxchar* path, const vxchar* mode) {
  if (!path || !mode) return nullptr;
  try {
    std::string system_path = VxPathToSystem(path);
    std::string system_mode = VxPathToSystem(mode);
    if (IsWriteMode(system_mode)) return std::fopen(system_path.c_str(), system_mode.c_str());
    SystemText found = FindIgnoringCase(system_path);
    return found.empty() ? nullptr : std::fopen(found.c_str(), system_mode.c_str());
  } catch (...) {
    VxRethrowUnlessNoMemory();
    return nullptr;
  }
}

VxFileState VxProbeFile(const vxchar* path, uint64_t* size) {
  if (size) *size = 0;
  if (!path) return VxFileState::missing;
  // A name missing from the folder returns null without setting errno, so an old EACCES left here
  // would make a missing file look unreadable.
  errno = 0;
  FILE* f = vxwfopen(path, u"rb");
  if (!f) return errno == EACCES || errno == EPERM || errno == EISDIR ? VxFileState::unreadable : VxFileState::missing;
  if (size && std::fseek(f, 0, SEEK_END) == 0) {
    const long end = std::ftell(f);
    *size = end > 0 ? uint64_t(end) : 0;
  }
  std::fclose(f);
  return VxFileState::readable;
}

std::string VxFileProblem(const vxchar* path) {
  uint64_t size = 0;
  switch (VxProbeFile(path, &size)) {
    case VxFileState::missing: return "is missing";
    case VxFileState::unreadable: return "cannot be read";
    default: return "is damaged or cut short (" + std::to_string(size) + " bytes)";
  }
}

int VXRenameFile(const vxchar* from, const vxchar* to) {
  return std::rename(VxPathToSystem(from).c_str(), VxPathToSystem(to).c_str()) == 0 ? 1 : 0;
}

bool RenameFile(const vxchar* from, const vxchar* to) { return VXRenameFile(from, to) == 1; }

int VXDeleteFile(const vxchar* path) { return _tremove(path) == 0 ? 1 : 0; }

bool RemoveFile(const vxchar* path) { return VXDeleteFile(path) == 1; }

// Keeps the C result, where 0 is success; VXDeleteFile turns it into 1.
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
    // Skips the empty piece between doubled slashes: "/a//b" creates "/a/" and then "/a/b/". If a
    // later piece fails, the folders already made stay.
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

bool VxReadWholeFile(const vxchar* path, vx_vector<unsigned char>& out, uint64_t largest) {
  FILE* f = vxwfopen(path, u"rb");
  if (!f) return false;
  bool ok = std::fseek(f, 0, SEEK_END) == 0;
  const long size = ok ? std::ftell(f) : -1;
  // The sign is tested before the cast, which would turn -1 into a huge size.
  ok = size >= 0 && uint64_t(size) <= largest && std::fseek(f, 0, SEEK_SET) == 0;
  try {
    if (ok) out.resize(size_t(size));
  } catch (...) {
    std::fclose(f);
    throw;
  }
  // By now out already has its full size, so its content counts only when the result is true.
  ok = ok && (size == 0 || std::fread(out.data(), 1, size_t(size), f) == size_t(size));
  std::fclose(f);
  return ok;
}
