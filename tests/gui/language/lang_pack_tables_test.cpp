// The language manager over the writer's two-language pack: the lookup's
// edge cases as a table, the tables read lazily when a language becomes
// current and not again when switching back, the language list, the
// registry, subtitles and the publishing of a menu page's properties; and
// the property container's edge cases, one node of the pack among them.
#include <gtest/gtest.h>

#include <string>

#include "gui/base/property_container.h"
#include "gui/gui_packs.h"
#include "gui/language/lang_manager.h"
#include "gui/menus/menu_page.h"
#include "gui/xml/layout_document.h"

namespace {

// 300 units: the alphabet over and over.
std::u16string LongText(size_t n) {
  std::u16string text;
  for (size_t i = 0; i < n; ++i) text += static_cast<char16_t>(u'a' + i % 26);
  return text;
}

class TwoLanguages : public ::testing::Test {
 protected:
  void SetUp() override {
    lm = GetLangManager();
    lm->ResetManager();
    for (const char* entry : {"lang/english.xml", "lang/russian.xml"})
      EXPECT_EQ(lm->InitFromXMLFile(pack.Name(entry).c_str(), false), 0);
  }
  void TearDown() override { lm->ResetManager(); }
  std::u16string Lookup(const char16_t* id, unsigned size = 256, const char16_t* def = nullptr, unsigned cp = 0) {
    std::u16string buf(400, u'x');
    if (size == 0) {
      lm->GetStringNoSafe(&buf[0], id, cp, def);
    } else {
      lm->GetString(&buf[0], size, id, cp, def);
    }
    return std::u16string(buf.c_str());
  }
  std::vector<unsigned> Codes() {
    vx_vector<unsigned> codes = lm->GetVecCodes();
    return std::vector<unsigned>(codes.begin(), codes.end());
  }
  guitest::OpenPack pack;
  CLangManager* lm = nullptr;
};

TEST_F(TwoLanguages, TheLanguagesOfThePack) {
  ASSERT_EQ(lm->Languages().size(), 2u);
  const struct {
    unsigned cp;
    const char16_t* name;
    const char16_t* shortName;
    bool extFont;
  } cases[] = {{1033, u"English", u"en", false}, {1049, u"Russian", u"ru", true}};
  for (const auto& c : cases) {
    SLangNameInfo* info = lm->GetCurLangInfo(c.cp);
    ASSERT_NE(info, nullptr) << c.cp;
    EXPECT_EQ(info->name, VXString(c.name));
    EXPECT_TRUE(info->keyboardCycle);
    EXPECT_EQ(VXString(lm->GetLangSName(c.cp)), VXString(c.shortName));
    EXPECT_EQ(lm->IsLangExtFont(c.cp), c.extFont);  // "extfont" 2 is no extended font
    EXPECT_NE(lm->GetContainer(u"langname", c.name), nullptr);
  }
  EXPECT_EQ(lm->GetCurLangInfo(7), nullptr);
  EXPECT_EQ(lm->GetLangSName(7), nullptr);
  EXPECT_FALSE(lm->IsLangExtFont(7));
  // Code page 0 is no language: nothing is current yet and no table is read.
  EXPECT_EQ(lm->GetCurLangDoc(), nullptr);
  lm->AddString(u"@early", u"x");
  EXPECT_TRUE(Codes().empty());
}

struct LookupCase {
  const char16_t* id;
  unsigned size;  // 0: no bound
  const char16_t* def;
  std::u16string expected;
};

TEST_F(TwoLanguages, LookupsInTheCurrentLanguage) {
  EXPECT_EQ(lm->SetDefaultCP(1033), 0u);
  EXPECT_EQ(lm->GetCurLangDoc(), lm->GetContainer(u"langname", u"English"));
  const LookupCase cases[] = {
      {u"@menu_back", 256, nullptr, u"Back"},
      {u"@chain1", 256, nullptr, u"End of chain"},  // three ids deep
      {u"@chain2", 256, u"d", u"End of chain"},
      {u"@selfref", 256, nullptr, u"selfref"},  // "@SelfRef": itself in other case
      {u"@selfref", 256, u"d", u"d"},
      {u"@loop_a", 256, u"d", u"d"},  // a loop of two is cut
      {u"@empty_text", 256, nullptr, u"empty_text"},
      {u"@empty_text", 256, u"d", u"d"},
      {u"@missing", 256, nullptr, u"missing"},
      {u"@missing", 256, u"d", u"d"},
      {u"@twice", 256, nullptr, u"second"},  // the later value replaces
      {u"@origin", 256, nullptr, u"english document"},
      {u"@long_text", 0, nullptr, LongText(300)},
      {u"@long_text", 256, nullptr, LongText(255)},
      {u"@long_text", 5, nullptr, u"abcd"},
      {u"@long_text", 1, nullptr, u""},
      {u"@@", 256, nullptr, u"@"},
      {u"@@", 1, nullptr, u""},
      {u"@@@", 256, nullptr, u"@@"},  // not two "@" alone: the id "@"
      {u"plain", 256, nullptr, u"plain"},
      {u"plain", 5, nullptr, u"plai"},
      {u"", 256, u"d", u""},
      {nullptr, 256, u"d", u""},
  };
  for (const LookupCase& c : cases) {
    EXPECT_EQ(Lookup(c.id, c.size, c.def), c.expected)
        << guitest::Utf8(c.id ? c.id : u"(null)") << " size " << c.size;
  }
  const std::u16string loop = Lookup(u"@loop_a");
  EXPECT_TRUE(loop == u"loop_a" || loop == u"loop_b") << guitest::Utf8(loop.c_str());
  EXPECT_EQ(lm->GetString(u"@long_text"), VXString(LongText(254).c_str()));
  EXPECT_EQ(GetTranslateString(u"@chain1"), VXString(u"End of chain"));
  EXPECT_EQ(Codes(), (std::vector<unsigned>{1033}));
  // A code page without a table reads the table of code page 0, made on
  // the miss.
  EXPECT_EQ(Lookup(u"@menu_back", 256, nullptr, 1049), u"menu_back");
  EXPECT_EQ(Codes(), (std::vector<unsigned>{0, 1033}));
}

TEST_F(TwoLanguages, ALanguagesTablesAreReadWhenItBecomesCurrentAndNotAgain) {
  lm->SetDefaultCP(1033);
  lm->AddString(u"@marker", u"set in English");
  EXPECT_EQ(Lookup(u"@marker", 256, nullptr, 1033), u"set in English");
  // 1049 has no table yet: every table is dropped and the Russian document's
  // are read, among them its own 1033 table and the table of "langid" "ru".
  EXPECT_EQ(lm->SetDefaultCP(1049), 1033u);
  EXPECT_EQ(Codes(), (std::vector<unsigned>{0, 1033, 1049}));
  EXPECT_EQ(Lookup(u"@menu_back"), u"Назад");
  EXPECT_EQ(Lookup(u"@chain1"), u"Конец цепочки");
  EXPECT_EQ(Lookup(u"@origin", 256, nullptr, 1033), u"russian document");
  EXPECT_EQ(Lookup(u"@zero_page", 256, nullptr, 7), u"table of no number");
  EXPECT_EQ(Lookup(u"@marker", 256, nullptr, 1033), u"marker");
  lm->AddString(u"@marker", u"set in Russian", 1049);
  // Both have tables now: switching back and forth reads nothing.
  for (unsigned cp : {1033u, 1049u, 1033u}) {
    lm->SetDefaultCP(cp);
    EXPECT_EQ(Lookup(u"@origin", 256, nullptr, 1033), u"russian document") << cp;
    EXPECT_EQ(Lookup(u"@marker", 256, nullptr, 1049), u"set in Russian") << cp;
  }
  // A code page no language has keeps the tables.
  EXPECT_EQ(lm->SetDefaultCP(5), 1033u);
  EXPECT_EQ(lm->GetCurLangDoc(), nullptr);
  EXPECT_EQ(Codes(), (std::vector<unsigned>{0, 1033, 1049}));
}

TEST_F(TwoLanguages, ReadingTablesKeepsTheDocumentsPosition) {
  VXXMLDocument* doc = lm->GetContainer(u"langname", u"English");
  ASSERT_NE(doc, nullptr);
  doc->ToRoot();
  ASSERT_EQ(doc->Navigate(u"langname", 0), 0);
  const int32_t at = *doc->GetCurrentNode();
  EXPECT_EQ(lm->InitStringTables(doc), 0);
  EXPECT_EQ(*doc->GetCurrentNode(), at);
  EXPECT_EQ(Lookup(u"@twice", 256, nullptr, 1033), u"second");
  // A document without string tables adds none and keeps its position too.
  CLangManager other;
  VXXMLDocument plain;
  ASSERT_EQ(plain.Load(u"<pack><menu name=\"m\"/></pack>", false), 0);
  plain.ToRoot();
  const int32_t root = *plain.GetCurrentNode();
  EXPECT_EQ(other.InitStringTables(&plain), 0);
  EXPECT_EQ(*plain.GetCurrentNode(), root);
  EXPECT_TRUE(other.GetVecCodes().empty());
}

TEST_F(TwoLanguages, AnUnregisteredDocumentIsNoLongerFound) {
  lm->SetDefaultCP(1049);
  VXXMLDocument* russian = lm->GetContainer(u"langname", u"Russian");
  ASSERT_NE(russian, nullptr);
  lm->UnRegisterDoc(russian);
  EXPECT_EQ(lm->GetContainer(u"langname", u"Russian"), nullptr);
  EXPECT_EQ(lm->GetCurLangDoc(), nullptr);
  EXPECT_NE(lm->GetContainer(u"langname", u"English"), nullptr);
  EXPECT_EQ(lm->GetCurLangInfo(1049)->name, VXString(u"Russian"));  // the language stays
}

TEST_F(TwoLanguages, SubtitlesAndTheMenuPagesProperties) {
  lm->SetDefaultCP(1033);
  const struct {
    const char16_t* parent;
    const char16_t* item;
    const char16_t* expected;
  } titles[] = {
      {u"", u"menu_back", u"Back"},
      {nullptr, u"chain1", u"End of chain"},
      {u"Settings", u"menu_back", u"Settings › Back"},
      {u"Settings", u"no_text", u"Settings › no_text"},
      {u"Settings", u"empty_text", u"Settings › empty_text"},
      {u"Settings", nullptr, u"Settings › "},
  };
  for (const auto& t : titles) EXPECT_EQ(GetMenuSubTitle(t.parent, t.item), VXString(t.expected));

  const char16_t* const pageIds[] = {u"nextmenu", u"prevmenu", u"title", u"layout", u"autohide", u"rect"};
  for (const char16_t* id : pageIds) lm->AddString(id, u"old");
  EXPECT_EQ(InitPropsFromMenuPage(nullptr), 0);
  for (const char16_t* id : pageIds) EXPECT_EQ(Lookup((u"@" + std::u16string(id)).c_str()), id);
  for (const char16_t* id : pageIds) lm->AddString(id, u"old");
  CPropertyContainer props;
  props.SetProperty(u"title", u"@menu_back");
  props.SetProperty(u"extra", u"x");
  EXPECT_EQ(InitPropsFromMenuPage(&props), 1);  // emptied first, then set
  EXPECT_EQ(Lookup(u"@title"), u"Back");
  EXPECT_EQ(Lookup(u"@extra"), u"x");
  EXPECT_EQ(Lookup(u"@layout"), u"layout");
  EXPECT_EQ(Lookup(u"@extra", 256, nullptr, 1049), u"extra");  // no table of 1049 was there

  GetCurrectMenuPageRef() = u"page_one";
  VXString copy = GetCurrectMenuPage();
  copy += u"!";
  EXPECT_EQ(GetCurrectMenuPage(), VXString(u"page_one"));
  GetCurrectMenuPageRef().clear();
}

// The property container's edge cases; the first rows read the attributes
// of the pack's Russian "langname" element.
TEST_F(TwoLanguages, PropertyContainerEdgeCases) {
  VXXMLDocument* doc = lm->GetContainer(u"langname", u"Russian");
  ASSERT_NE(doc, nullptr);
  doc->ToRoot();
  ASSERT_EQ(doc->Navigate(u"langname", 0), 0);
  CPropertyContainer p;
  doc->GetProperties(&p);
  EXPECT_EQ(p.GetPropertyDWORD(u"id", 5), 1049u);
  EXPECT_EQ(p.GetPropertyDWORD(u"name", 5), 5u);  // "Russian" does not scan
  EXPECT_EQ(p.GetPropertyDWORD(u"Id", 5), 5u);    // names are case-sensitive
  EXPECT_EQ(p.GetPropertySTR(u"tip", u"d"), VXString(u"Русский"));
  p.SetProperty(u"minus", u"-1");
  p.SetProperty(u"abc", u"abc");
  p.SetProperty(u"empty", static_cast<const vxchar*>(nullptr));
  p.SetProperty(u"Align", u"right");
  p.SetProperty(u"align", u"left");
  p.SetProperty(u"half", 2.5);
  p.SetProperty(u"high", 0xFFFFFFFEu);
  p.SetProperty(nullptr, u"unnamed");
  const struct {
    const char16_t* name;
    const char16_t* stored;  // null: absent
  } rows[] = {
      {u"minus", u"-1"},       {u"abc", u"abc"},           {u"empty", u""},
      {u"Align", u"right"},    {u"align", u"left"},        {u"ALIGN", nullptr},
      {u"half", u"2.500000"},  {u"high", u"-2"},           {u"", u"unnamed"},
  };
  for (const auto& r : rows) {
    VXString* stored = p.GetPropertyPSTR(r.name);
    ASSERT_EQ(stored != nullptr, r.stored != nullptr) << guitest::Utf8(r.name);
    if (r.stored) EXPECT_EQ(*stored, VXString(r.stored)) << guitest::Utf8(r.name);
    EXPECT_EQ(p.GetPropertySTR(r.name, u"def"), VXString(r.stored ? r.stored : u"def"));
  }
  EXPECT_EQ(VXString(p.GetPropertySTRLocal(nullptr, u"d")), VXString(u"unnamed"));
  EXPECT_EQ(p.GetPropertyDWORD(u"minus", 5), 0xFFFFFFFFu);
  EXPECT_EQ(p.GetPropertyDWORD(u"abc", 5), 5u);
  EXPECT_EQ(p.GetPropertyDWORD(u"high", 5), 0xFFFFFFFEu);
  EXPECT_DOUBLE_EQ(p.GetPropertyDOUBLE(u"half", 0), 2.5);
  EXPECT_DOUBLE_EQ(p.GetPropertyDOUBLE(u"abc", 0.25), 0.25);
  // One scratch text: the first pointer shows the second value.
  const vxchar* first = p.GetPropertySTRLocal(u"Align", nullptr);
  p.GetPropertySTRLocal(u"align", nullptr);
  EXPECT_EQ(VXString(first), VXString(u"left"));
  const vxchar* def = u"def";
  EXPECT_EQ(p.GetPropertySTRLocal(u"absent", def), def);
  EXPECT_EQ(p.GetPropertySTRLocal(u"absent", nullptr), nullptr);
  // Copies onto itself change nothing; a clear keeps the scratch text.
  const unsigned count = p.Count();
  EXPECT_EQ(p.CopyContainer(&p), 0);
  EXPECT_EQ(p.Count(), count);
  EXPECT_EQ(p.GetPropertySTR(u"half", u""), VXString(u"2.500000"));
  const vxchar* scratch = p.GetPropertySTRLocal(u"tip", nullptr);
  p.Clear();
  EXPECT_EQ(p.Count(), 0u);
  EXPECT_EQ(VXString(scratch), VXString(u"Русский"));
}

}  // namespace
