// The language manager over the writer's pack: documents registered by kind
// and name, the languages and string tables of a language document, dropped
// documents read again on use, and documents of another language refused.
#include <gtest/gtest.h>

#include "gui/gui_packs.h"
#include "gui/language/lang_manager.h"
#include "gui/xml/layout_document.h"

namespace {

// Each test gets its own manager and pack. The pack is declared first, so it is destroyed after
// the manager that loads documents from it.
class PackDocuments : public ::testing::Test {
 protected:
  void SetUp() override { lm.ResetManager(); }
  // InitFromXMLFile answers 0 even for an entry that does not load or is refused, so this check
  // alone does not prove a registration. The tests look the document up afterwards.
  void Add(const char* entry, bool checkCP = false) {
    EXPECT_EQ(lm.InitFromXMLFile(pack.Name(entry).c_str(), checkCP), 0);
  }
  guitest::OpenPack pack;
  CLangManager lm;
};

TEST_F(PackDocuments, DocumentsAreFoundByKindAndName) {
  for (const char* e : {"layouts.xml", "menu/menu.xml", "alt/menu.xml", "strings.lng"}) Add(e);
  VXXMLDocument* layouts = lm.GetContainer(u"layout", u"main");
  ASSERT_NE(layouts, nullptr);
  // One document can hold several layouts; each name leads to the same document pointer.
  EXPECT_EQ(lm.GetContainer(u"layout", u"toolbar"), layouts);
  EXPECT_NE(lm.GetContainer(u"menu", u"alpha"), nullptr);
  EXPECT_NE(lm.GetContainer(u"menu", u"bravo"), lm.GetContainer(u"menu", u"alpha"));
  EXPECT_NE(lm.GetContainer(u"langname", u"English"), nullptr);
  const struct {
    const char16_t* kind;
    // The rows show that a name counts only within its kind, that case matters, and that an empty
    // or null part finds nothing.
    const char16_t* name;
  } absent[] = {{u"controlbuttons", u"main"}, {u"layout", u"Main"}, {u"layout", u""}, {u"", u"main"},
                {u"menu", u"main"}, {nullptr, u"main"}, {u"layout", nullptr}};
  for (const auto& a : absent) EXPECT_EQ(lm.GetContainer(a.kind, a.name), nullptr);
  ASSERT_EQ(lm.Languages().size(), 1u);
  EXPECT_EQ(lm.Languages()[0].codePage, 1033u);
  EXPECT_EQ(lm.Languages()[0].shortName, VXString(u"en"));
  EXPECT_FALSE(lm.IsLangExtFont(1033));
  EXPECT_EQ(VXString(lm.GetLangSName(1033)), VXString(u"en"));
  EXPECT_EQ(lm.GetLangSName(7), nullptr);
  // A file that does not load is dropped silently.
  Add("no/such.xml");
  lm.UnRegisterDoc(layouts);
  EXPECT_EQ(lm.GetContainer(u"layout", u"main"), nullptr);
}

TEST_F(PackDocuments, ALaterDocumentOfTheSameNameWins) {
  Add("alt/menu.xml");
  VXXMLDocument* first = lm.GetContainer(u"menu", u"bravo");
  // The fixture's pack is switched, so the same entry name now resolves inside the second archive.
  // The first document is compared by address only and never read through.
  pack.Open("second.zip");
  Add("alt/menu.xml");
  EXPECT_NE(lm.GetContainer(u"menu", u"bravo"), first);
}

TEST_F(PackDocuments, TheCurrentLanguagesTablesAreReadWhenItBecomesCurrent) {
  Add("strings.lng");
  // The document is registered but no language is current yet, so no table exists and the id
  // answers itself without its "@".
  EXPECT_EQ(lm.GetString(u"@menu_back"), VXString(u"menu_back"));
  lm.SetDefaultCP(1033);
  EXPECT_EQ(lm.GetString(u"@menu_back"), VXString(u"Back"));
  EXPECT_EQ(lm.GetString(u"@alias"), VXString(u"Back"));
  // The 1049 table came from the same document, though only 1033 was made current.
  EXPECT_EQ(lm.GetString(u"@menu_back", 1049), VXString(u"Назад"));
  vx_vector<unsigned> codes = lm.GetVecCodes();
  EXPECT_EQ(codes.size(), 2u);
  // Without a code page the text goes into every existing table, which is why the read below finds
  // it under 1049.
  lm.AddString(u"@pan", u"x");
  EXPECT_EQ(lm.GetString(u"@pan", 1049), VXString(u"x"));
  // A code page no language has keeps the tables.
  lm.SetDefaultCP(5);
  // The code page is named here because the current one is now 5, which has no table.
  EXPECT_EQ(lm.GetString(u"@menu_back", 1033), VXString(u"Back"));
}

TEST_F(PackDocuments, DroppedDocumentsAreReadAgainOnUse) {
  Add("layouts.xml");
  VXXMLDocument* doc = lm.GetContainer(u"layout", u"main");
  ASSERT_NE(doc, nullptr);
  const std::string before = guitest::Dump(*doc);
  EXPECT_FALSE(lm.m_releaseAfterUse);
  // The documents lose their content but stay registered, and the manager switches to releasing
  // them after use. The next GetContainer fills the same object again, so pointers held by callers
  // stay good and the pack must still be open.
  lm.ResetAllDocs();
  EXPECT_TRUE(lm.m_releaseAfterUse);
  EXPECT_FALSE(doc->IsValid());
  EXPECT_EQ(lm.GetContainer(u"layout", u"main"), doc);
  EXPECT_TRUE(doc->IsValid());
  EXPECT_EQ(guitest::Dump(*doc), before);
}

TEST_F(PackDocuments, ADocumentOfAnotherLanguageIsRefused) {
  lm.SetDefaultCP(1049);
  // With the check on, an English document does not fit the current 1049 and leaves neither a
  // container nor a language behind.
  Add("strings.lng", true);
  EXPECT_EQ(lm.GetContainer(u"langname", u"English"), nullptr);
  EXPECT_TRUE(lm.Languages().empty());
  Add("layouts.xml", true);  // no language: always kept
  EXPECT_NE(lm.GetContainer(u"layout", u"main"), nullptr);
  lm.ResetManager();
  lm.SetDefaultCP(1033);
  Add("strings.lng", true);
  EXPECT_NE(lm.GetContainer(u"langname", u"English"), nullptr);
}

}  // namespace

namespace {

TEST(Transliteration, ItemsReplaceCharactersAndSurviveAReset) {
  CLangManager lm;
  VXXMLDocument doc;
  // Only the first character of a name is the key, so "жx" maps "ж" alone. An item without a value
  // deletes its character.
  ASSERT_EQ(doc.Load(u"<pack><translit><item name=\"жx\" value=\"zh\"/><item name=\"ъ\"/>"
                     u"<item name=\"a\" value=\"A\"/></translit></pack>",
                     false),
            0);
  lm.InitFromXML(&doc);
  vxchar out[64];
  const struct {
    const char16_t* src;
    int len;
    const char16_t* expected;
  } cases[] = {{u"жаъa", -1, u"zhаA"}, {u"жжb", 2, u"zhzh"}, {u"", -1, u""}, {u"abc", 0, u""}};
  for (const auto& c : cases) {
    ASSERT_TRUE(lm.Transliterate(c.src, c.len, out));
    EXPECT_EQ(VXString(out), VXString(c.expected));
  }
  EXPECT_FALSE(lm.Transliterate(nullptr, -1, out));
  EXPECT_FALSE(lm.Transliterate(u"a", -1, nullptr));
  // A later document replaces entries key by key; a reset keeps the table.
  VXXMLDocument later;
  ASSERT_EQ(later.Load(u"<pack><translit><item name=\"a\" value=\"@\"/></translit></pack>", false), 0);
  lm.ResetManager();
  lm.InitTransliteration(&later);
  ASSERT_TRUE(lm.Transliterate(u"жa", -1, out));
  EXPECT_EQ(VXString(out), VXString(u"zh@"));
}

}  // namespace
