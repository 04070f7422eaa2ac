// Category search tags over a small "GeneralPOI"-like dictionary: matching
// typed text, the tag each entry matched and the next letters.
#include "mapview/workspace/cat_search_tags.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "resources/object_dictionary.h"

namespace {

// Exercises tag search on a two-category dictionary: tags are added by acronym, ProcessCatTags
// runs once after the last addition, and only then is typed text applied or a letter list
// requested. Matches are read back from the dictionary's status marks, so the dictionary and the
// tag object share state within a test.
const char16_t* kDictionary =
    u"<dictionary><header attrLabel=\"1\"/><objects>"
    u"<category acron=\"FOOD\" name=\"Food\" flags=\"0\">"
    u"<obj code=\"202\" acron=\"CAFE\" name=\"Cafe\" flags=\"0\"/>"
    u"<obj code=\"203\" acron=\"DELI\" name=\"Deli\" flags=\"0\"/></category>"
    u"<category acron=\"MONEY\" name=\"Money\" flags=\"0\">"
    u"<obj code=\"210\" acron=\"BANK\" name=\"Bank\" flags=\"0\"/></category>"
    u"</objects></dictionary>";

const unsigned kSearch = 0x40;

class CatTags : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(dict.LoadFromXml(kDictionary), 1);
    tags.Initialize(&dict);
  }
  // A negative index from the category lookup sends the acronym on to the objects, so "BANK"
  // resolves to an object while "FOOD" stops at the category.
  bool searched(const char16_t* acron) {
    int ind = dict.GetIndByCatAcron(acron);
    if (ind < 0) ind = dict.GetIndByObjAcron(acron);
    return (dict.GetStatusMarks(ind, nullptr) & kSearch) != 0;
  }
  static std::u16string letters(cMemStruct& m) {
    return std::u16string(reinterpret_cast<const char16_t*>(m.getAll(nullptr)));
  }

  // Declared before tags, which receives its address in SetUp, so tags is destroyed first.
  VxDictionary dict;
  VxCatSearchTags tags;
};

// A result of 0 does not mean no match: "CA" marks FOOD as a prefix yet returns 0. A nonzero
// result is the index after the matched word and its separators: "cafe - bar" gives 4 + 3 = 7. An
// underscore does not end a word.
TEST_F(CatTags, WholeTextOrWholeWordMatches) {
  ASSERT_EQ(tags.AddCatTags(u"FOOD", u"cafe"), 1);
  tags.ProcessCatTags();
  const struct {
    const char16_t* typed;
    int result;
    bool on;
  } cases[] = {{u"CA", 0, true}, {u"Cafe", 0, true}, {u"cafe bar", 5, true}, {u"cafeteria", 0, false},
               {u"xyz", 0, false},
               // The result lies after the whole run of separators.
               {u"cafe - bar", 7, true}, {u"CAFE,\u00ab(bar", 7, true}, {u"cafe.", 5, true}, {u"cafe_bar", 0, false}};
  for (const auto& c : cases) {
    // Three units are copied for the message, so each typed text needs at least two characters
    // plus its terminator.
    EXPECT_EQ(tags.ApplyCatTags(c.typed), c.result) << std::string(c.typed, c.typed + 3);
    EXPECT_EQ(searched(u"FOOD"), c.on);
    EXPECT_FALSE(searched(u"MONEY"));
  }
  EXPECT_EQ(tags.ApplyCatTags(u""), 0);
  EXPECT_FALSE(searched(u"FOOD"));
}

TEST_F(CatTags, EntriesKeepTheirFirstMatchingTagAndObjectsToo) {
  ASSERT_EQ(tags.AddCatTags(u"FOOD", u"restaurant, snacks,eat"), 1);
  ASSERT_EQ(tags.AddCatTags(u"BANK", u"money"), 1);  // an object's acronym
  EXPECT_EQ(tags.AddCatTags(u"NONE", u"x"), 0);
  tags.ProcessCatTags();
  EXPECT_EQ(tags.ApplyCatTags(u"s"), 0);
  EXPECT_EQ(std::u16string(tags.GetTag(unsigned(dict.GetIndByCatAcron(u"FOOD")))), u"snacks");
  EXPECT_EQ(tags.ApplyCatTags(u"mon"), 0);
  EXPECT_TRUE(searched(u"BANK"));
  EXPECT_EQ(std::u16string(tags.GetTag(unsigned(dict.GetIndByObjAcron(u"BANK")))), u"money");
  // Applying "mon" dropped the "snacks" match left by the earlier call.
  EXPECT_EQ(tags.GetTag(unsigned(dict.GetIndByCatAcron(u"FOOD"))), nullptr);
}

TEST_F(CatTags, FirstLettersOnePerTagOnceTheListEnds) {
  ASSERT_EQ(tags.AddCatTags(u"FOOD", u"Bar,Deli"), 1);
  ASSERT_EQ(tags.AddCatTags(u"MONEY", u"bank"), 1);
  tags.ProcessCatTags();
  cMemStruct list(2, 16);
  ASSERT_EQ(tags.ModifyFirstLetters(&list), 1);
  // Bar, Deli and bank give B, D and B: upper-cased, sorted, duplicates kept.
  EXPECT_EQ(letters(list), u"BBD");
}

// The letters that may follow a typed prefix, against a scan of all tags.
TEST_F(CatTags, NextLettersAgreeWithAScanOfTheTags) {
  const std::vector<std::u16string> words = {u"cafe", u"cash", u"car wash", u"Cinema", u"cab", u"deli"};
  std::u16string joined;
  for (const auto& w : words) joined += (joined.empty() ? u"" : u",") + w;
  ASSERT_EQ(tags.AddCatTags(u"FOOD", joined.c_str()), 1);
  tags.ProcessCatTags();
  for (const char16_t* typed : {u"c", u"ca", u"CA", u"cas", u"d", u"x", u"cafe"}) {
    std::u16string want;
    const std::u16string t(typed);
    for (const auto& w : words) {
      // A word no longer than the prefix has no next letter, so "cafe" expects an empty list.
      if (w.size() <= t.size()) continue;
      bool prefix = true;
      for (size_t i = 0; i < t.size(); ++i) prefix &= (t[i] | 0x20) == (w[i] | 0x20);
      const char16_t next = w[t.size()] >= u'a' && w[t.size()] <= u'z' ? w[t.size()] - 32 : w[t.size()];
      // Unlike first letters, next letters are unique: "ca" gives F, S, R and B, sorted to "BFRS".
      if (prefix && want.find(next) == std::u16string::npos) want.push_back(next);
    }
    std::sort(want.begin(), want.end());
    cMemStruct list(2, 16);
    ASSERT_EQ(tags.ModifyLetters(typed, &list), 1);
    EXPECT_EQ(letters(list), want) << std::string(t.begin(), t.end());
  }
}

}  // namespace
