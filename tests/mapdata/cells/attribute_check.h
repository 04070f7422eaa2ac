// The attribute check the map tests share: an object's class and attributes
// as a cell of any format gives them, against the writer's expectation
// (texts there as UTF-16 hex). Test support for the map-data tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "mapdata/cells/data_cell.h"
#include "mapdata/expected_map.h"

namespace {

inline std::u16string fromHex(const std::string& hex) {
  std::u16string out;
  if (hex == "-") return out;
  for (size_t i = 0; i + 4 <= hex.size(); i += 4) out.push_back(char16_t(std::stoul(hex.substr(i, 4), nullptr, 16)));
  return out;
}

inline void checkAttributes(VxDataCell& cell, const ExpectedObject& o) {
  cMemStruct attrs(sizeof(VX_ATTRIBUTE), 16);
  uint16_t code = 0, count = 0;
  ASSERT_EQ(cell.GetAttributes(o.index, &code, &count, &attrs), 1);
  EXPECT_EQ(code, o.cls);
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
        EXPECT_EQ(uint32_t(a[i].value.v.l), uint32_t(std::stoll(e.value)));
    }
  }
}

}  // namespace
