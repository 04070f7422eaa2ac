// What our map writer says a reader must find in a test map: the property
// words and, per cell, its objects with their classes, attributes and points
// (the writer's "--expect-text" lines), and where the test maps are.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/geometry/geo_types.h"

namespace {

struct ExpectedAttr {
  int code, type;
  std::string value;
};
struct ExpectedObject {
  uint32_t index, kind, cls;
  uint32_t source = 0;  // block cells: the object's index in the classic twin
  std::vector<ExpectedAttr> attrs;
  bool point = false;
  tagPOINT at{0, 0};
  std::vector<std::vector<std::vector<tagPOINT>>> paths;  // path -> edge -> points
};
struct ExpectedCell {
  std::string name;
  uint32_t shift = 0;
  bool sixteen = false;
  std::vector<ExpectedObject> objects;
};
struct ExpectedMap {
  std::vector<uint32_t> props;
  std::vector<ExpectedCell> cells;
};

inline ExpectedMap readExpectations(const std::string& path) {
  ExpectedMap m;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    std::string what;
    s >> what;
    if (what == "props") {
      unsigned n;
      s >> n;
      m.props.resize(n);
      for (uint32_t& w : m.props) s >> w;
    } else if (what == "cell") {
      ExpectedCell c;
      int sixteen;
      unsigned count;
      s >> c.name >> c.shift >> sixteen >> count;
      c.sixteen = sixteen != 0;
      m.cells.push_back(c);
    } else if (what == "obj") {
      ExpectedObject o;
      unsigned nattrs;
      int npaths;
      s >> o.index >> o.kind >> o.cls >> nattrs >> npaths;
      o.point = npaths < 0;
      m.cells.back().objects.push_back(o);
    } else if (what == "from") {
      s >> m.cells.back().objects.back().source;
    } else if (what == "attr") {
      ExpectedAttr a;
      s >> a.code >> a.type >> a.value;
      m.cells.back().objects.back().attrs.push_back(a);
    } else if (what == "point") {
      ExpectedObject& o = m.cells.back().objects.back();
      s >> o.at.x >> o.at.y;
    } else if (what == "path") {
      m.cells.back().objects.back().paths.emplace_back();
    } else if (what == "edge") {
      unsigned n;
      s >> n;
      std::vector<tagPOINT> pts(n);
      for (tagPOINT& p : pts) s >> p.x >> p.y;
      m.cells.back().objects.back().paths.back().push_back(pts);
    }
  }
  return m;
}

inline std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// The Monaco map and its expectation text are made in a folder of their own.
inline std::string mapPath(const std::string& name) {
  if (name.rfind("monaco.", 0) == 0 || name.rfind("monaco_block.", 0) == 0) {
    const std::string map = VX_MONACO_MAP;
    return map.substr(0, map.rfind('/') + 1) + name;
  }
  return std::string(VX_TEST_MAPS) + "/" + name;
}

}  // namespace
