// Point, size and three-coordinate records keep 32-bit integer fields on
// every platform, so that records built from them have one layout.
#include "foundation/geometry/geo_types.h"

#include <gtest/gtest.h>

TEST(GeoTypes, IntegerRecordsHold32BitFields) {
  EXPECT_EQ(sizeof(tagSIZE), 8u);
  EXPECT_EQ(sizeof(_tag_POINT3), 12u);
  EXPECT_EQ(sizeof(DBL_POINT3), 24u);
  const tagSIZE s{-2147483647 - 1, 2147483647};
  EXPECT_EQ(s.cx, INT32_MIN);
  EXPECT_EQ(s.cy, INT32_MAX);
  const _tag_POINT3 p{1, -2, 3};
  EXPECT_EQ(p.x + p.y + p.z, 2);
}
