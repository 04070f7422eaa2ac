#include "platform/file_search.h"

#include <dirent.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "foundation/diagnostics/trace.h"
#include "foundation/storage/wide_file.h"
#include "platform/chart_info.h"
#include "platform/command_interface.h"
#include "platform/folders.h"

namespace {

const vxchar kMapMask[] = u"*.vxmap";

void scan(const std::string& folder, const std::string& pattern, bool recursive,
          vx_vector<VXString>& out) {
  // Closed however the scan ends: a memory failure while listing throws.
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(folder.c_str()), closedir);
  if (dir == nullptr) return;
  const bool needsSlash = !folder.empty() && folder.back() != '/';
  while (dirent* entry = readdir(dir.get())) {
    const std::string name = entry->d_name;
    const std::string path = folder + (needsSlash ? "/" : "") + name;
    if (name.find(pattern) != std::string::npos) {
      out.push_back(VXString(widen(path)));
    } else if (recursive && name[0] != '.') {
      scan(path + "/", pattern, true, out);
    }
  }
}

vx_vector<VXString> search(const vxchar* folder, const vxchar* mask, bool recursive) {
  vx_vector<VXString> out;
  const std::string pattern = VxPathToSystem(mask);
  scan(VxPathToSystem(folder), pattern.empty() ? pattern : pattern.substr(1), recursive, out);
  return out;
}

// A Map_info for the path; false when its information cannot be read.
bool readMap(const VXString& path, Map_info& info) {
  vxchar name[VX_PATH_UNITS] = {};
  info.path = path;
  const bool ok =
      MccFtGetChartInfo(path.c_str(), name, info.identifier, info.version, info.subversion) == 1;
  name[VX_PATH_UNITS - 1] = 0;
  info.name = name;
  return ok;
}

uint64_t rank(const Map_info& info) {
  return static_cast<uint64_t>(info.version) * 100 + info.subversion;
}

// Every file's entry, read or not.
vx_vector<Map_info> everyMap(const vx_vector<VXString>& files) {
  vx_vector<Map_info> out;
  for (const VXString& file : files) {
    Map_info info;
    readMap(file, info);
    out.push_back(info);
  }
  return out;
}

vx_vector<Map_info> newestOnce(const vx_vector<VXString>& files) {
  std::map<int32_t, Map_info> kept;
  int32_t anonymous = 2000000;
  for (const VXString& file : files) {
    Map_info info;
    if (!readMap(file, info)) {
      trace(u"!GetMapManager()->MccFtGetChartInfo");
      continue;
    }
    if (info.identifier == 0xFFFFFFFF) {
      kept[anonymous--] = info;
      continue;
    }
    auto at = kept.emplace(static_cast<int32_t>(info.identifier), info);
    if (!at.second && rank(info) > rank(at.first->second)) at.first->second = info;
  }
  vx_vector<Map_info> out;
  for (auto& entry : kept) out.push_back(entry.second);
  return out;
}

}  // namespace

vx_vector<VXString> SearchFiles(const vxchar* folder, const vxchar* mask, bool recursive) {
  return search(folder, mask, recursive);
}

vx_vector<VXString> SearchFolders(const vxchar* folder, const vxchar* mask, bool recursive) {
  return search(folder, mask, recursive);
}

vx_vector<Map_info> SearchMaps(const vxchar* folder) {
  return everyMap(SearchFiles(folder, kMapMask, false));
}

vx_vector<Map_info> SearchMaps(bool writeFolderOnly) {
  vxchar user[VX_PATH_UNITS] = {};
  GetCommandProcessor()->GetMapsDir(user);
  user[VX_PATH_UNITS - 1] = 0;
  vxchar writable[VX_PATH_UNITS];
  GetWriteMapsDir(writable);
  vx_vector<VXString> files;
  if (!writeFolderOnly) files = SearchFiles(user, kMapMask, true);
  if (writeFolderOnly || VXString(user) != VXString(writable)) {
    for (const VXString& file : SearchFiles(writable, kMapMask, true)) files.push_back(file);
  }
  return writeFolderOnly ? everyMap(files) : newestOnce(files);
}
