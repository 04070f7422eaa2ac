// Lookups of the resource catalogue: dictionaries found by their topic (the
// file name must follow the topic in its element, and a file named twice is
// one dictionary), attribute walks in document order, typed colour values.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "resource_fixtures.h"
#include "resources/object_dictionary.h"
#include "resources/resource_catalog.h"
#include "support/temp_dir.h"

namespace {

using vxtest::Fixture;
using vxtest::WidePath;

// Each test gets a new fixture, so its catalogue and folders are its own and nothing cached by one
// test reaches another. The read and write folders differ and are created before Initialize is
// given their paths.
class Lookups : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(dir_.path() / "read");
    std::filesystem::create_directories(dir_.path() / "write");
    ASSERT_EQ(res_.Initialize(WidePath(Fixture("params.rsr")).c_str(), WidePath(dir_.str() + "/read/").c_str(),
                              WidePath(dir_.str() + "/write/").c_str()),
              1);
  }
  vxtest::TempDir dir_;
  VxResources res_;
};

TEST_F(Lookups, DictionariesByTopic) {
  VxDictionary* tiny = nullptr;
  ASSERT_EQ(res_.GetDictionary(u"Tiny", &tiny), 1);
  ASSERT_NE(tiny, nullptr);
  // GetIndByObjCode answers -1 for an unknown code, so any other index shows that the dictionary
  // was really loaded and not just allocated.
  EXPECT_NE(tiny->GetIndByObjCode(1), -1);
  VxDictionary* again = nullptr;
  ASSERT_EQ(res_.GetDictionary(u"TinyAgain", &again), 1) << "the file name may follow other attributes";
  EXPECT_EQ(again, tiny) << "one file, one dictionary";
  const struct {
    const char16_t* topic;
    const char* why;
  } refused[] = {{u"Backwards", "the file name stands before the topic"},
                 {u"NoFile", "no file name after the topic"},
                 {u"Missing", "the file is not in the archive"},
                 {u"tiny", "topics compare exactly"},
                 {u"Nothing", "no such topic"}};
  for (const auto& c : refused) {
    // The pointer starts as a non-null dummy so that the null check below proves the refused
    // lookup cleared it. It must not be dereferenced.
    VxDictionary* d = reinterpret_cast<VxDictionary*>(1);
    EXPECT_EQ(res_.GetDictionary(c.topic, &d), 0) << c.why;
    EXPECT_EQ(d, nullptr) << c.why;
  }
  VxDictionary* d = nullptr;
  EXPECT_EQ(res_.GetDictionary(nullptr, &d), 0);
}

TEST_F(Lookups, AttributesOfATopicInDocumentOrder) {
  std::vector<std::u16string> names;
  // The cursor holds the walk's position: -1 means before the first attribute, and each call moves
  // it on. It has to be set back to -1 before another topic is walked.
  int it = -1;
  const vxchar *name = nullptr, *value = nullptr;
  while (res_.GetNextNameValue(&it, u"colors", &name, &value)) names.push_back(std::u16string(name));
  EXPECT_EQ(names, (std::vector<std::u16string>{u"DayColorBkg", u"NightColorBkg"}));
  // The call that ended the loop also nulled both outputs, so a name from the last step can't be
  // mistaken for a current one.
  EXPECT_EQ(name, nullptr);
  EXPECT_EQ(value, nullptr);
  it = -1;
  ASSERT_EQ(res_.GetNextNameValue(&it, u"tuning", &name, &value), 1);
  EXPECT_EQ(std::u16string(name), u"three");
  EXPECT_EQ(std::u16string(value), u"3");
  ASSERT_EQ(res_.GetNextNameValue(&it, u"tuning", &name, &value), 1);
  EXPECT_EQ(std::u16string(name), u"big");
  it = -1;
  EXPECT_EQ(res_.GetNextNameValue(&it, u"nothing", &name, &value), 0);
}

TEST_F(Lookups, BackgroundColoursAreTypedAtLoad) {
  unsigned day = 0;
  ASSERT_EQ(VxResources::GetUintValue(res_.GetXml(), u"colors", u"DayColorBkg", &day), 1);
  EXPECT_EQ(day, 0x112233u);
  double d = 0;
  // GetDoubleValue accepts only a value already stored as a number, and this attribute is still
  // text. GetDigitParam converts the same text, giving 12.5, which a double holds exactly, so
  // comparing with == is sound.
  EXPECT_EQ(VxResources::GetDoubleValue(res_.GetXml(), u"tuning", u"real", &d), 0) << "a text does not count";
  EXPECT_EQ(res_.GetDigitParam(u"tuning", u"real", &d), 1);
  EXPECT_EQ(d, 12.5);
}

}  // namespace
