// The program's own letter-case map, checked against its table of ranges.
#include "foundation/text/text_case.h"

#include <gtest/gtest.h>

namespace {

struct Pair {
  int from;
  int to;
};

TEST(TextCase, LowerMap) {
  const Pair cases[] = {
      {'A', 'a'}, {'Z', 'z'}, {'@', '@'}, {'[', '['}, {'a', 'a'},
      {192, 224}, {215, 247}, {223, 255}, {191, 191}, {224, 224},
      {286, 287}, {304, 305}, {350, 351}, {285, 285}, {287, 287}, {305, 305},
      {399, 477}, {400, 400}, {477, 477},
      {1024, 1104}, {1039, 1119}, {1040, 1072}, {1071, 1103}, {1072, 1072},
      {1240, 1241}, {1241, 1241}, {1023, 1023}, {0x4E2D, 0x4E2D},
  };
  for (const Pair& c : cases) EXPECT_EQ(VXCharLower(static_cast<vxchar>(c.from)), c.to) << c.from;
}

TEST(TextCase, UpperMap) {
  const Pair cases[] = {
      {'a', 'A'}, {'z', 'Z'}, {'`', '`'}, {'{', '{'}, {'A', 'A'},
      {224, 192}, {247, 215}, {255, 223}, {223, 223},
      {287, 286}, {305, 304}, {351, 350}, {286, 286}, {304, 304},
      {477, 399}, {399, 399},
      {1072, 1040}, {1103, 1071}, {1104, 1024}, {1119, 1039}, {1071, 1071}, {1120, 1120},
      {1241, 1241},
  };
  for (const Pair& c : cases) EXPECT_EQ(VXCharUpper(static_cast<vxchar>(c.from)), c.to) << c.from;
}

TEST(TextCase, WholeTextInPlace) {
  vxchar text[] = u"Москва İz";
  EXPECT_EQ(VXCharUpper(text), text);
  EXPECT_EQ(std::u16string(text), u"МОСКВА İZ");
  VXCharLower(text);
  EXPECT_EQ(std::u16string(text), u"москва ız");
  EXPECT_EQ(VXCharLower(static_cast<vxchar*>(nullptr)), nullptr);
}

}  // namespace
