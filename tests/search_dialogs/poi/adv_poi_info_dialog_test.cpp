// The advertising-POI information dialog: the picture index by screen area
// at the table's limits, the contact and information rows by attribute
// code as a table, the attribute lookup by code and kind, and the rows over
// a navigation view's advertising layer fed as the server feeds it (the
// pictures as BMP bytes, the attributes as their binary block), with the
// pictures registered once under their ":" names however often it opens.
#include "search_dialogs/poi/adv_poi_info_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controller/android_command.h"
#include "graphics/bitmaps/bitmap_memory.h"
#include "gui/images/image_container.h"
#include "mapview/workspace/work_space.h"
#include "platform/device_data.h"
#include "search_dialogs/poi/poi_info_fixture.h"
#include "support/le_bytes.h"
#include "support/temp_dir.h"
#include "support/wide_text.h"

namespace {

using infotest::Rows;
using Lines = std::vector<std::string>;

// Degrees to radians: the dialog takes its point in radians and prints it in degrees, so 43.7347 *
// kRad comes back as N43.73470.
constexpr double kRad = 0.017453292519943295;

VX_ATTRIBUTE Text(uint16_t code, const vxchar* text) {
  VX_ATTRIBUTE a{code, {VX_ATTR_TEXT, {0}}};
  a.value.v.s = text;
  return a;
}
// Gives a code that normally carries text a number instead, so the cases can show that a matching
// code alone does not make a row.
VX_ATTRIBUTE Int(uint16_t code, int value) {
  VX_ATTRIBUTE a{code, {VX_ATTR_INT, {0}}};
  a.value.v.l = value;
  return a;
}

class AdvPoiInfo : public ::testing::Test {
 protected:
  // The screen size is shared state that the cases change, so each test puts 800 x 480 back for
  // the next one.
  void TearDown() override { SetDeviceData(800, 480, nullptr, "", nullptr); }
  // Fills a fresh dialog by hand, contacts before information, without InitBySettings; the result
  // therefore has no picture rows, no coordinates and no closing "H " row.
  Lines ContactRows(const std::vector<VX_ATTRIBUTE>& attrs) {
    VXAdvPoiInfoDlg dlg(VXString(u"ShowPOI_infoDlg"), nullptr);
    dlg.AddContact(attrs.data(), uint32_t(attrs.size()));
    dlg.AddInfo(attrs.data(), uint32_t(attrs.size()));
    return Rows(dlg.GetRows());
  }
};

TEST_F(AdvPoiInfo, PictureIndexByScreenArea) {
  // The index depends on width times height alone: 800 x 480 and 480 x 800 are both 384000 and
  // give 2. Each limit belongs to the lower index, so 108100 is still 0 and 108101 is 1; the same
  // holds at 296100 and 466100. An area of zero gives 0.
  const struct {
    int width, height;
    uint32_t index;
  } cases[] = {{320, 240, 0}, {480, 320, 1}, {800, 480, 2}, {1024, 600, 3}, {480, 800, 2},
               {108100, 1, 0}, {108101, 1, 1}, {296100, 1, 1}, {296101, 1, 2}, {466100, 1, 2},
               {466101, 1, 3}, {0, 0, 0}};
  for (const auto& c : cases) {
    SetDeviceData(c.width, c.height, nullptr, nullptr, nullptr);
    EXPECT_EQ(VXAdvPoiInfoDlg::GetDPOIImageNdx(), c.index) << c.width << "x" << c.height;
  }
}

TEST_F(AdvPoiInfo, ContactAndInformationRowsByCode) {
  // The contacts heading appears as soon as there are attributes to look at, even when none of
  // them gives a row; the information heading needs a text of code 102.
  const Lines head = {"H contacts [contacts]"};
  const struct {
    const char* what;
    // Several cases list the attributes in another order than the rows expected, as the dialog
    // orders rows by code: an address reads 61065, 61063, 60030, 60040, and the last part is
    // dropped when 60030 is absent.
    std::vector<VX_ATTRIBUTE> attrs;
    Lines rows;
  } cases[] = {
      {"phones and fax", {Text(17503, u"456"), Text(17502, u"123")}, {"H contacts [contacts]", "T 123, fax: 456 [PHONES_img]"}},
      {"a fax only", {Text(17503, u"456")}, {"H contacts [contacts]", "T fax: 456 [PHONES_img]"}},
      {"phones only", {Text(17502, u"123")}, {"H contacts [contacts]", "T 123 [PHONES_img]"}},
      {"town and street", {Text(60030, u"Street"), Text(61065, u"Town")}, {"H contacts [contacts]", "T Town, Street"}},
      {"a fourth part without the third", {Text(61065, u"Town"), Text(60040, u"7")}, {"H contacts [contacts]", "T Town"}},
      {"a fourth part with the third", {Text(60040, u"7"), Text(60030, u"Street"), Text(61065, u"Town")},
       {"H contacts [contacts]", "T Town, Street, 7"}},
      {"every address part", {Text(61063, u"Quarter"), Text(60030, u"Street"), Text(61065, u"Town"), Text(60040, u"7")},
       {"H contacts [contacts]", "T Town, Quarter, Street, 7"}},
      {"the second part alone", {Text(61063, u"Quarter")}, {"H contacts [contacts]", "T Quarter"}},
      {"phones of another kind", {Int(17502, 123)}, head},
      {"the other rows in order",
       {Text(17519, u"Free parking"), Text(102, u"Fresh bread"), Text(17505, u"Since 1920"),
        Text(17504, u"www.bakery.mc"), Text(17502, u"123")},
       {"H contacts [contacts]", "T 123 [PHONES_img]", "T www.bakery.mc [WEBPGE_img]", "T Since 1920",
        "T Free parking", "H inform [inform]", "B Fresh bread"}},
      {"none of the codes", {Text(1, u"Bakery"), Int(61065, 3)}, head},
      {"information of another kind", {Int(102, 1)}, head},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ContactRows(c.attrs), c.rows);
  }
  // A null array or a count of zero adds nothing, not even a heading. One dialog takes all four
  // calls, so the single count at the end covers each of them.
  VXAdvPoiInfoDlg dlg(VXString(u"ShowPOI_infoDlg"), nullptr);
  const VX_ATTRIBUTE one = Text(102, u"x");
  dlg.AddContact(nullptr, 3);
  dlg.AddContact(&one, 0);
  dlg.AddInfo(nullptr, 3);
  dlg.AddInfo(&one, 0);
  EXPECT_EQ(dlg.GetRows().size(), 0u);
}

TEST_F(AdvPoiInfo, AttributeByCodeTakesTheFirstText) {
  // The number under 17502 comes first on purpose: the lookup must pass over it and stop at
  // "first", not go on to "second".
  const std::vector<VX_ATTRIBUTE> attrs = {Int(17502, 5), Text(17504, u"web"), Text(17502, u"first"),
                                           Text(17502, u"second")};
  EXPECT_EQ(std::u16string(VXAdvPoiInfoDlg::GetAttrByCode(17502, attrs.data(), 4)), u"first");
  // With a count of 1 only the number is in reach, so there is no text to find although later
  // entries hold one.
  EXPECT_EQ(VXAdvPoiInfoDlg::GetAttrByCode(17502, attrs.data(), 1), nullptr);
  EXPECT_EQ(VXAdvPoiInfoDlg::GetAttrByCode(17502, attrs.data(), 0), nullptr);
  EXPECT_EQ(VXAdvPoiInfoDlg::GetAttrByCode(102, attrs.data(), 4), nullptr);
  EXPECT_EQ(VXAdvPoiInfoDlg::GetAttrByCode(102, nullptr, 4), nullptr);
}

// ---- over the navigation view's advertising layer ----

void PutU16(vxtest::Bytes& b, uint16_t v) {
  // Low byte first, whatever the byte order of the machine: 0x1234 is written as 34 12.
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}

// A 2 x 2 24-bit BMP file of one colour.
vxtest::Bytes BmpFile(uint8_t red) {
  vxtest::Bytes b = {'B', 'M'};
  // File size: 54 bytes of headers (14 for the file, 40 for the picture) and 16 of pixels, 70 in
  // all.
  vxtest::PutU32(b, 54 + 16);
  vxtest::PutU32(b, 0);
  vxtest::PutU32(b, 54);
  vxtest::PutU32(b, 40);
  vxtest::PutU32(b, 2);
  vxtest::PutU32(b, 2);
  PutU16(b, 1);
  PutU16(b, 24);
  // Six zero fields fill the 40-byte picture header: compression, image size, both resolutions and
  // the two colour counts. Zero means uncompressed with no palette.
  for (int i = 0; i < 6; ++i) vxtest::PutU32(b, 0);
  // Pixels are stored blue, green, red. Two of them take 6 bytes, and a BMP row is padded to a
  // multiple of 4, hence the two extra zeros.
  for (int row = 0; row < 2; ++row) b.insert(b.end(), {0, 0, red, 0, 0, red, 0, 0});
  return b;
}

// The server's attribute block: version 2, the records of 24 bytes (code,
// kind, value: a text's number from 1), then the texts, each its unit
// count with the terminator and its units.
vxtest::Bytes AttrBlock(const std::vector<std::pair<uint16_t, std::u16string>>& texts) {
  // The body is built first because the header in front of it carries its size in bytes.
  vxtest::Bytes body;
  for (size_t i = 0; i < texts.size(); ++i) {
    PutU16(body, texts[i].first);
    // Padding that brings each record to its 24 bytes: 2 of code, 6 here, 4 of kind, 4 more of
    // padding and 8 of value.
    body.insert(body.end(), 6, 0);
    vxtest::PutU32(body, VX_ATTR_TEXT);
    body.insert(body.end(), 4, 0);
    vxtest::PutU32(body, uint32_t(i + 1));
    vxtest::PutU32(body, 0);
  }
  for (const auto& t : texts) {
    // "Monaco" has 6 units, so its count is 7 and 14 bytes of units follow.
    vxtest::PutU32(body, uint32_t(t.second.size() + 1));
    for (char16_t c : t.second) PutU16(body, c);
    PutU16(body, 0);
  }
  vxtest::Bytes b;
  PutU16(b, 2);
  PutU16(b, 2);
  PutU16(b, uint16_t(texts.size()));
  PutU16(b, uint16_t(texts.size()));
  // The size leaves out the 12 header bytes. For the three texts that Feed sends, the body is 72
  // bytes of records and 18 + 26 + 28 of texts, 144 in all.
  vxtest::PutU32(b, uint32_t(body.size()));
  b.insert(b.end(), body.begin(), body.end());
  return b;
}

class AdvPoiInfoLayer : public AdvPoiInfo {
 protected:
  void SetUp() override {
    // An area of 384000 selects picture 2, which is why the tests below look at pictures[2].
    SetDeviceData(800, 480, nullptr, nullptr, nullptr);
    VxMainController()->SetNaviView(&view);
  }
  void TearDown() override {
    // The controller was given the address of a fixture member, so it must let go before the
    // fixture is destroyed.
    VxMainController()->SetNaviView(nullptr);
    AdvPoiInfo::TearDown();
  }
  VxDrawAdvDinPoi& Layer() { return *view.GetAdvDinPoiLayer(); }
  // The bakery of code 1001 with pictures 0-3 and its information picture
  // when asked, and its attributes.
  void Feed(bool pictures) {
    int first = 0, last = 1439, extra = 0;
    Layer().SetAdvPoiInfo(1001, 4, u"Bakery", u"Boulangerie", &first, &last, &extra);
    // The reds are 0, 40, 80 and 120, which makes each picture's bytes different; picture 2 is the
    // one with 80.
    for (unsigned i = 0; pictures && i < 4; ++i) {
      const vxtest::Bytes bmp = BmpFile(uint8_t(40 * i));
      Layer().SetAdvPoiInfo(1001, i, bmp.data(), unsigned(bmp.size()), nullptr, 0);
    }
    if (pictures) {
      const vxtest::Bytes info = BmpFile(250);
      Layer().SetBmpInfo(1001, info.data(), unsigned(info.size()));
    }
    const vxtest::Bytes attrs = AttrBlock({{61065, u"Monaco"}, {17502, u"+377 93 00"}, {102, u"Fresh bread"}});
    Layer().SetAttrs(1001, attrs.data(), unsigned(attrs.size()));
  }
  Lines RowsOf(unsigned code, const jFL* point) {
    // Every call opens a new dialog, so whatever lasts from one call to the next lives outside it,
    // in the layer or the image container.
    VXAdvPoiInfoDlg dlg(VXString(u"ShowPOI_infoDlg"), nullptr);
    dlg.m_nPoiNdx = code;
    if (point) dlg.SetCoords(*point);
    EXPECT_EQ(dlg.InitBySettings(), 1);
    return Rows(dlg.GetRows());
  }
  std::string PictureName(const BMP* bmp) { return ":" + VXString(bmp->name).GetAString(); }

  vxtest::TempDir dir;
  // The view is built from the folder and the work space, so both must stay declared before it;
  // members are destroyed in the reverse order.
  VxWorkSpace ws;
  infotest::AdvView view{&ws, vxtest::Wide(dir.str()).c_str()};
};

const jFL kPort{43.7347 * kRad, 7.4206 * kRad};
const Lines kPortRows = {"H coords", "T N43.73470 : E7.42060"};
const Lines kFed = {"H contacts [contacts]", "T Monaco", "T +377 93 00 [PHONES_img]", "H inform [inform]",
                    "B Fresh bread"};

TEST_F(AdvPoiInfoLayer, PicturesContactsInformationAndThePoint) {
  Feed(true);
  const cAdvPoiInfo* info = Layer().GetAdvPoiInfo(1001);
  ASSERT_NE(info, nullptr);
  // Both pictures are dereferenced for their names on the next line, so a missing one has to end
  // the test here.
  ASSERT_TRUE(info->pictures[2] && info->infoPicture);
  const std::string picture = PictureName(info->pictures[2].get()), header = PictureName(info->infoPicture.get());
  ASSERT_GT(picture.size(), 1u);
  Lines want = {"A Bakery [" + picture + "]", "P  [" + header + "]"};
  want.insert(want.end(), kFed.begin(), kFed.end());
  want.insert(want.end(), kPortRows.begin(), kPortRows.end());
  // InitBySettings closes the list with an empty heading, also when there is nothing else to show.
  want.push_back("H ");
  EXPECT_EQ(RowsOf(1001, &kPort), want);
  // The rows draw the pictures by those names; opening again keeps them.
  CImageContainer* images = GetImageContainer();
  VXBmp* first = images->_internal_get_image(VXString(vxtest::Wide(picture)).LowerCase().c_str());
  // Without this check the pointer comparisons below would also pass if the picture were never
  // registered, null being equal to null.
  ASSERT_NE(first, nullptr);
  EXPECT_NE(images->_internal_get_image(VXString(vxtest::Wide(header)).LowerCase().c_str()), nullptr);
  for (int i = 0; i < 200; ++i) RowsOf(1001, &kPort);
  EXPECT_EQ(images->_internal_get_image(VXString(vxtest::Wide(picture)).LowerCase().c_str()), first);
  // The server's same picture again keeps the one registered; another
  // under the same name replaces it, once.
  const vxtest::Bytes same = BmpFile(80), other = BmpFile(7);
  Layer().SetAdvPoiInfo(1001, 2, same.data(), unsigned(same.size()), nullptr, 0);
  RowsOf(1001, &kPort);
  EXPECT_EQ(images->_internal_get_image(VXString(vxtest::Wide(picture)).LowerCase().c_str()), first);
  Layer().SetAdvPoiInfo(1001, 2, other.data(), unsigned(other.size()), nullptr, 0);
  // The new picture must keep the old name, otherwise the lookup below would find the untouched
  // earlier entry under the old key.
  ASSERT_EQ(PictureName(info->pictures[2].get()), picture);
  RowsOf(1001, &kPort);
  VXBmp* replaced = images->_internal_get_image(VXString(vxtest::Wide(picture)).LowerCase().c_str());
  ASSERT_NE(replaced, nullptr);
  // Only the addresses are compared; first is not read through once its picture has been replaced.
  EXPECT_NE(replaced, first);
  ASSERT_NE(replaced->m_bmp->pixels, nullptr);
  // Byte 2 is the red, as the pixels keep the file's blue, green, red order.
  EXPECT_EQ(replaced->m_bmp->pixels[2], 7) << "the red of the new picture's first pixel";
  for (int i = 0; i < 200; ++i) RowsOf(1001, &kPort);
  EXPECT_EQ(images->_internal_get_image(VXString(vxtest::Wide(picture)).LowerCase().c_str()), replaced);
  // A smaller screen takes the first picture.
  SetDeviceData(320, 240, nullptr, nullptr, nullptr);
  // 320 x 240 is 76800, below the first limit, so the title row names picture 0.
  EXPECT_EQ(RowsOf(1001, nullptr)[0], "A Bakery [" + PictureName(info->pictures[0].get()) + "]");
}

TEST_F(AdvPoiInfoLayer, WithoutPicturesOrRecordOrPoint) {
  // The record exists with its name and attributes but no picture, and then the title row with
  // "Bakery" is left out too.
  Feed(false);
  Lines want = kFed;
  want.insert(want.end(), kPortRows.begin(), kPortRows.end());
  want.push_back("H ");
  EXPECT_EQ(RowsOf(1001, &kPort), want) << "no pictures";
  EXPECT_EQ(RowsOf(1002, &kPort), (Lines{"H coords", "T N43.73470 : E7.42060", "H "})) << "no record";
  EXPECT_EQ(RowsOf(1002, nullptr), Lines{"H "}) << "no point";
  // One coordinate holding kNoPoint is enough to drop the coordinate rows, even though the
  // latitude is valid.
  const jFL half{kPort.lat, VXAdvPoiInfoDlg::kNoPoint};
  EXPECT_EQ(RowsOf(1002, &half), Lines{"H "}) << "one value of no point";
  // POI 1001 is still in the layer, but without a view the dialog cannot reach it and shows the
  // same rows as for an unknown code; the point does not depend on the view.
  VxMainController()->SetNaviView(nullptr);
  EXPECT_EQ(RowsOf(1001, &kPort), (Lines{"H coords", "T N43.73470 : E7.42060", "H "})) << "no view";
}

}  // namespace
