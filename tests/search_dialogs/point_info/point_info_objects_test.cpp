// The dynamic objects around a point from layers the test fills: the order
// advertising POIs, text notes, dynamic POIs, each nearest first; the
// advertising picture of the screen's size registered under its name; the
// friends of the paging client, one removed between search and enumeration.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/bitmaps/bitmap.h"
#include "gui/images/image_container.h"
#include "mapview/navi/navi_neighbours.h"
#include "mapview/workspace/neighbour_services.h"
#include "platform/command_interface.h"
#include "platform/device_data.h"
#include "search_dialogs/point_info/point_info.h"
#include "graphics/bitmaps/bitmap_file.h"
#include "support/le_bytes.h"
#include "support/server_bitmap.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"

namespace {

constexpr double kLat = 43.7400, kLon = 7.4260, kRad = 0.017453292519943295;
// Degrees of latitude for metres.
double North(double m) { return kLat + m / 111120.0; }

// The dynamic layer takes its events as the server's type block does.
void Put(VxDrawDinPoi& layer, double metres, uint32_t type, double time = 0) {
  // Three doubles of 8 bytes make the 24 passed as the size. A failed assertion here leaves only
  // this helper, and SetUp carries on.
  vxtest::Bytes block;
  for (double d : {North(metres), kLon, time}) vxtest::PutDouble(block, d);
  ASSERT_EQ(1, layer.AddFromBinary(type, block.data(), 1, 24, false));
}

// The text layer takes its notes as the server's text type block does.
void Put(VxDrawDinTextPoi& layer, double metres, uint32_t type, const char16_t* text) {
  vxtest::Bytes block;
  // The block is a 32-bit 1, three doubles, the length in UTF-16 units and the units themselves.
  // For "Careful" that is 4 + 24 + 4 + 14 = 46 bytes.
  vxtest::PutU32(block, 1);
  for (double d : {North(metres), kLon, 0.0}) vxtest::PutDouble(block, d);
  const std::u16string units(text);
  vxtest::PutU32(block, uint32_t(units.size()));
  for (char16_t u : units) {
    // Each unit goes low byte first.
    block.push_back(static_cast<unsigned char>(u));
    block.push_back(static_cast<unsigned char>(u >> 8));
  }
  ASSERT_EQ(1, layer.AddFromBinary(type, block.data(), 1, unsigned(block.size()), false));
}

// The advertising layer takes its points as the list block does: two
// doubles per point.
void Put(VxDrawAdvDinPoi& layer, double metres, uint32_t code) {
  vxtest::Bytes block;
  for (double d : {North(metres), kLon}) vxtest::PutDouble(block, d);
  ASSERT_EQ(1, layer.AddFromBinary(code, block.data(), 1, 16, false));
}

class DynamicObjects : public ::testing::Test {
 protected:
  void SetUp() override {
    // The farther object is put in before the nearer one in every layer, so an answer in order of
    // insertion would fail the nearest-first checks. The one at 5000 m lies outside every radius
    // used here.
    Put(dynamic, 300, 4, 45000.5);
    Put(dynamic, 50, 1);
    Put(dynamic, 5000, 2);
    Put(text, 80, 0, u"Road works until May");
    Put(text, 20, 7, u"Careful");
    Put(advert, 60, 1001);
    Put(advert, 10, 1002);
    // Only 1002 gets texts and pictures; 1001 stays without, which gives its empty name and text
    // in the first test.
    advert.SetAdvPoiInfo(1002, 1, u"Fresh bread", u"Bakery", nullptr, nullptr, nullptr);
    cAdvPoiInfo* shop = advert.GetAdvPoiInfo(1002);
    ASSERT_NE(shop, nullptr);
    for (int i = 0; i < 4; ++i) {
      const VXString name = VXString(u"bakery_") + VXString(std::u16string(1, char16_t(u'0' + i)).c_str());
      // Picture i is named bakery_i and made with the size 10 + i, so both its name and its width
      // tell which one was picked.
      shop->pictures[i].reset(vxtest::ServerBitmap(10 + i, name.c_str()));
      ASSERT_NE(shop->pictures[i], nullptr);
    }
  }
  // Members go in reverse order: info is destroyed while the layers it searched still exist, and
  // the folder outlasts the advertising layer that was given its path.
  vxtest::TempDir folder;
  VxDrawDinPoi dynamic{nullptr};
  VxDrawDinTextPoi text{nullptr};
  VxDrawAdvDinPoi advert{nullptr, vxtest::Wide(folder.str() + "/").c_str()};
  VXPointInfo info;
};

TEST_F(DynamicObjects, AdvertisingThenTextsThenDynamicPoisEachNearestFirst) {
  // The screen size is not put back by the fixture, so a test that expects a certain picture sets
  // it first. This one selects picture 2.
  SetDeviceData(800, 480, nullptr, nullptr, nullptr);
  // Seven objects were put in and six are found, since the dynamic one at 5000 m is beyond the
  // 1000 m. The kinds are not merged by distance: the advertisement at 60 m comes before the text
  // at 20 m.
  ASSERT_EQ(info.InitDPOIInfo(jFL{kLat * kRad, kLon * kRad}, &dynamic, &text, &advert, 1000), 6);
  struct Want {
    int kind;
    uint32_t code;
    const char16_t* name;
    const char16_t* text;
  };
  const Want want[] = {{2, 1002, u"Bakery", u"Fresh bread"},
                       {2, 1001, u"", u""},
                       {1, 7, u"subset_poi_achtung", u"Careful"},
                       {1, 0, u"subset_poi_text", u"Road works until May"},
                       {0, 1, u"subset_poi_radar", u""},
                       {0, 4, u"subset_poi_dtp", u""}};
  for (const Want& w : want) {
    SCOPED_TRACE(w.code);
    VXPointInfoDPOIRes res;
    // A leftover from an earlier result must be overwritten or cleared, even for an object that
    // has no picture.
    res.Image = u"stale";
    ASSERT_EQ(info.GetNextNearestDPOI(res), 1);
    EXPECT_EQ(res.nKind, w.kind);
    EXPECT_EQ(res.nCode, w.code);
    EXPECT_EQ(res.Name, w.name);
    EXPECT_EQ(res.Text, w.text);
    if (w.code == 1002) EXPECT_EQ(res.Image, u":bakery_2");
    if (w.code == 4) EXPECT_EQ(res.dTime, 45000.5);
    if (w.code != 1002) EXPECT_TRUE(res.Image.empty()) << "no image table without a language pack";
  }
  VXPointInfoDPOIRes end;
  EXPECT_EQ(info.GetNextNearestDPOI(end), 0);
  // The call past the end leaves the code at its starting value.
  EXPECT_EQ(end.nCode, 0xFFFFFFFFu);
  info.FInitDPOIInfo();
  EXPECT_EQ(info.m_pAdvDinPoi, nullptr);
  // Ended: the layers hand out nothing more.
  dynamic.StartEnumItems();
  double lat = 0;
  EXPECT_FALSE(dynamic.GetNextItem(&lat, nullptr, nullptr, nullptr, nullptr, nullptr));
}

TEST_F(DynamicObjects, TheAdvertisingPictureFollowsTheScreensSize) {
  struct Screen {
    int w, h;
    unsigned index;
  };
  for (const Screen& s : {Screen{320, 240, 0}, Screen{480, 320, 1}, Screen{800, 480, 2}, Screen{1024, 600, 3}}) {
    SCOPED_TRACE(s.w);
    SetDeviceData(s.w, s.h, nullptr, nullptr, nullptr);
    EXPECT_EQ(VXPointInfo::GetDPOIImageNdx(), s.index);
    ASSERT_EQ(info.InitDPOIInfo(jFL{kLat * kRad, kLon * kRad}, nullptr, nullptr, &advert, 100), 2);
    VXPointInfoDPOIRes res;
    // Both advertisements lie within the 100 m, but only the first is fetched: 1002 at 10 m, the
    // one with pictures.
    ASSERT_EQ(info.GetNextNearestDPOI(res), 1);
    VXString key;
    key.Format(u":bakery_%d", int(s.index));
    EXPECT_EQ(res.Image, key);
    // The search itself must have registered the picture, as the test never does. The key is the
    // picture's name with a colon in front, and the width shows that the right bitmap stands
    // behind it.
    VXBmp* shown = GetImageContainer()->GetImageByName(key.c_str());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(GetBmpWidth(shown->m_bmp), 10 + int(s.index));
    info.FInitDPOIInfo();
  }
  // A missing picture of that size: none, whatever the others.
  SetDeviceData(1024, 600, nullptr, nullptr, nullptr);
  // Pictures 0 to 2 are still there, yet none may take the place of the missing one. The object
  // itself is still handed out with its name.
  advert.GetAdvPoiInfo(1002)->pictures[3].reset();
  ASSERT_EQ(info.InitDPOIInfo(jFL{kLat * kRad, kLon * kRad}, nullptr, nullptr, &advert, 100), 2);
  VXPointInfoDPOIRes res;
  ASSERT_EQ(info.GetNextNearestDPOI(res), 1);
  EXPECT_TRUE(res.Image.empty());
  EXPECT_EQ(res.Name, u"Bakery");
}

TEST_F(DynamicObjects, NullLayersAreSkipped) {
  EXPECT_EQ(info.InitDPOIInfo(jFL{kLat * kRad, kLon * kRad}, nullptr, nullptr, nullptr, 1000), 0);
  VXPointInfoDPOIRes res;
  EXPECT_EQ(info.GetNextNearestDPOI(res), 0);
  // Of the dynamic objects at 50, 300 and 5000 m only the first is within 100 m; the two null
  // layers add nothing to the count.
  EXPECT_EQ(info.InitDPOIInfo(jFL{kLat * kRad, kLon * kRad}, &dynamic, nullptr, nullptr, 100), 1);
  ASSERT_EQ(info.GetNextNearestDPOI(res), 1);
  EXPECT_EQ(res.nCode, 1u);
  EXPECT_NEAR(res.point.lat, North(50) * kRad, 1e-12);
}

// The pager is a member, so its address is good only while the command lives. The command
// therefore has to be unregistered before it is destroyed.
class PagerCommand : public CVxCommand {
 public:
  VXPagingClient* GetPager() override { return &pager; }
  VXPagingClient pager;
};

TEST(Friends, NearestFirstAndARemovedOneGivesItsPositionTimeAndIdOnly) {
  PagerCommand command;
  VxSetCommandProcessor(&command);
  CMonitoringContainer& friends = command.pager.GetMonitoringContainer();
  ASSERT_NE(friends.Add(u"Anna", u"anna", u"", false), nullptr);
  ASSERT_NE(friends.Add(u"Boris", u"boris", u"", false), nullptr);
  ASSERT_NE(friends.Add(u"Far", u"far", u"", false), nullptr);
  // Anna was added first but stands at 70 m, Boris at 30 m, so the expected order can come only
  // from the distance. Far, at 9000 m, drops out of the search.
  CMonitoringObject* anna = friends.SetPosition(u"anna", 1, 45000.0, 45000.25, North(70), kLon, 0);
  CMonitoringObject* boris = friends.SetPosition(u"boris", 1, 45000.0, 45000.5, North(30), kLon, 0);
  ASSERT_NE(friends.SetPosition(u"far", 1, 45000.0, 45000.0, North(9000), kLon, 0), nullptr);
  ASSERT_NE(anna, nullptr);
  ASSERT_NE(boris, nullptr);
  // The server numbers the friends.
  anna->instanceId = 11;
  boris->instanceId = 12;
  friends.GetObject(u"far")->instanceId = 13;
  // The ids are kept as values because anna's object is removed before its result is checked.
  const uint32_t annaId = 11, borisId = 12;
  const VXString borisImage = CMonitoringContainer::GetMonStatusImg(boris->GetObjStatus());
  {
    // The inner scope ends this object while the paging client is still registered.
    VXPointInfo info;
    ASSERT_EQ(info.InitMonObjInfo(jFL{kLat * kRad, kLon * kRad}, 1000), 2);
    // The removal falls between search and enumeration. The count stays two, so position, time and
    // id must come from what the search kept, while name and picture need the friend to be
    // present.
    ASSERT_TRUE(friends.Remove(u"anna"));
    VXPointInfoDPOIRes res;
    ASSERT_EQ(info.GetNextNearestMonObj(res), 1);
    EXPECT_EQ(res.nKind, VXPointInfoDPOIRes::kFriend);
    EXPECT_EQ(res.nCode, borisId);
    EXPECT_EQ(res.Name, u"Boris");
    EXPECT_EQ(res.Image, borisImage);
    EXPECT_DOUBLE_EQ(res.dTime, 45000.5);
    VXPointInfoDPOIRes gone;
    // Preset so that the check below can tell a kind left alone from one written as kFriend.
    gone.nKind = 0;
    ASSERT_EQ(info.GetNextNearestMonObj(gone), 1);
    EXPECT_EQ(gone.nCode, annaId);
    // The tolerance is in radians; 1e-9 is about 6 mm on the ground.
    EXPECT_NEAR(gone.point.lat, North(70) * kRad, 1e-9);
    EXPECT_DOUBLE_EQ(gone.dTime, 45000.25);
    EXPECT_EQ(gone.nKind, 0) << "no kind for a friend no longer there";
    EXPECT_TRUE(gone.Name.empty());
    EXPECT_TRUE(gone.Image.empty());
    EXPECT_EQ(info.GetNextNearestMonObj(gone), 0);
  }
  VxSetCommandProcessor(nullptr);
  VXPointInfo alone;
  EXPECT_EQ(alone.InitMonObjInfo(jFL{kLat * kRad, kLon * kRad}, 1000), 0) << "no paging client";
  VXPointInfoDPOIRes res;
  EXPECT_EQ(alone.GetNextNearestMonObj(res), 0);
}

}  // namespace
