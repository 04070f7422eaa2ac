#include "platform/file_attr.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>
#include <memory>
#include <string>

#include "foundation/text/code_page.h"
#include "foundation/storage/wide_file.h"
#include "foundation/text/wide_runtime.h"
#include "foundation/text/wide_string.h"
#include "platform/file_time.h"

namespace {

bool takesAll(const std::string& mask) { return mask == "*" || mask == "*.*"; }

bool matches(const char* name, const std::string& mask) {
  const size_t star = mask.find('*');
  if (star == std::string::npos) return vxstricmp(name, mask.c_str()) == 0;
  const std::string head = mask.substr(0, star);
  const std::string tail = mask.substr(star + 1);
  const size_t length = std::strlen(name);
  if (length < tail.size()) return false;
  return vxstrnicmp(name, head.c_str(), head.size()) == 0 &&
         vxstricmp(name + length - tail.size(), tail.c_str()) == 0;
}

VxFileAttr makeEntry(const std::string& folder, const char* name, vxulong type) {
  VxFileAttr entry;
  size_t i = 0;
  for (; name[i] != 0 && i + 1 < sizeof(entry.name) / sizeof(entry.name[0]); ++i) {
    entry.name[i] = ToUnicode(name[i]);
  }
  entry.name[i] = 0;
  VXString path(widen(folder));
  path += entry.name;
  entry.modified = GetFileDoubleTime(path.c_str());
  entry.type = type;
  return entry;
}

}  // namespace

VxFileAttrCont::~VxFileAttrCont() = default;

int VxFileAttrContAndroid::GetCount(const vxchar* folder, const vxchar* mask) {
  m_list.clear();
  std::string path = VxPathToSystem(folder);
  if (path.size() >= 256) return 0;
  if (path.empty() || (path.back() != '/' && path.back() != '\\')) path += '/';
  const std::string pattern = mask != nullptr ? VxPathToSystem(mask) : std::string("*");
  // Closed however the listing ends: adding an entry may throw std::bad_alloc.
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(path.c_str()), closedir);
  if (dir == nullptr) return 0;
  while (dirent* entry = readdir(dir.get())) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    if (takesAll(pattern) || matches(entry->d_name, pattern)) {
      m_list.push_back(makeEntry(path, entry->d_name, entry->d_type));
    }
  }
  return static_cast<int>(m_list.size());
}

int VxFileAttrContAndroid::GetOne(const vxchar* path) {
  m_list.clear();
  const std::string system = VxPathToSystem(path);
  struct stat info;
  if (system.empty() || stat(system.c_str(), &info) != 0) return 0;
  const size_t slash = system.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : system.substr(0, slash + 1);
  const vxulong type = S_ISDIR(info.st_mode) ? DT_DIR : S_ISREG(info.st_mode) ? DT_REG : DT_UNKNOWN;
  m_list.push_back(makeEntry(folder, system.c_str() + folder.size(), type));
  return 1;
}

int VxFileAttrContAndroid::IsFile(unsigned int index) const {
  if (index >= m_list.size()) return 0;
  return (m_list[index].type & 4) == 0 ? 1 : 0;
}

VxFileAttrCont* GetFileAttrCont() { return new VxFileAttrContAndroid(); }
