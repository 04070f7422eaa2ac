// The single blocks our writer's block tool makes: their bytes, a block
// loaded under its file name, and objects found by their class code (the
// blocks give each object a class of its own). Test support for the
// map-data tests.
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "mapdata/cells/block_cell.h"

namespace {

inline std::string blockPath(const std::string& file) { return std::string(VX_TEST_MAPS) + "/blocks/" + file; }

inline bool same(const cFrame& a, const cFrame& b) { return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2; }

inline std::vector<unsigned char> fileBytes(const std::string& file) {
  std::ifstream in(blockPath(file), std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

inline bool load(CDataCellBcm& cell, const std::string& file, const char* name = nullptr, uint32_t key = 0) {
  const std::vector<unsigned char> b = fileBytes(file);
  return cell.LoadBlock(b.data(), uint32_t(b.size()), name ? name : file.c_str(), key) == 1;
}

inline uint16_t classOf(VxDataCell& cell, uint32_t obj) {
  uint16_t code = 0, count = 0;
  cell.GetAttributes(obj, &code, &count, nullptr);
  return code;
}

inline uint32_t objectOfClass(VxDataCell& cell, uint16_t cls) {
  VX_CELL_METRIC_INFO* info = nullptr;
  cell.GetCellMetricInfo(&info);
  for (uint32_t i = 1; i < info->objects; ++i)
    if (classOf(cell, i) == cls) return i;
  return 0;
}

}  // namespace
