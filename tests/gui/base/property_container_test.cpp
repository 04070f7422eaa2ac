// The property container's readers: defaults only for missing names, the
// number scans, the scratch text, and copies.
#include <gtest/gtest.h>

#include "gui/base/property_container.h"

namespace {

// Stores values of several types under names and reads them back as numbers and text, then checks
// how containers are copied. Values go in through overloads of SetProperty and come out through
// typed readers that take a default. Names are case-sensitive, and a null text is stored as an
// empty one, which counts as present. GetPropertySTRLocal hands out shared scratch memory, so its
// result lasts only until the next such call, as the pointer kept in "first" shows.
TEST(PropertyContainer, ReadersAndDefaults) {
  CPropertyContainer p;
  p.SetProperty(u"x", u"abc");
  p.SetProperty(u"n", u"-1");
  p.SetProperty(u"e", static_cast<const vxchar*>(nullptr));
  p.SetProperty(u"Align", u"1");
  p.SetProperty(u"align", u"2");
  EXPECT_EQ(p.GetPropertyDWORD(u"x", 5), 5u);
  EXPECT_EQ(p.GetPropertyDWORD(u"n", 5), 0xFFFFFFFFu);
  EXPECT_EQ(p.GetPropertyDWORD(u"missing", 5), 5u);
  ASSERT_NE(p.GetPropertyPSTR(u"e"), nullptr);
  EXPECT_TRUE(p.GetPropertyPSTR(u"e")->empty());
  EXPECT_EQ(p.GetPropertySTR(u"e", u"d"), VXString(u""));
  EXPECT_EQ(p.GetPropertySTR(u"missing", u"d"), VXString(u"d"));
  EXPECT_EQ(p.GetPropertySTR(u"missing", nullptr), VXString(u""));
  EXPECT_EQ(p.GetPropertySTR(u"Align", u""), VXString(u"1"));
  EXPECT_EQ(p.GetPropertySTR(u"align", u""), VXString(u"2"));
  const vxchar* def = u"def";
  EXPECT_EQ(p.GetPropertySTRLocal(u"missing", def), def);
  const vxchar* first = p.GetPropertySTRLocal(u"x", nullptr);
  p.GetPropertySTRLocal(u"align", nullptr);
  EXPECT_EQ(VXString(first), VXString(u"2"));
  p.SetProperty(u"big", 0x80000001u);
  EXPECT_EQ(p.GetPropertyDWORD(u"big", 0), 0x80000001u);
  p.SetProperty(u"d", 2.5);
  EXPECT_DOUBLE_EQ(p.GetPropertyDOUBLE(u"d", 0), 2.5);
}

TEST(PropertyContainer, Copies) {
  CPropertyContainer a;
  a.SetProperty(u"k", u"v");
  // 0x80004003 is the HRESULT E_POINTER; the container is left unchanged.
  EXPECT_EQ(a.CopyContainer(nullptr), 0x80004003L);
  // Copying onto itself must not clear the source first, or the entry would be lost.
  EXPECT_EQ(a.CopyContainer(&a), 0);
  EXPECT_EQ(a.Count(), 1u);
  CPropertyContainer b;
  b.SetProperty(u"other", u"1");
  EXPECT_EQ(b.CopyContainer(&a), 0);
  // A copy replaces the contents and does not merge: "other" is gone.
  EXPECT_EQ(b.Count(), 1u);
  EXPECT_EQ(b.GetPropertySTR(u"k", u""), VXString(u"v"));
  a.Clear();
  EXPECT_EQ(a.Count(), 0u);
  // The copy holds its own entries, so clearing the source does not empty it.
  EXPECT_EQ(b.Count(), 1u);
}

}  // namespace
