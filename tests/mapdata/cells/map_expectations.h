// What our map writer says a reader must find in the maps it wrote (the
// "--expect-text" line format), and the attribute check every cell format
// shares. Test support for the map-data tests.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "mapdata/cells/data_cell.h"

namespace vx_test_maps {


// The value stays the word read from the listing, because its form depends on the type: hex digits
// for types 8 and 2, a decimal number for the others.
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

// Each line adds to the latest cell, object or path, so a "cell" line must come before its "obj"
// lines, and a "path" line before its "edge" lines; back() on an empty vector is undefined. Lines
// with an unknown first word are skipped, and a file that cannot be opened gives an empty map.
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
      // A negative path count marks a point object, whose position follows on a "point" line of
      // its own.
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

// Widens char by char without decoding, so the result is right for ASCII text only.
inline std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// Four hex digits make one UTF-16 unit: "00410042" gives "AB". A lone "-" stands for the empty
// text, since >> cannot read an empty word.
inline std::u16string fromHex(const std::string& hex) {
  std::u16string out;
  if (hex == "-") return out;
  for (size_t i = 0; i + 4 <= hex.size(); i += 4) out.push_back(char16_t(std::stoul(hex.substr(i, 4), nullptr, 16)));
  return out;
}

inline std::string mapPath(const std::string& name) { return std::string(VX_TEST_MAPS) + "/" + name; }

// Attributes are compared by position, so their order counts too. A failed ASSERT leaves only this
// function; the caller runs on.
inline void checkAttributes(VxDataCell& cell, const ExpectedObject& o) {
  cMemStruct attrs(sizeof(VX_ATTRIBUTE), 16);
  uint16_t code = 0, count = 0;
  ASSERT_EQ(cell.GetAttributes(o.index, &code, &count, &attrs), 1);
  EXPECT_EQ(code, o.cls);
  // Must stop here on a mismatch, as the loop below indexes the read attributes by the expected
  // count.
  ASSERT_EQ(count, o.attrs.size());
  const VX_ATTRIBUTE* a = reinterpret_cast<const VX_ATTRIBUTE*>(attrs.getAll(nullptr));
  for (size_t i = 0; i < o.attrs.size(); ++i) {
    const ExpectedAttr& e = o.attrs[i];
    EXPECT_EQ(a[i].code, e.code);
    switch (e.type) {
      case 8:
        ASSERT_EQ(a[i].value.type, VX_ATTR_TEXT);
        EXPECT_EQ(std::u16string(a[i].value.v.s), fromHex(e.value));
        break;
      case 2: {
        ASSERT_EQ(a[i].value.type, VX_ATTR_COUNTED);
        const std::u16string text = fromHex(e.value);
        // The first unit holds the length and the text starts after it, so no closing zero is
        // relied on.
        ASSERT_EQ(a[i].value.v.s[0], text.size());
        EXPECT_EQ(std::u16string(a[i].value.v.s + 1, text.size()), text);
        break;
      }
      case 3:
        ASSERT_EQ(a[i].value.type, VX_ATTR_REAL);
        EXPECT_DOUBLE_EQ(a[i].value.v.d, std::stod(e.value));
        break;
      default:
        ASSERT_EQ(a[i].value.type, VX_ATTR_INT);
        // Compared as 32-bit patterns, so a listed 4294967295 matches a stored -1; stoll takes
        // either spelling.
        EXPECT_EQ(uint32_t(a[i].value.v.l), uint32_t(std::stoll(e.value)));
    }
  }
}

}  // namespace vx_test_maps
