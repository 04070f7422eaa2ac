// The warning pictures published as language strings for the layouts: the
// category keys, the numbered slots, the prefixes, the reset, the cache and
// the draw-record form, over a POI image list of the test's own.
#include "panels/warnings/warning_pictures.h"

#include <gtest/gtest.h>

#include <string>

#include "controller/search_data/search_utils.h"
#include "gui/language/lang_manager.h"
#include "platform/device_data.h"
#include "support/wide_text.h"
#include "warn_image_pack.h"

namespace {

// Checks how warnings become the language strings that layouts read back. Tests build a map of
// categories or a vector of draw records and pass it to the fill call, which publishes "day:image"
// texts under "warn_" keys; the map form also numbers them in the "warn_PICT" slots. The image
// names come from the list below, by way of the language manager and the POI image table. The
// strings, the picture cache and that table outlive a single test, so the fixture resets them
// around each one.
const vxchar* const kImages =
    u"<menus>\n  <menu name=\"marker\"/>\n  <itemlist name=\"POI\">\n"
    u"<item name=\"CAMERA\" image=\"radar_75\"/><item name=\"STOP\" image=\"stop\"/>"
    u"<item name=\"BUMPSP\" image=\"bump_sp\"/><item name=\"SPD050\" image=\"SPD_050\"/>"
    u"<item name=\"SPD060\" image=\"SPD_060\"/><item name=\"SPD070\" image=\"SPD_70\"/>"
    u"<item name=\"SPD080\" image=\"SPD_80\"/></itemlist></menus>";

class WarnPictures : public ::testing::Test {
 protected:
  // Install resets the language manager and loads the list, so InitMapObjImgs must come after it.
  // The size check stops a test here if any of the seven items was not read, rather than letting
  // it fail later on an empty picture.
  void SetUp() override {
    SetDeviceData(480, 320, nullptr, nullptr, nullptr);
    VxRegisterWarnPictures();
    VxResetWarnPictures();
    ASSERT_NO_FATAL_FAILURE(pack.Install(kImages));
    ASSERT_TRUE(InitMapObjImgs());
    ASSERT_EQ(VXSearchUtils::GetMapPOIImgs().size(), 7u);
  }
  // The pack member is destroyed only after this has run, and its destructor then detaches and
  // closes the archive.
  void TearDown() override {
    VxSetWarnPictureHooks(VxWarnPictureHooks());
    VxResetWarnPictures();
    VXSearchUtils::ResetMapPOIImgs();
    GetLangManager()->ResetManager();
  }
  // A key never published and one that was emptied both read as "".
  static std::string Text(const char16_t* key) {
    return narrow(GetLangManager()->GetString((VXString(u"@") + key).c_str(), 0, u""));
  }
  // Copies at most six characters and writes no terminator, so a shorter code such as STOP relies
  // on the rest of acron already being zero. A second call with the same kind writes over the
  // first one's code.
  static void Add(VxWarnViewMap& map, uint32_t kind, const char16_t* code) {
    VX_WARN_VIEW_OBJ& o = map[VIEW_CAT(kind)];
    for (int i = 0; i < 6 && code[i]; ++i) o.obj.acron[i] = code[i];
  }
  vxtest::WarnImagePack pack;
  // Three categories whose picture keys sort otherwise than their kinds.
  const VxWarnViewMap kThree = [] {
    VxWarnViewMap map;
    Add(map, 2, u"STOP");
    Add(map, 4, u"CAMERA");
    Add(map, 8, u"BUMPSP");
    return map;
  }();
};

TEST_F(WarnPictures, ASpeedLimitAloneTakesTheFirstSlotAndEmptiesTheLaterOnes) {
  VX_POIWARNS_FillWarnObjs(&kThree);
  // Proves that slot 3 held a picture, without which the empty checks after the second fill would
  // mean nothing.
  ASSERT_EQ(Text(u"warn_PICT3"), "day:stop");
  VX_POIWARNS_ResetWarnObjs();
  VxWarnViewMap speed;
  Add(speed, VIEW_CAT_SPEED_LIMIT, u"SPD050");
  VX_POIWARNS_FillWarnObjs(&speed);
  EXPECT_EQ(Text(u"warn_SPD"), "day:SPD_050");
  EXPECT_EQ(Text(u"warn_PICT1"), "day:SPD_050");
  EXPECT_EQ(Text(u"warn_PICT2"), "");
  EXPECT_EQ(Text(u"warn_PICT3"), "");
}

TEST_F(WarnPictures, CategoriesFillTheSlotsInTheOrderOfTheirPictureKeys) {
  VX_POIWARNS_FillWarnObjs(&kThree);
  struct Case {
    const char16_t* key;
    const char* text;
  };
  // Kinds 2, 4, 8 would give STOP, CAMERA, BUMPSP; the keys sort the other way round, so bump_sp
  // takes slot 1. Only radar_75 gains a mask part: bump_sp has an underscore too and gets none.
  for (const Case& c : {Case{u"warn_BUMPSP", "day:bump_sp"}, Case{u"warn_PICT1", "day:bump_sp"},
                        Case{u"warn_PICT2", "day:radar_75|mask75"}, Case{u"warn_PICT3", "day:stop"},
                        Case{u"warn_CAMERA", "day:radar_75|mask75"}, Case{u"warn_STOP", "day:stop"},
                        Case{u"warn_SPD", ""}, Case{u"warn_PICT4", ""}}) {
    SCOPED_TRACE(narrow(VXString(c.key)));
    EXPECT_EQ(Text(c.key), c.text);
  }
}

TEST_F(WarnPictures, AnUnknownCodePublishesNothingAndTakesNoSlot) {
  VxWarnViewMap map;
  // NOSUCH comes before STOP both by kind and by key, so it would hold slot 1 if unknown codes
  // were numbered.
  Add(map, 2, u"NOSUCH");
  Add(map, 4, u"STOP");
  VX_POIWARNS_FillWarnObjs(&map);
  EXPECT_EQ(Text(u"warn_NOSUCH"), "");
  EXPECT_EQ(Text(u"warn_PICT1"), "day:stop");
  EXPECT_EQ(Text(u"warn_PICT2"), "");
}

TEST_F(WarnPictures, TheResetEmptiesTheLastFillAndEverySlotEverFilled) {
  VX_POIWARNS_AddPrefix(u"big_");
  VxWarnViewMap map;
  Add(map, VIEW_CAT_SPEED_LIMIT, u"SPD060");
  Add(map, 2, u"STOP");
  Add(map, 4, u"CAMERA");
  VX_POIWARNS_FillWarnObjs(&map);
  ASSERT_EQ(Text(u"warn_PICT3"), "day:stop");
  // With a prefix registered, each picture is also published under the prefixed key, with the
  // prefix on both image and mask.
  ASSERT_EQ(Text(u"big_warn_CAMERA"), "day:big_radar_75|big_mask75");
  VX_POIWARNS_ResetWarnObjs();
  for (const char16_t* key : {u"warn_SPD", u"warn_STOP", u"warn_CAMERA", u"warn_PICT1", u"warn_PICT2",
                              u"warn_PICT3", u"big_warn_PICT1", u"big_warn_STOP", u"big_warn_CAMERA"}) {
    SCOPED_TRACE(narrow(VXString(key)));
    EXPECT_EQ(Text(key), "");
  }
}

TEST_F(WarnPictures, PrefixesGoBeforeTheImageAndTheMaskAfterTheLastSeparators) {
  VX_POIWARNS_AddWarnObj(u"plain", u"day:a:b|c|mask3");
  EXPECT_EQ(Text(u"plain"), "day:a:b|c|mask3");
  EXPECT_EQ(Text(u"p_plain"), "");
  VX_POIWARNS_AddPrefix(nullptr);
  VX_POIWARNS_AddPrefix(u"p_");
  struct Case {
    const char16_t* value;
    const char* prefixed;
  };
  // In "day:a:b|c|mask3" the last colon precedes b and the last bar precedes mask3, so only those
  // two gain "p_". With nothing after the bar, no second prefix is added. "day:" names no image,
  // so p_key becomes empty instead of keeping the previous case's text.
  for (const Case& c : {Case{u"day:a:b|c|mask3", "day:a:p_b|c|p_mask3"}, Case{u"day:radar", "day:p_radar"},
                        Case{u"radar", "p_radar"}, Case{u"day:radar|", "day:p_radar|"}, Case{u"day:", ""},
                        Case{u"", ""}}) {
    SCOPED_TRACE(narrow(VXString(c.value)));
    VX_POIWARNS_AddWarnObj(u"key", c.value);
    EXPECT_EQ(Text(u"key"), narrow(VXString(c.value)));
    EXPECT_EQ(Text(u"p_key"), c.prefixed);
  }
  VX_POIWARNS_AddWarnObj(nullptr, u"day:x");
  VX_POIWARNS_AddWarnObj(u"key", nullptr);
  EXPECT_EQ(Text(u"key"), "");
}

// The cached speed-limit picture is built again for another limit only when
// seven characters follow its "SPD"; a shorter one is never read past.
TEST_F(WarnPictures, ACachedSpeedLimitIsRebuiltForAnotherLimit) {
  struct Case {
    const char16_t* first;
    const char16_t* second;
    const char* shown;
  };
  for (const Case& c : {Case{u"SPD050", u"SPD060", "day:SPD_060"}, Case{u"SPD070", u"SPD080", "day:SPD_70"}}) {
    SCOPED_TRACE(narrow(VXString(c.second)));
    VxResetWarnPictures();
    for (const char16_t* code : {c.first, c.second}) {
      // This empties the strings but keeps the cached picture: in the second case SPD_70 is still
      // shown after the code has changed to SPD080.
      VX_POIWARNS_ResetWarnObjs();
      VxWarnViewMap map;
      Add(map, VIEW_CAT_SPEED_LIMIT, code);
      VX_POIWARNS_FillWarnObjs(&map);
    }
    EXPECT_EQ(Text(u"warn_SPD"), c.shown);
    EXPECT_EQ(Text(u"warn_PICT1"), c.shown);
  }
}

TEST_F(WarnPictures, APaletteSwitchBuildsTheCachedPicturesAgain) {
  VxWarnViewMap map;
  Add(map, 2, u"CAMERA");
  VX_POIWARNS_FillWarnObjs(&map);
  ASSERT_EQ(Text(u"warn_CAMERA"), "day:radar_75|mask75");
  // The palette is itself a language string, and its value becomes the part before the colon.
  GetLangManager()->AddString(u"curpalette", u"night");
  VX_POIWARNS_ResetWarnObjs();
  VX_POIWARNS_FillWarnObjs(&map);
  EXPECT_EQ(Text(u"warn_CAMERA"), "night:radar_75|mask75");
  EXPECT_EQ(Text(u"warn_PICT1"), "night:radar_75|mask75");
}

TEST_F(WarnPictures, WithoutThePoiImagesNothingIsPublished) {
  GetLangManager()->ResetManager();
  // The palette is put back so that the absent image list is the only thing that differs from the
  // other tests.
  GetLangManager()->AddString(u"curpalette", u"day", 1033);
  GetLangManager()->SetDefaultCP(1033);
  VXSearchUtils::ResetMapPOIImgs();
  EXPECT_FALSE(InitMapObjImgs());
  VxWarnViewMap map;
  Add(map, 2, u"STOP");
  VX_POIWARNS_FillWarnObjs(&map);
  // The cast selects the map overload, since a bare null would fit the draw-record one as well.
  VX_POIWARNS_FillWarnObjs(static_cast<const VxWarnViewMap*>(nullptr));
  EXPECT_EQ(Text(u"warn_STOP"), "");
  EXPECT_EQ(Text(u"warn_PICT1"), "");
}

// A record is taken when its kind letter is "F" and its zone word is set,
// or its letter is another and the word is clear; no slot is numbered.
TEST_F(WarnPictures, DrawRecordsAreTakenByTheirKindLetterAndZoneWord) {
  struct Case {
    vxchar letter;
    uint32_t zone;
    bool taken;
  };
  for (const Case& c : {Case{u'F', 1, true}, Case{u'F', 0, false}, Case{u'M', 0, true}, Case{u'M', 3, false},
                        Case{0, 0, true}}) {
    SCOPED_TRACE(std::to_string(c.letter) + " " + std::to_string(c.zone));
    VxResetWarnPictures();
    // Emptied by hand so that a record that is not taken cannot show the text of the case before
    // it.
    VX_POIWARNS_AddWarnObj(u"warn_STOP", u"");
    std::vector<VX_WARN_DRAW_OBJ> records(1);
    // The kind letter sits from bit 48 upwards: 'F' (0x46) gives the id 0x0046000000000007.
    records[0].id = uint64_t(c.letter) << 48 | 7;
    records[0].zone = c.zone;
    for (int i = 0; i < 4; ++i) records[0].acron[i] = u"STOP"[i];
    VX_POIWARNS_FillWarnObjs(&records);
    EXPECT_EQ(Text(u"warn_STOP"), c.taken ? "day:stop" : "");
    EXPECT_EQ(Text(u"warn_PICT1"), "");
  }
  // Id and zone stay at their defaults, and the code is published under warn_SPD, not under a key
  // with the limit in it.
  std::vector<VX_WARN_DRAW_OBJ> speed(1);
  for (int i = 0; i < 6; ++i) speed[0].acron[i] = u"SPD060"[i];
  VX_POIWARNS_FillWarnObjs(&speed);
  EXPECT_EQ(Text(u"warn_SPD"), "day:SPD_060");
}

}  // namespace
