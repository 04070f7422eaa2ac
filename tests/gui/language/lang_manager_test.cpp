// The language manager's "@" lookup over its string tables.
#include <gtest/gtest.h>

#include "gui/language/lang_manager.h"

namespace {

// The buffer starts with an "x", so a lookup that wrote nothing would answer "x" and not pass for
// an empty text. The size is what the manager is told, and must not exceed the 300 units here.
std::u16string Lookup(CLangManager& lm, unsigned size, const char16_t* id, const char16_t* def = nullptr,
                      unsigned cp = 0) {
  char16_t buf[300] = {u'x'};
  lm.GetString(buf, size, id, cp, def);
  return buf;
}

// The size counts the terminator: 5 leaves room for four units, so "abcd" just fits and "abcde" is
// cut; 1 leaves only the empty string.
struct LookupCase {
  const char16_t* id;
  unsigned size;
  const char16_t* def;
  const char16_t* expected;
};

TEST(LangManagerLookup, WithoutTablesAnIdAnswersItselfWithoutAt) {
  CLangManager lm;
  // Text without a leading "@" is copied as it is, and "@@" is the written form of a single "@".
  // The default is used only when an id has no text.
  const LookupCase cases[] = {
      {u"@menu_back", 256, nullptr, u"menu_back"},
      {u"plain text", 256, nullptr, u"plain text"},
      {u"@@", 256, nullptr, u"@"},
      {u"@@", 1, nullptr, u""},
      {u"@missing", 256, u"fallback", u"fallback"},
      {u"", 256, nullptr, u""},
      {u"@abcdefgh", 5, nullptr, u"abcd"},
      {u"abcde", 5, nullptr, u"abcd"},
      {u"abcd", 5, nullptr, u"abcd"},
      {u"anything", 1, nullptr, u""},
  };
  for (const LookupCase& c : cases) {
    EXPECT_EQ(Lookup(lm, c.size, c.id, c.def), c.expected) << std::u16string(c.id).size();
  }
  EXPECT_EQ(Lookup(lm, 256, nullptr), u"");
  EXPECT_EQ(lm.GetString(u"@some_id"), VXString(u"some_id"));
}

// A text that begins with "@" is looked up again: "alias2" leads to "alias", then to "greeting",
// then to "Hello". A text naming its own id in any case, an empty text and a loop all count as no
// text, so the default or the bare id answers.
TEST(LangManagerLookup, TablesAliasesAndSelfReferences) {
  CLangManager lm;
  lm.AddString(u"greeting", u"Hello", 1033);
  lm.AddString(u"alias", u"@greeting", 1033);
  lm.AddString(u"alias2", u"@alias", 1033);
  lm.AddString(u"self", u"@SELF", 1033);
  lm.AddString(u"empty", u"", 1033);
  lm.AddString(u"loop_a", u"@loop_b", 1033);
  lm.AddString(u"loop_b", u"@loop_a", 1033);
  lm.SetDefaultCP(1033);
  const LookupCase cases[] = {
      {u"@greeting", 256, nullptr, u"Hello"},
      {u"@alias2", 256, nullptr, u"Hello"},
      {u"@self", 256, nullptr, u"self"},
      {u"@self", 256, u"d", u"d"},
      {u"@empty", 256, nullptr, u"empty"},
      {u"@empty", 256, u"d", u"d"},
      {u"@greeting", 5, nullptr, u"Hell"},
      {u"@loop_a", 256, u"d", u"d"},
  };
  for (const LookupCase& c : cases) EXPECT_EQ(Lookup(lm, c.size, c.id, c.def), c.expected);
  // A chain through two ids that name each other ends at the default or an id.
  std::u16string loop = Lookup(lm, 256, u"@loop_a");
  EXPECT_TRUE(loop == u"loop_a" || loop == u"loop_b");
}

TEST(LangManagerTables, CodePageWithoutTableFallsToTableZero) {
  CLangManager lm;
  lm.AddString(u"k", u"one", 1);
  // This lookup must come before the codes are read: the miss on code page 7 falls to table 0 and
  // creates it, which is why two codes are listed below.
  EXPECT_EQ(Lookup(lm, 256, u"@k", nullptr, 7), u"k");
  vx_vector<unsigned> codes = lm.GetVecCodes();
  ASSERT_EQ(codes.size(), 2u);
  EXPECT_EQ(codes[0], 0u);
  EXPECT_EQ(codes[1], 1u);
}

TEST(LangManagerTables, AddStringReachesEveryTableAndNoneBeforeTheFirst) {
  CLangManager lm;
  // A call without a code page writes only to tables that exist, so this text is lost. Naming a
  // code page, as below, creates its table.
  lm.AddString(u"@early", u"x");
  EXPECT_TRUE(lm.GetVecCodes().empty());
  lm.AddString(u"a", u"1", 1);
  lm.AddString(u"a", u"2", 2);
  lm.AddString(u"@pan", u"shown");
  // A null text is stored as an empty one and so reads as missing. The id may be added with or
  // without its "@".
  lm.AddString(u"nulled", nullptr);
  EXPECT_EQ(Lookup(lm, 256, u"@pan", nullptr, 1), u"shown");
  EXPECT_EQ(Lookup(lm, 256, u"@pan", nullptr, 2), u"shown");
  EXPECT_EQ(Lookup(lm, 256, u"@nulled", u"d", 2), u"d");
  // SetDefaultCP returns the code page that was current before the call, 0 at the start.
  EXPECT_EQ(lm.SetDefaultCP(2), 0u);
  EXPECT_EQ(lm.SetDefaultCP(1), 2u);
}

TEST(LangManagerTables, OneSingleton) { EXPECT_EQ(GetLangManager(), GetLangManager()); }

// A name or a message from outside is set as a table text in its literal
// form; the lookup of the id then gives it back unit for unit, even when it
// begins with "@" or names an id of the table.
TEST(LangManagerLookup, LiteralTextsComeBackAsTheyWere) {
  CLangManager lm;
  lm.AddString(u"msg_from", u"From %s", 1033);
  lm.SetDefaultCP(1033);
  // LiteralLangText puts one more "@" before a text that begins with one. Stored raw, "@msg_from"
  // would be followed as an alias and give "From %s"; stored as "@@msg_from" it comes back as
  // "@msg_from".
  for (const char16_t* outside : {u"@msg_from", u"@", u"@@x", u"plain", u"@@"}) {
    lm.AddString(u"shown", LiteralLangText(outside).c_str());
    // The default is passed to show that a literal text is never mistaken for a missing one.
    EXPECT_EQ(Lookup(lm, 256, u"@shown", u"default"), outside);
    EXPECT_EQ(Lookup(lm, 256, LiteralLangText(outside).c_str()), outside);
  }
  EXPECT_EQ(LiteralLangText(u"plain"), VXString(u"plain"));
  EXPECT_EQ(LiteralLangText(u"@x"), VXString(u"@@x"));
}

}  // namespace
