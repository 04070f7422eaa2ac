// The drawing device record in software: density, areas and polylines,
// picture lookups through a registered work space, the bit buffer and the
// text-texture cache policy.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "device/record/bit_buffer.h"
#include "device/record/dev_record.h"
#include "device/record/font_texture.h"
#include "device/record/work_space_link.h"
#include "graphics/bitmaps/bitmap.h"
#include "graphics/viewport/pixel_format.h"
#include "graphics/viewport/viewport.h"
#include "support/alloc_sweep.h"

namespace {
// Checks a device record by its return values, its fields and the 16-bit pixels it leaves in
// memory. Drawing tests start from SoftwareRecord, paint with kInk, and read single pixels back
// through Pixel, comparing them with colours converted by VxColorToDevice. Picture tests depend on
// shared state: a FakeWorkSpace registers itself globally while it lives, so it has to exist
// before a picture or texture record is filled. The label cache tests need no viewport and go
// through Slot, where the order of requests decides which slot is reused.
constexpr uint32_t kBack = 0x00000000, kInk = 0x0000F8F8;

// Returns the raw device value, not a colour, so expectations must pass through VxColorToDevice or
// be written as 16-bit literals. No bounds check is made: x and y must lie inside the viewport.
uint16_t Pixel(VxDevRecord& r, int x, int y) { return GetViewportLine(r.GetViewport(), y)[x]; }

// Uses EXPECT_EQ because the ASSERT macros return void and cannot compile in a function with a
// result. The fill gives untouched pixels a known value, which the background checks rely on.
std::unique_ptr<VxDevRecord> SoftwareRecord(unsigned w, unsigned h) {
  auto record = std::make_unique<VxDevRecord>();
  EXPECT_EQ(record->Initialize(nullptr, w, h, 3.0, 0), 1);
  record->FillSurface(kBack);
  return record;
}

TEST(Density, ANewRecordHasThreePixelsPerMillimetre) {
  VxDevRecord record;
  EXPECT_DOUBLE_EQ(record.MMetersToScreenPics(10.0), 30.0);
  EXPECT_DOUBLE_EQ(record.ScreenPicsToMMeters(30.0), 10.0);
  EXPECT_NEAR(record.GetCoeffFont(), 25.4 / 72, 1e-12);
  // The setter multiplies by the density: 2.0 x 3 pixels per millimetre reads back as 6.0. The
  // initial 25.4 / 72 above reads back without that factor.
  record.SetCoeffFont(2.0);
  EXPECT_DOUBLE_EQ(record.GetCoeffFont(), 6.0);
}

TEST(Density, TheScreenSizeInInchesSetsItFromTheDiagonal) {
  VxDevRecord record;
  ASSERT_EQ(record.Initialize(nullptr, 480, 800, 3.0, 0), 1);
  ASSERT_EQ(record.SetScreenInInchs(4.0), 1);
  // sqrt(480^2 + 800^2) = 932.95 pixels over 101.6 mm
  EXPECT_NEAR(record.GetPixelsPerMm(), 9.1826, 1e-4);
  EXPECT_NEAR(record.GetScreenInInchs(), 4.0, 1e-12);
  // Kept over a new size: the density follows the new diagonal.
  ASSERT_EQ(record.Initialize(nullptr, 600, 800, 3.0, 0), 1);
  // The 3.0 passed to the second Initialize loses to the 4 inches set before: the diagonal is now
  // 1000 pixels, and 1000 / 101.6 mm gives about 9.8425.
  EXPECT_NEAR(record.GetPixelsPerMm(), 1000.0 / 25.4 / 4.0, 1e-9);
}

TEST(Density, SizesOutsideTwoToFiftyInchesAreRefused) {
  VxDevRecord record;
  ASSERT_EQ(record.Initialize(nullptr, 480, 800, 3.0, 0), 1);
  // NaN belongs in the list because it compares false with both limits, so a check written as
  // "below 2 or above 50" would let it through.
  for (double inches : {1.9, 50.5, -4.0, std::nan("")}) {
    EXPECT_EQ(record.SetScreenInInchs(inches), 0) << inches;
    EXPECT_DOUBLE_EQ(record.GetPixelsPerMm(), 3.0);
  }
  // Both limits are themselves accepted; the range is closed at each end.
  EXPECT_EQ(record.SetScreenInInchs(2.0), 1);
  EXPECT_EQ(record.SetScreenInInchs(50.0), 1);
}

TEST(Geometry, SizeAndOutputRectangle) {
  VxDevRecord record;
  // The 9s show that GetSize really writes zeros for a record that has no viewport yet, rather
  // than leaving its arguments alone.
  unsigned w = 9, h = 9;
  record.GetSize(&w, &h);
  EXPECT_EQ(w, 0u);
  EXPECT_EQ(h, 0u);
  ASSERT_EQ(record.Initialize(nullptr, 40, 30, 3.0, 0), 1);
  tagSIZE size{};
  record.GetSize(&size);
  EXPECT_EQ(size.cx, 40);
  EXPECT_EQ(size.cy, 30);
  // Reaches past the 40 x 30 viewport on the left and right, so those sides are clipped to 0 and
  // 40 while top 2 and bottom 20 stay.
  record.SetOutputRect(tagRECT{-5, 2, 100, 20});
  tagRECT out{};
  const tagRECT back = record.GetOutputRect(&out);
  EXPECT_EQ(out.left, 0);
  EXPECT_EQ(out.top, 2);
  EXPECT_EQ(out.right, 40);
  EXPECT_EQ(back.bottom, 20);
  record.RemoveOutputRect();
  // The rectangle also comes back by value, so a null pointer is accepted. With the output
  // rectangle removed, the bottom is the viewport's 30 again.
  EXPECT_EQ(record.GetOutputRect(nullptr).bottom, 30);
}

// A screen reset whose new viewport cannot be made keeps the record as it
// was: the old viewport with its pixels and size, and the same density.
TEST(Reset, AFailedResetKeepsTheOldViewport) {
  std::unique_ptr<VxDevRecord> record;
  VIEWPORT* old = nullptr;
  // Starts at a value that is neither success (1) nor failure (0), so an Initialize that never ran
  // cannot pass for either.
  int result = -1;
  const vxtest::SweepResult sweep = vxtest::AllocSweep(
      [&] {
        record = SoftwareRecord(40, 30);
        record->FillSurface(kInk);
        // Kept to compare identity: after a failed reset the record must hold this very viewport,
        // not an equal new one.
        old = record->GetViewport();
      },
      [&] { result = record->Initialize(nullptr, 80, 60, 4.0, 0); },
      [&](const vxtest::SweepRun& run) {
        unsigned w = 0, h = 0;
        record->GetSize(&w, &h);
        if (result == 1) {
          EXPECT_EQ(w, 80u) << "at n=" << run.n;
          EXPECT_EQ(h, 60u);
          EXPECT_DOUBLE_EQ(record->GetPixelsPerMm(), 4.0);
        } else {
          // ASSERT_EQ leaves just this lambda, skipping the size and pixel checks that make sense
          // only for the old viewport.
          ASSERT_EQ(record->GetViewport(), old) << "a failed reset at n=" << run.n << " dropped the viewport";
          EXPECT_EQ(result, 0);
          EXPECT_EQ(w, 40u);
          EXPECT_EQ(h, 30u);
          // The last pixel of the 40 x 30 surface; its ink was painted before the reset, so a
          // cleared or replaced surface would show here.
          EXPECT_EQ(Pixel(*record, 39, 29), VxColorToDevice(kInk));
          EXPECT_DOUBLE_EQ(record->GetPixelsPerMm(), 3.0);
        }
        record.reset();
      });
  // Without a failing run the branch for a kept viewport would have proved nothing.
  EXPECT_GT(sweep.failing_runs, 0u);
}

TEST(Areas, ASimpleAreaIsFilledAndLeavesAntiAliasingOff) {
  auto record = SoftwareRecord(40, 40);
  // Switched on first so that the check after drawing can tell "turned off by DrawSimpleArea" from
  // "was never on".
  EnableAntialiasing(record->GetViewport(), true);
  const tagPOINT square[] = {{10, 10}, {30, 10}, {30, 30}, {10, 30}};
  VX_SIMPLE_POLYGON_DRAW_PARAMS area;
  area.colour = kInk;
  area.count = 4;
  // With the part fields left as constructed, the four points form one contour.
  area.points = square;
  record->DrawSimpleArea(&area);
  EXPECT_FALSE(IsAntialiasing(record->GetViewport()));
  EXPECT_EQ(Pixel(*record, 20, 20), VxColorToDevice(kInk));
  EXPECT_EQ(Pixel(*record, 5, 20), VxColorToDevice(kBack));
  EXPECT_EQ(Pixel(*record, 20, 35), VxColorToDevice(kBack));
}

TEST(Areas, PartsAreSeparateContours) {
  auto record = SoftwareRecord(60, 20);
  const tagPOINT points[] = {{2, 2}, {12, 2}, {12, 12}, {2, 12}, {40, 2}, {50, 2}, {50, 12}, {40, 12}};
  // Sizes are consumed in order from the one point array: points 0 to 3 are the left square, 4 to
  // 7 the right one, and together they make up count.
  const uint32_t sizes[] = {4, 4};
  VX_SIMPLE_POLYGON_DRAW_PARAMS area;
  area.colour = kInk;
  area.count = 8;
  area.partCount = 2;
  area.partSizes = sizes;
  area.points = points;
  record->DrawSimpleArea(&area);
  EXPECT_EQ(Pixel(*record, 7, 7), VxColorToDevice(kInk));
  EXPECT_EQ(Pixel(*record, 45, 7), VxColorToDevice(kInk));
  // Between the parts: no edge joins them.
  EXPECT_EQ(Pixel(*record, 25, 7), VxColorToDevice(kBack));
}

// One polyline with the pixels that must carry ink and those that must keep the background. The
// parts vector holds point counts, not start indices.
struct LineCase {
  const char* what;
  std::vector<tagPOINT> points;
  std::vector<uint32_t> parts;  // empty: one part
  std::vector<tagPOINT> inked, clear;
};

TEST(Lines, TwoPointPartsAreDrawnAndPolylinesStayOpen) {
  // In the last case the sizes 2 and 3 split five points. Pixel (22, 20) lies on the stroke that
  // would run from (20, 36) to (24, 2) if the parts were joined.
  const LineCase cases[] = {
      {"two points", {{5, 20}, {35, 20}}, {}, {{6, 20}, {20, 20}, {34, 20}}, {{20, 22}}},
      {"open corner",
       {{5, 5}, {30, 5}, {30, 30}},
       {},
       {{15, 5}, {30, 15}},
       {{18, 18}, {12, 12}, {24, 24}}},  // the closing diagonal stays undrawn
      {"two parts",
       {{2, 36}, {20, 36}, {24, 2}, {38, 2}, {38, 16}},
       {2, 3},
       {{10, 36}, {30, 2}, {38, 10}},
       {{22, 20}, {30, 9}}},
  };
  for (const LineCase& c : cases) {
    auto record = SoftwareRecord(40, 40);
    VX_LINE_DRAW_PARAMS line;
    line.count = int(c.points.size());
    line.points = c.points.data();
    line.partCount = c.parts.empty() ? 1 : int(c.parts.size());
    // A null size array with a part count of 1 stands for one part made of all the points.
    line.partSizes = c.parts.empty() ? nullptr : c.parts.data();
    line.colour = kInk;
    line.width = 1;
    EnableAntialiasing(record->GetViewport(), true);
    record->DrawSimpleLine(&line);
    EXPECT_FALSE(IsAntialiasing(record->GetViewport())) << c.what;
    for (const tagPOINT& p : c.inked) EXPECT_EQ(Pixel(*record, p.x, p.y), VxColorToDevice(kInk)) << c.what << " " << p.x << "," << p.y;
    for (const tagPOINT& p : c.clear) EXPECT_EQ(Pixel(*record, p.x, p.y), VxColorToDevice(kBack)) << c.what << " " << p.x << "," << p.y;
  }
}

TEST(Lines, PartSizesBeyondThePointsAreCut) {
  auto record = SoftwareRecord(40, 40);
  const tagPOINT points[] = {{5, 5}, {30, 5}};
  // Only two points exist: the first size is cut from 1000000 to 2, which leaves 0 points for the
  // second part. Trusting either size would read past the array.
  const uint32_t sizes[] = {1000000, 7};
  VX_LINE_DRAW_PARAMS line;
  line.count = 2;
  line.points = points;
  line.partCount = 2;
  line.partSizes = sizes;
  line.colour = kInk;
  record->DrawSimpleLine(&line);
  EXPECT_EQ(Pixel(*record, 15, 5), VxColorToDevice(kInk));
}

TEST(Surface, CopyFromTakesTheWholeViewportOrARectangle) {
  auto source = SoftwareRecord(20, 20);
  source->FillSurface(kInk);
  auto whole = SoftwareRecord(20, 20);
  whole->CopyFrom(source.get(), nullptr);
  EXPECT_EQ(Pixel(*whole, 0, 0), VxColorToDevice(kInk));
  EXPECT_EQ(Pixel(*whole, 19, 19), VxColorToDevice(kInk));
  auto part = SoftwareRecord(20, 20);
  cFrame frame(5, 5, 10, 10);
  part->CopyFrom(source.get(), &frame);
  EXPECT_EQ(Pixel(*part, 7, 7), VxColorToDevice(kInk));
  EXPECT_EQ(Pixel(*part, 2, 2), VxColorToDevice(kBack));
  EXPECT_EQ(Pixel(*part, 15, 15), VxColorToDevice(kBack));
  // A null source is ignored and the target keeps its pixels.
  part->CopyFrom(nullptr, nullptr);
  EXPECT_EQ(Pixel(*part, 7, 7), VxColorToDevice(kInk));
}

// A work space with one picture container holding "pin" under handle 7.
class FakeWorkSpace : public IVxDevWorkSpace {
 public:
  // Builds a 10 x 20 bitmap at 16 bits a pixel and registers the object globally, so two of these
  // must not be alive at once.
  FakeWorkSpace() {
    bmp = CreateBmp();
    bmp->width = 10;
    bmp->height = 20;
    bmp->bitCount = 16;
    bmp->bytesPerLine = BytesPerLine(10, 16);
    // Zeroed memory makes the pixels other than the two marked corners 0.
    bmp->pixels = static_cast<uint8_t*>(jMemCalloc(size_t(bmp->bytesPerLine) * 20, 1));
    // Device pixels: top-left red, bottom-left blue.
    bmp->pixels[0] = 0x00, bmp->pixels[1] = 0x7C;
    // Rows are stored top down, so row 19 is the bottom one. The bytes are little-endian: 0x00,
    // 0x7C reads as 0x7C00 and 0x1F, 0x00 as 0x001F.
    uint8_t* last = bmp->pixels + 19 * bmp->bytesPerLine;
    last[0] = 0x1F, last[1] = 0x00;
    VxSetDevWorkSpace(this);
  }
  ~FakeWorkSpace() override {
    // Unregistered before the bitmap goes, so that no lookup can reach a deleted bitmap.
    VxSetDevWorkSpace(nullptr);
    DeleteBmp(bmp);
  }
  VxBmpContainer* GetPoiBmpContainer(VxWorkSpace*) override { return Container(1); }
  VxBmpContainer* GetPictBmpContainer(VxWorkSpace*) override { return Container(2); }
  BMP* GetBmpByHandle(VxBmpContainer*, unsigned handle) override { return handle == 7 ? bmp : nullptr; }
  // Counts hits and misses alike, which lets a test prove that a second lookup never took place.
  // Names are compared by content through VXString, not by pointer.
  BMP* GetBmpByName(VxBmpContainer*, const vxchar* name, unsigned* handle) override {
    ++nameLookups;
    const bool known = VXString(name) == VXString(u"pin");
    *handle = known ? 7 : unsigned(-1);
    return known ? bmp : nullptr;
  }
  // Makes distinct non-null pointers (16 and 32) that must never be dereferenced; the lookups
  // above ignore them, so "pin" is found through either container.
  static VxBmpContainer* Container(intptr_t n) { return reinterpret_cast<VxBmpContainer*>(n * 16); }

  BMP* bmp;
  int nameLookups = 0;
};

TEST(Pictures, APictureGetsItsSizeAnchorAndBounds) {
  FakeWorkSpace ws;
  VxDevRecord record;
  ASSERT_EQ(record.Initialize(nullptr, 200, 100, 3.0, 0), 1);
  VX_PICTURE_DRAW_PARAMS picture;
  picture.name = u"pin";
  picture.hotX = 3;
  picture.hotY = 4;
  const tagPOINT at{100, 50};
  record.FillPictureParam(&at, &picture);
  EXPECT_EQ(picture.handle, 7);
  EXPECT_EQ(picture.width, 10);
  EXPECT_EQ(picture.height, 20);
  // The anchor centres the picture horizontally and puts its bottom on the position, then adds the
  // hot spot: 3 - 10 / 2 = -2 and 4 - 20 = -16. Bounds start at position plus anchor, (98, 34),
  // and extend by 10 x 20.
  EXPECT_EQ(picture.anchorX, 3 - 5);
  EXPECT_EQ(picture.anchorY, 4 - 20);
  EXPECT_EQ(picture.bounds.left, 98);
  EXPECT_EQ(picture.bounds.top, 34);
  EXPECT_EQ(picture.bounds.right, 108);
  EXPECT_EQ(picture.bounds.bottom, 54);
  unsigned long colour = 0;
  ASSERT_EQ(record.GetColorBmpTopLeft(&picture, &colour), 1);
  // Colours keep red in the low byte, and a full 5-bit channel widens by three bits: 31 x 8 =
  // 0xF8.
  EXPECT_EQ(colour, 0x0000F8u);
  ASSERT_EQ(record.GetColorBmpBottomLeft(&picture, &colour), 1);
  EXPECT_EQ(colour, 0xF80000u);
}

TEST(Pictures, AFailedLookupIsMarkedAndNeverRetried) {
  FakeWorkSpace ws;
  VxDevRecord record;
  ASSERT_EQ(record.Initialize(nullptr, 200, 100, 3.0, 0), 1);
  VX_PICTURE_DRAW_PARAMS picture;
  picture.name = u"missing";
  const tagPOINT at{10, 10};
  record.FillPoiPictureParam(&at, &picture);
  EXPECT_EQ(picture.handle, VX_BMP_NOT_FOUND);
  record.FillPoiPictureParam(&at, &picture);
  // Two fills but one lookup: the not-found mark in the handle stops the second.
  EXPECT_EQ(ws.nameLookups, 1);
  EXPECT_EQ(picture.width, 0);
  unsigned long colour = 0;
  EXPECT_EQ(record.GetColorBmpTopLeft(&picture, &colour), 0);
  record.DrawPoiPicture(&picture);  // draws nothing, and does not fail
}

TEST(Pictures, WithoutAContainerNothingIsLookedUp) {
  VxDevRecord record;
  ASSERT_EQ(record.Initialize(nullptr, 20, 20, 3.0, 0), 1);
  VX_PICTURE_DRAW_PARAMS picture;
  picture.name = u"pin";
  record.FillPictureParam(nullptr, &picture);
  // This mark differs from VX_BMP_NOT_FOUND, which is set after a lookup that ran and missed. The
  // test relies on earlier fake work spaces having unregistered themselves.
  EXPECT_EQ(picture.handle, VX_BMP_NOT_LOOKED_UP);
  VX_TEXTURE_DRAW_PARAMS texture;
  texture.name = u"pin";
  EXPECT_EQ(record.FillTextureParam(&texture), 0);
}

TEST(Pictures, ATextureRecordTakesTheBitmapAndItsBottomLeftPixel) {
  FakeWorkSpace ws;
  VxDevRecord record;
  ASSERT_EQ(record.Initialize(nullptr, 20, 20, 3.0, 0), 1);
  VX_TEXTURE_DRAW_PARAMS texture;
  texture.name = u"pin";
  ASSERT_EQ(record.FillTextureParam(&texture), 1);
  // The record points at the work space's own bitmap, not a copy, so the work space must outlive
  // its use.
  EXPECT_EQ(texture.bmp, ws.bmp);
  EXPECT_EQ(texture.width, 10);
  EXPECT_EQ(texture.height, 20);
  EXPECT_EQ(texture.pixelCount, 200);
  EXPECT_EQ(texture.bottomLeftRaw, 0x001Fu);
  EXPECT_EQ(texture.bottomLeftColour, 0xF80000u);
}

TEST(Pictures, APoiPictureIsDrawnAtItsAnchor) {
  FakeWorkSpace ws;
  auto record = SoftwareRecord(40, 40);
  VX_PICTURE_DRAW_PARAMS picture;
  picture.name = u"pin";
  const tagPOINT at{20, 30};
  record->FillPoiPictureParam(&at, &picture);
  record->DrawPoiPicture(&picture);
  // Centred above the position: x 15..24, y 10..29; its top-left pixel is red.
  EXPECT_EQ(Pixel(*record, 15, 10), 0x7C00);
  // Bottom-left pixel of the picture: y = 30 - 20 + 19 = 29.
  EXPECT_EQ(Pixel(*record, 15, 29), 0x001F);
  EXPECT_EQ(Pixel(*record, 14, 10), VxColorToDevice(kBack));
}

TEST(BitBuffer, GrowsOnlyBeyondItsCapacityAndClears) {
  VxBitBuffer buffer;
  EXPECT_EQ(buffer.m_word, 1u);
  EXPECT_EQ(buffer.m_changed, 1);
  buffer.Resize(17, 4);
  // Rows are rounded up to whole bytes: 17 bits take 3, and 4 rows make 12.
  EXPECT_EQ(buffer.m_rowBytes, 3u);
  ASSERT_EQ(buffer.m_bytes.size(), 12u);
  EXPECT_EQ(buffer.m_end - buffer.m_start, 12);
  buffer.m_bytes[5] = 0xAA;
  // Reset by hand so that Clear can be seen to set it again.
  buffer.m_changed = 0;
  buffer.Resize(8, 2);  // fits: the old bytes stay
  EXPECT_EQ(buffer.m_rowBytes, 1u);
  EXPECT_EQ(buffer.m_width, 8u);
  EXPECT_EQ(buffer.m_bytes[5], 0xAA);
  buffer.Clear();
  // Byte 5 lies outside the 1 x 2 bytes now in use, so Clear wipes the whole allocation and not
  // just the current size.
  EXPECT_EQ(buffer.m_bytes[5], 0);
  EXPECT_EQ(buffer.m_changed, 1);
  buffer.Resize(64, 64);
  EXPECT_EQ(buffer.m_bytes.size(), 512u);
}

// Fixes size, style and colours so that the text alone tells one label from another.
int Slot(VxDevRecord& r, const vxchar* text, int* isNew) {
  return r.GetFontTextureItem(text, 12.0, 0, 0, 0x000000, 0xE0E0E0, isNew);
}

TEST(FontTextures, ALabelRequestedAgainFindsItsSlot) {
  VxDevRecord record;
  int isNew = -1;
  const int first = Slot(record, u"Main Street", &isNew);
  EXPECT_EQ(isNew, 1);
  EXPECT_EQ(Slot(record, u"Main Street", &isNew), first);
  EXPECT_EQ(isNew, 0);
  // Another size, style or colour is another label.
  EXPECT_NE(record.GetFontTextureItem(u"Main Street", 13.0, 0, 0, 0, 0xE0E0E0, &isNew), first);
  EXPECT_EQ(isNew, 1);
  EXPECT_NE(record.GetFontTextureItem(u"Main Street", 12.0, 1, 0, 0, 0xE0E0E0, &isNew), first);
  // A prefix of a cached text must not match it; the whole string is compared.
  EXPECT_NE(Slot(record, u"Main Stree", &isNew), first);
  const VxFontTextureItem& slot = record.GetFontTextureSlots()[first];
  // The request that creates a slot counts as its first hit, and the repeat makes two. The other
  // labels add none.
  EXPECT_EQ(slot.hits, 2);
  EXPECT_TRUE(slot.text == VXString(u"Main Street"));
}

TEST(FontTextures, AnEightyFirstLabelReplacesTheLowestHitRatio) {
  VxDevRecord record;
  std::vector<VXString> labels;
  // One label more than the 80 slots, so the last one forces a replacement.
  for (int k = 0; k < 81; ++k) {
    VXString label;
    label.Format(u"label %d", k);
    labels.push_back(label);
  }
  int isNew = 0;
  // Free slots are taken in order, so label k lands in slot k. Later requests lower the ratio of
  // the labels already there, leaving label 0 at 1 hit of 80, the lowest until it is asked for
  // again.
  for (int k = 0; k < 80; ++k) ASSERT_EQ(Slot(record, labels[k].c_str(), &isNew), k);
  // Label 0 is asked for again and again; label 1 (1 hit of 82 requests)
  // then has a lower ratio than label 2 (1 of 81).
  for (int k = 0; k < 3; ++k) ASSERT_EQ(Slot(record, labels[0].c_str(), &isNew), 0);
  // Label 0 now stands at 4 hits of 83, well above 1 of 82, so slot 1 is given up.
  EXPECT_EQ(Slot(record, labels[80].c_str(), &isNew), 1);
  EXPECT_EQ(isNew, 1);
  EXPECT_EQ(Slot(record, labels[0].c_str(), &isNew), 0);
  EXPECT_EQ(isNew, 0);
  EXPECT_EQ(Slot(record, labels[1].c_str(), &isNew), 2);  // label 2 goes next
}

TEST(FontTextures, ClearingForgetsEverySlotButKeepsItsText) {
  VxDevRecord record;
  int isNew = 0;
  const int slot = Slot(record, u"Bridge", &isNew);
  // GetFontTextureSlots gives access to the record's own slots, so this name is really stored and
  // clearing has something to empty.
  record.GetFontTextureSlots()[slot].textureName = u"FONT_TEXTURE_N0";
  record.ClearOpenGLData();
  const VxFontTextureItem& item = record.GetFontTextureSlots()[slot];
  EXPECT_EQ(item.inUse, 0);
  EXPECT_TRUE(item.textureName.empty());
  EXPECT_EQ(item.hits, 0);
  // Requests restart at 1, not 0, so a ratio of hits to requests still has a valid divisor.
  EXPECT_EQ(item.requests, 1);
  EXPECT_TRUE(item.text == VXString(u"Bridge"));
  Slot(record, u"Bridge", &isNew);
  // The text still matches, yet the label counts as new: a slot no longer in use is not a cache
  // hit.
  EXPECT_EQ(isNew, 1);
}

TEST(FontTextures, ANullTextIsTheEmptyLabel) {
  VxDevRecord record;
  int isNew = 0;
  const int slot = Slot(record, nullptr, &isNew);
  // Null and empty text share one slot, so the second request is a hit.
  EXPECT_EQ(Slot(record, u"", &isNew), slot);
  EXPECT_EQ(isNew, 0);
}
}  // namespace
