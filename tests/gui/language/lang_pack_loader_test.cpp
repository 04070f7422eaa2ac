// The language pack loaded by its entries' names: the one layouts document
// of the screen, the scale folder's bitmaps and "_mask" companions, names
// that would stand for another entry passed over, the language chosen, the
// POI tags of the current language, the reload after a screen change, the
// module's stop, and the search pages' angle codec.
#include "gui/language/lang_pack_loader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "gui/base/cell_class.h"
#include "gui/dialogs/layout_dialog.h"
#include "gui/gui_packs.h"
#include "gui/images/image_container.h"
#include "gui/language/lang_manager.h"
#include "mapview/workspace/cat_search_tags.h"
#include "platform/command_interface.h"
#include "resources/object_dictionary.h"

namespace {

// The configured language and interface view, and the languages set.
struct Controller : CVxCommand {
  // The language and view are what the loader is told when it asks; "set" records each language it
  // reports back, so tests can check both the value and the number of calls.
  unsigned language = 0;
  int view = 0;
  std::vector<int> set;
  unsigned GetLanguage() override { return language; }
  void SetLanguage(int cp) override { set.push_back(cp); }
  int GetInterfaceView() override { return view; }
};

// The image container and the language manager are shared by the whole process, so every test
// empties them first and stops the module afterwards. The stop runs while the controller is still
// registered, and the panel hook is removed so that no later test calls it.
class PackLoader : public ::testing::Test {
 protected:
  void SetUp() override {
    VxSetCommandProcessor(&controller);
    Fresh();
  }
  void TearDown() override {
    FinitFSearch();
    VxSetPanelStateFinit(nullptr);
    VxSetCommandProcessor(nullptr);
  }
  // Tests that load several times call this between cases, so that images and documents of one
  // case are not counted in the next.
  void Fresh() {
    GetImageContainer()->ClearImageInfo();
    GetLangManager()->ResetManager();
  }
  void Screen(int w, int h) { SetDeviceData(w, h, "uniq:0123456789ABCDEF", pack.Documents("").c_str(), "1.0"); }
  VXXMLDocument* Layout(const vxchar* name) { return GetLangManager()->GetContainer(u"layout", name); }
  // Keys come in the registry's order, so the expected lists must be written sorted.
  std::vector<std::string> Images() {
    std::vector<std::string> keys;
    for (const auto& e : GetImageContainer()->Registry()) keys.push_back(guitest::Utf8(e.first.c_str()));
    return keys;
  }
  // Counts rather than finds: a language document read twice would show as 2.
  int Listed(unsigned cp) {
    int n = 0;
    for (const SLangNameInfo& info : GetLangManager()->Languages()) n += info.codePage == cp;
    return n;
  }

  Controller controller;
  guitest::OpenPack pack{"loader.zip"};
};

TEST_F(PackLoader, OnlyTheLayoutsOfTheScreenAreLoaded) {
  // The layouts name puts the longer side first, so 480 by 800 shares the document of 800 by 480.
  // No document matches 1024 by 600, so the plain one is used.
  const struct {
    int w, h, view;
    const char16_t* loaded;  // the one layouts document's own layout
    bool fallbackLast;       // "shared" is the plain document's, read after "later.xml"
  } cases[] = {{800, 480, 0, u"size_800x480", false},
               {480, 800, 0, u"size_800x480", false},
               {1024, 600, 0, u"size_any", true},
               // "layouts" named by the setting is the exact one, read in its place.
               {800, 480, 1, u"size_any", false}};
  for (const auto& c : cases) {
    Fresh();
    Screen(c.w, c.h);
    controller.view = c.view;
    // The name is built from the screen even when the pack has no such document; the fallback is
    // chosen while loading, so 1024 by 600 still answers "layouts1024x600".
    EXPECT_EQ(GetCurLayoutName(), VXString(c.view ? u"layouts" : c.w == 1024 ? u"layouts1024x600" : u"layouts800x480"));
    ASSERT_EQ(InitLanguagePacks(), 1);
    int loaded = 0;
    for (const char16_t* name : {u"size_800x480", u"size_480x320", u"size_any", u"size_extra"})
      loaded += Layout(name) != nullptr;
    // The four names belong to different layouts documents, so a sum of 1 means that no second one
    // was loaded.
    EXPECT_EQ(loaded, 1) << c.w;
    ASSERT_NE(Layout(c.loaded), nullptr) << c.w;
    // The document read last owns a name that several share. The fallback is read after
    // "later.xml" and takes "shared"; an exact match is read in its place and loses it to
    // "later.xml".
    EXPECT_EQ(Layout(u"shared"), c.fallbackLast ? Layout(u"size_any") : Layout(u"later")) << c.w;
  }
}

TEST_F(PackLoader, BitmapsOfTheScaleFolderAndMasksAreRegisteredByPosition) {
  // With "general/" (8) and ".bmp" (4) the entry name is 8 + 243 + 4 = 255 bytes.
  const std::string longName = std::string(243, 'd');
  const struct {
    int w, h;
    std::vector<std::string> keys;
  } cases[] = {
      {800, 480, {"arrow", "day_2x:arrow", "day_2x:knob", longName, "night:arrow", "pin", "solo.bmp:solo"}},
      {1024, 600, {"arrow", "day_3x:arrow", longName, "night:arrow", "pin", "solo.bmp:solo"}},
  };
  // The scale folder changes with the screen: "day_2x" at 800 by 480, "day_3x" at 1024 by 600.
  // General images carry no folder prefix, and masks get no key of their own but are kept with
  // their image.
  for (const auto& c : cases) {
    Fresh();
    Screen(c.w, c.h);
    ASSERT_EQ(InitLanguagePacks(), 1);
    EXPECT_EQ(Images(), c.keys) << c.w;
  }
  // The general arrow has its mask; the 255-byte name keeps its own entry,
  // not the longer name the reader's buffer cuts to it.
  const auto& registry = GetImageContainer()->Registry();
  // The registry still holds the last case, 1024 by 600. A position of zero means that the image
  // has no mask.
  EXPECT_NE(registry.at(VXString(u"arrow")).maskPos.pos_in_zip_directory, 0u);
  EXPECT_EQ(registry.at(VXString(u"night:arrow")).maskPos.pos_in_zip_directory, 0u);
  unz_file_pos own;
  // unzGetFilePos reports the entry the archive currently stands on, so the locate has to come
  // directly before it.
  ASSERT_EQ(unzLocateFile(pack.Zip(), ("general/" + longName + ".bmp").c_str(), 1), UNZ_OK);
  ASSERT_EQ(unzGetFilePos(pack.Zip(), &own), UNZ_OK);
  const IMAGE_INFO& info = registry.at(VXString(vxtest::Wide(longName).c_str()));
  EXPECT_EQ(info.imagePos.pos_in_zip_directory, own.pos_in_zip_directory);
  EXPECT_EQ(info.imagePos.num_of_file, own.num_of_file);
}

TEST_F(PackLoader, ANameThatWouldStandForAnotherEntryIsPassedOver) {
  ASSERT_EQ(InitLanguagePacks(), 1);
  EXPECT_EQ(Listed(8888), 1);  // "x\short.xml" is not read as "short.xml" again
  EXPECT_EQ(Listed(1033), 1);
  EXPECT_EQ(Listed(1049), 1);
}

TEST_F(PackLoader, TheLanguageIsTheCurrentOne1251OrTheFirst) {
  // The configured language wins if the pack has it, then 1251, then the pack's first language.
  // With 1049 configured, "loader_three.zip" gives 1251, while "loader_two.zip" has neither and
  // gives 1252.
  const struct {
    const char* pack;
    unsigned current, chosen;
  } cases[] = {{"loader_three.zip", 1049, 1251}, {"loader_two.zip", 1049, 1252},
               {"loader_three.zip", 1250, 1250}, {"loader.zip", 0, 1033}};
  for (const auto& c : cases) {
    pack.Open(c.pack);
    controller.language = c.current;
    controller.set.clear();
    // The manager is not emptied between packs here. A 1251 left over from the first pack would be
    // chosen again for the second, where 1252 is expected.
    ASSERT_EQ(InitFSearch(), 1) << c.pack;
    EXPECT_EQ(GetLangManager()->GetDefaultCP(), c.chosen) << c.pack;
    EXPECT_EQ(controller.set, std::vector<int>{int(c.chosen)}) << c.pack;
    // Each pack's text ends in its code page, so this proves that the chosen language's table was
    // read and not just its number set.
    EXPECT_EQ(GetLangManager()->GetString(u"@hello"), VXString(u"hello ") + std::to_string(c.chosen).c_str());
  }
}

TEST_F(PackLoader, WithoutAPackNothingIsLoaded) {
  // Without an archive both entry points answer 0, and no language is reported to the controller.
  VxSetLangPackZip(nullptr);
  EXPECT_EQ(InitFSearch(), 0);
  EXPECT_EQ(InitLanguagePacks(), 0);
  EXPECT_TRUE(GetLangManager()->Languages().empty());
  EXPECT_TRUE(Images().empty());
  EXPECT_TRUE(controller.set.empty());
}

TEST_F(PackLoader, TheCurrentLanguagesPoiTagsOfATopic) {
  controller.language = 1049;
  ASSERT_EQ(InitFSearch(), 1);
  const char16_t* dictionary =
      u"<dictionary><header attrLabel=\"1\"/><objects>"
      u"<category acron=\"FOOD\" name=\"Food\" flags=\"0\">"
      u"<obj code=\"202\" acron=\"CAFE\" name=\"Cafe\" flags=\"0\"/></category>"
      u"<category acron=\"MONEY\" name=\"Money\" flags=\"0\">"
      u"<obj code=\"210\" acron=\"BANK\" name=\"Bank\" flags=\"0\"/></category>"
      u"</objects></dictionary>";
  VxDictionary dict;
  ASSERT_EQ(dict.LoadFromXml(dictionary), 1);
  const struct {
    const char16_t* topic;
    unsigned tags;
  } cases[] = {{u"GeneralPOI", 3}, {u"Other", 1}, {u"Missing", 0}};
  for (const auto& c : cases) {
    VxCatSearchTags tags;
    tags.Initialize(&dict);
    // An unknown topic is no failure: the call succeeds and adds no tags.
    EXPECT_TRUE(GetLangManager()->InitPOITags(&tags, c.topic));
    EXPECT_EQ(tags.GetTagsNumber(), c.tags);
  }
  VxCatSearchTags tags;
  tags.Initialize(&dict);
  ASSERT_TRUE(GetLangManager()->InitPOITags(&tags, u"GeneralPOI"));
  // The tags have to be processed after they are filled and before typed text is applied to them.
  tags.ProcessCatTags();
  // The words are the current language's (1049), not the first document's.
  const int food = dict.GetIndByCatAcron(u"FOOD");
  for (const char16_t* typed : {u"food 1049", u"food 1033"}) {
    tags.ApplyCatTags(typed);
    // Index 8 is the last digit, "9" in "food 1049" and "3" in "food 1033", so the mark is
    // expected for the first text only. The second pass also shows that the earlier mark is taken
    // back.
    EXPECT_EQ((dict.GetStatusMarks(food, nullptr) & 0x40) != 0, typed[8] == u'9');
  }
  EXPECT_FALSE(GetLangManager()->InitPOITags(nullptr, u"GeneralPOI"));
  EXPECT_FALSE(GetLangManager()->InitPOITags(&tags, nullptr));
  // No language has code page 5, so there is no current document to take tags from.
  GetLangManager()->SetDefaultCP(5);
  EXPECT_FALSE(GetLangManager()->InitPOITags(&tags, u"GeneralPOI"));
}

TEST_F(PackLoader, AScreenChangeLoadsThePackAgainForTheNewSize) {
  controller.language = 1049;
  ASSERT_EQ(InitFSearch(), 1);
  // From here to the page added below, the test plants a cell class, an image, a layouts document
  // and an opened page that the reload has to remove.
  CLayoutCellClass cls;
  CLayoutCellClass::AddClass2Map(u"old_class", cls);
  unz_file_pos stale{1, 1};
  GetImageContainer()->AddImageInfo(u"stale", stale);
  GetLangManager()->InitFromXMLFile((GetLangPackPath() + u"layouts480x320.xml").c_str(), false);
  ASSERT_NE(Layout(u"size_480x320"), nullptr);
  ASSERT_EQ(CLayoutDialog::AddPage2Map(u"size_480x320", vxRect{0, 0, 800, 480}), 1);
  // The current language now differs from the configured 1049, and the log is emptied so that only
  // the reload's own call is counted.
  GetLangManager()->SetDefaultCP(1033);
  controller.set.clear();
  // The new size must be set before the reload, which picks the layouts document and scale folder
  // from it.
  Screen(480, 800);
  ASSERT_EQ(ReloadLanguagePacks(), 1);
  EXPECT_EQ(CLayoutCellClass::GetCellClass(u"old_class"), nullptr);
  EXPECT_EQ(CLayoutDialog::FindPage(u"size_480x320"), nullptr);
  EXPECT_EQ(Layout(u"size_480x320"), nullptr);
  EXPECT_NE(Layout(u"size_800x480"), nullptr);
  EXPECT_EQ(Images(), (std::vector<std::string>{"arrow", "day_2x:arrow", "day_2x:knob", std::string(243, 'd'),
                                                "night:arrow", "pin", "solo.bmp:solo"}));
  // The configured language is set again, whatever was current before.
  EXPECT_EQ(GetLangManager()->GetDefaultCP(), 1049u);
  EXPECT_EQ(controller.set, std::vector<int>{1049});
  EXPECT_EQ(Listed(1049), 1);
  Screen(480, 320);
  ASSERT_EQ(ReloadLanguagePacks(), 1);
  EXPECT_NE(Layout(u"size_480x320"), nullptr);
  EXPECT_EQ(Layout(u"size_800x480"), nullptr);
}

TEST_F(PackLoader, TheStopEmptiesImagesDocumentsAndPanels) {
  // Static, so that the hook can count without capturing anything.
  static int panels = 0;
  VxSetPanelStateFinit([] { ++panels; });
  ASSERT_EQ(InitFSearch(), 1);
  ASSERT_FALSE(Images().empty());
  // The count is checked before TearDown, which stops the module a second time.
  EXPECT_EQ(FinitFSearch(), 1);
  EXPECT_TRUE(Images().empty());
  EXPECT_TRUE(GetLangManager()->Languages().empty());
  EXPECT_EQ(Layout(u"later"), nullptr);
  EXPECT_EQ(panels, 1);
}

TEST(AngleCodec, DegreesToCodesAndBack) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    // A code is the angle in 1/36000 of a degree within one turn: 359.5 gives 12942000, -450
    // becomes 270, and 1e12 leaves 280 after whole turns. For -1e-300, adding 360 rounds to a full
    // turn, which must become 0.
    double degrees;
    uint32_t code;
  } cases[] = {{-90.0, 270u * 36000u}, {90.0, 90u * 36000u}, {0.0, 0u}, {-0.0, 0u}, {359.5, 12942000u},
               // Out of range and non-numbers: the angle is brought into a turn first.
               {-450.0, 270u * 36000u}, {720.0, 0u}, {1e12, 280u * 36000u},
               {-1e-300, 0u}, {nan, 0u}, {inf, 0u}, {-inf, 0u}};
  for (const auto& c : cases) EXPECT_EQ(PoiS_Deg2Uint(c.degrees), c.code) << c.degrees;
  // Codes above 180 degrees come back negative, so 270 returns as -90, while exactly 180 stays
  // positive.
  EXPECT_DOUBLE_EQ(PoiS_Uint2Deg(PoiS_Deg2Uint(-90.0)), -90.0);
  EXPECT_DOUBLE_EQ(PoiS_Uint2Deg(180u * 36000u), 180.0);
  // Decoding subtracts a single turn and does not wrap: the largest code, about 119304.65 degrees,
  // comes back as about 118944.65.
  EXPECT_DOUBLE_EQ(PoiS_Uint2Deg(0xFFFFFFFFu), 0xFFFFFFFFu / 36000.0 - 360.0);
}

}  // namespace
