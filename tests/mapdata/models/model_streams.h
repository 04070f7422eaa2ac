// Test support for the 3-D model tests: a model stream written by our
// writer (tools/map_writer/model_stream.py) from a JSON description, held in
// memory behind a VxStream, and a map carrying such a stream as its models.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "datafiles/memory_stream.h"
#include "foundation/containers/record_array.h"
#include "support/temp_dir.h"

namespace vxtest {

inline bool RunWriter(const std::string& script, const std::string& args) {
  const std::string cmd = std::string(VX_PYTHON) + " " + VX_MAP_WRITER + "/" + script + " " + args;
  return std::system(cmd.c_str()) == 0;
}

inline std::vector<uint8_t> WriteModelStream(const std::string& description) {
  TempDir dir;
  const std::string in = dir.str() + "/models.json", out = dir.str() + "/models.bin";
  std::ofstream(in) << description;
  EXPECT_TRUE(RunWriter("model_stream.py", in + " " + out)) << description;
  std::ifstream f(out, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// The bytes in a record array behind a memory stream.
class MemoryModels {
 public:
  explicit MemoryModels(const std::vector<uint8_t>& bytes, int32_t owner = 77) { Assign(bytes, owner); }
  void Assign(const std::vector<uint8_t>& bytes, int32_t owner = 77) {
    m_bytes.set(static_cast<unsigned>(bytes.size()), bytes.data());
    m_stream.SetMemory(&m_bytes);
    m_stream.m_ownerTag = owner;
  }
  VxStream* Stream() { return &m_stream; }

 private:
  cMemStruct m_bytes{1, 256};
  VxStreamMemory m_stream;
};

// West Oakland with the described stream as its models, in dir.
inline std::string MapWithModels(const TempDir& dir, const std::string& description, int id) {
  const std::string desc = dir.str() + "/models.json", map = dir.str() + "/models.vxmap";
  std::ofstream(desc) << description;
  EXPECT_TRUE(RunWriter("write_vxmap.py", std::string(VX_WEST_OAKLAND) + " " + map + " --id " +
                                              std::to_string(id) + " --models-desc " + desc));
  return map;
}

}  // namespace vxtest
