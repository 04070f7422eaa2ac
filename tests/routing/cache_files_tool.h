// Our writer of update and jam cache files (tools/jam_cache/cache_files.py)
// run from a test: a file made from a JSON description, and a file checked
// to decode to one. Test support.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/file_bytes.h"

namespace vxtest {

inline std::string CacheTool(const std::string& args) {
  return std::string(VX_PYTHON) + " " + VX_CACHE_FILES_TOOL + " " + args;
}

// kind "upd" or "jam"; the description and the file go into folder.
inline std::string MakeCacheFile(const std::string& folder, const char* kind, const std::string& json,
                                 const std::string& name = "made") {
  const std::string desc = folder + "/" + name + ".json", out = folder + "/" + name + "." + kind;
  WriteBytes(desc, json);
  const std::string cmd = CacheTool(std::string(kind) + " " + desc + " " + out);
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  return ReadBytes(out);
}

// Several files by one run of the writer, in the order of the descriptions.
inline std::vector<std::string> MakeCacheFiles(const std::string& folder, const char* kind,
                                               const std::vector<std::string>& jsons) {
  std::string args;
  for (size_t i = 0; i < jsons.size(); ++i) {
    const std::string base = folder + "/many" + std::to_string(i);
    WriteBytes(base + ".json", jsons[i]);
    args += " " + base + ".json " + base + "." + kind;
  }
  const std::string cmd = CacheTool(kind + args);
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::vector<std::string> out;
  for (size_t i = 0; i < jsons.size(); ++i) out.push_back(ReadBytes(folder + "/many" + std::to_string(i) + "." + kind));
  return out;
}

// True when the file decodes to the description.
inline bool DecodesTo(const std::string& folder, const char* kind, const std::string& file, const std::string& json) {
  const std::string desc = folder + "/wanted.json";
  WriteBytes(desc, json);
  const std::string cmd = CacheTool(std::string("check-") + kind + " " + file + " " + desc);
  return std::system(cmd.c_str()) == 0;
}

}  // namespace vxtest
