// Device text through OpenGL ES on real Mesa: labels rendered once into a
// texture with their coverage as alpha, the brightened halo, texture sizes,
// rendering kept inside the viewport, and word-wrapped rectangles.
#include <gtest/gtest.h>

#include <memory>

#include "device/record/dev_record.h"
#include "device/record/font_texture.h"
#include "device/record/text_fixture.h"
#include "graphics/viewport/pixel_format.h"
#include "graphics/text/text_font.h"
#include "graphics/text/text_layout.h"
#include "graphics/viewport/viewport.h"
#include "support/mesa_stand_in.h"

namespace {
constexpr int kWidth = 128, kHeight = 64;
constexpr uint32_t kBlue = 0x00FF0000;


class OpenGLText : public ::testing::Test {
 protected:
  void SetUp() override {
    window.Open(kWidth, kHeight);
    record = std::make_unique<VxDevRecord>();
    ASSERT_EQ(record->Initialize(nullptr, kWidth, kHeight, 3.0, 1), 1);
    record->GetOpenGL().SetEnabled(1);
    ASSERT_TRUE(record->IsOpenGL());
    record->SetCoeffFont(2.0 / 3.0);  // size 10 is a 20-pixel font
    record->GetOpenGL().Clear(kBlue);
    record->GetOpenGL().Set2DCamera();
    text.fontName = u"Square";
    text.textColour = 0;
    text.placement = 0;
  }
  void TearDown() override {
    record.reset();
    window.Close();
  }
  // Whether any presented pixel of the rectangle is darker than the background.
  bool Inked(int x0, int y0, int x1, int y1) {
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        if (vxtest::FramePixel(window.Window(), x, y)[2] < 128) return true;
    return false;
  }
  const VxFontTextureItem* SlotOf(const vxchar* label) {
    for (int k = 0; k < VxDevRecord::kFontTextureSlots; ++k) {
      const VxFontTextureItem& s = record->GetFontTextureSlots()[k];
      if (s.inUse && s.text == VXString(label)) return &s;
    }
    return nullptr;
  }
  void Draw(const vxchar* label, int x, int y) {
    const tagPOINT p{x, y};
    record->FillTextParam(&p, nullptr, &text, label, nullptr);
    record->DrawText(&text, label);
  }

  vxtest::SquareFontWorkSpace ws;
  vxtest::MesaStandIn window;
  std::unique_ptr<VxDevRecord> record;
  VX_TEXT_DRAW_PARAMS text;
};

TEST_F(OpenGLText, ALabelIsATextureOfItsCoverage) {
  text.align = 0;
  text.placement = -1;  // left, top as the flags say
  Draw(u"a", 20, 10);
  const VxFontTextureItem* slot = SlotOf(u"a");
  ASSERT_NE(slot, nullptr);
  EXPECT_TRUE(slot->textureName == VXString(u"FONT_TEXTURE_N0"));
  // Top alignment: the square glyph lies between 3 and 13 pixels below the
  // box's top edge and 1 + 2.4 to 1 + 11.9 pixels right of its left edge.
  record->GetOpenGL().Swap();
  for (const tagPOINT& p : {tagPOINT{20 + 7, 10 + 4}, tagPOINT{20 + 7, 10 + 11}, tagPOINT{20 + 4, 10 + 8}}) {
    const uint8_t* ink = vxtest::FramePixel(window.Window(), p.x, p.y);
    EXPECT_LT(ink[0] + ink[1] + ink[2], 60) << p.x << "," << p.y;
  }
  // Above and below the glyph (a label turned upside down would cover 7 to 17).
  for (const tagPOINT& p : {tagPOINT{20 + 7, 10 + 1}, tagPOINT{20 + 7, 10 + 15}, tagPOINT{60, 40}}) {
    const uint8_t* back = vxtest::FramePixel(window.Window(), p.x, p.y);
    EXPECT_EQ(back[2], 254) << p.x << "," << p.y;  // the background shows through
  }
}

TEST_F(OpenGLText, TheRecordsAngleTurnsTheLabel) {
  text.align = 0;
  text.angle = -90.0;  // drawn turned by +90 degrees: clockwise, running down
  // Placement 0 aligns the label's bottom on the anchor; turned clockwise,
  // its box lies right of the anchor, as the software path turns it.
  Draw(u"aaaaaa", 60, 0);
  record->GetOpenGL().Swap();
  EXPECT_TRUE(Inked(60, 10, 80, 60));
  EXPECT_FALSE(Inked(0, 0, 58, kHeight - 1));
  EXPECT_FALSE(Inked(82, 0, kWidth - 1, kHeight - 1));
}

TEST_F(OpenGLText, ALabelDrawnTwiceIsRenderedOnce) {
  Draw(u"aa", 10, 40);
  VIEWPORT* vp = record->GetViewport();
  FillViewport(vp, 0x00123456);  // the label is not rendered into the viewport again
  Draw(u"aa", 50, 40);
  EXPECT_EQ(GetViewportLine(vp, 5)[5], VxColorToDevice(0x00123456));
  EXPECT_EQ(SlotOf(u"aa")->hits, 2);
  int cached = 0;
  for (int k = 0; k < VxDevRecord::kFontTextureSlots; ++k) cached += record->GetFontTextureSlots()[k].inUse;
  EXPECT_EQ(cached, 1);
  // Another colour is another texture.
  text.textColour = 0x000000FF;
  Draw(u"aa", 50, 40);
  EXPECT_NE(GetViewportLine(vp, 5)[5], VxColorToDevice(0x00123456));
}

TEST_F(OpenGLText, TheHaloIsBrightened) {
  const struct {
    uint32_t halo, stored;
  } cases[] = {{0x00E0E0E0, 0x00F5F5F5}, {0x00FFFFFF, 0x00FFFFFF}, {0x00102030, 0x00112334}};
  for (const auto& c : cases) {
    text.haloColour = c.halo;
    Draw(u"a", 10, 40);
    const VxFontTextureItem* slot = nullptr;
    for (int k = 0; k < VxDevRecord::kFontTextureSlots; ++k)
      if (record->GetFontTextureSlots()[k].inUse && record->GetFontTextureSlots()[k].haloColour == c.stored)
        slot = &record->GetFontTextureSlots()[k];
    EXPECT_NE(slot, nullptr) << std::hex << c.halo;
  }
  EXPECT_EQ(text.halo, 1);  // a halo colour turns the halo on
}

TEST_F(OpenGLText, TheTextureSidesArePowersOfTwo) {
  // Six squares at 20 pixels measure 88 x 20: a box of 90 x 20.
  SetFont(record->GetViewport(), u"Square", 0, 0, 0, 0, 20.0, 0.0, 0);
  tagSIZE size{}, extra{};
  AATextExtentEx(record->GetViewport(), &size, &extra, u"aaaaaa", -1);
  ASSERT_EQ(size.cx, 88);
  ASSERT_EQ(size.cy, 20);
  Draw(u"aaaaaa", 10, 40);
  const int index = record->GetOpenGL().GetTexture(SlotOf(u"aaaaaa")->textureName.c_str());
  ASSERT_NE(index, -1);
  EXPECT_EQ(record->GetOpenGL().GetTextureRecord(index).width, 128);
  EXPECT_EQ(record->GetOpenGL().GetTextureRecord(index).height, 32);
}

TEST_F(OpenGLText, ALabelLargerThanTheViewportIsRenderedWithinIt) {
  text.size = 40;  // 80 pixels high, far wider than the viewport
  Draw(u"aaaaaaaaaaaa", 0, 0);
  ASSERT_NE(SlotOf(u"aaaaaaaaaaaa"), nullptr);
  EXPECT_NE(record->GetOpenGL().GetTexture(SlotOf(u"aaaaaaaaaaaa")->textureName.c_str()), -1);
  // From an output rectangle near the bottom only its rows are used.
  record->SetOutputRect(tagRECT{0, kHeight - 3, kWidth, kHeight});
  text.size = 10;
  Draw(u"ab", 0, 0);
  EXPECT_NE(SlotOf(u"ab"), nullptr);
}

TEST_F(OpenGLText, ACachedLabelWhoseTextureWasClearedIsRenderedAgain) {
  Draw(u"a", 10, 40);
  record->GetOpenGL().ClearTextureImages(0, 1);
  Draw(u"a", 10, 40);
  EXPECT_NE(record->GetOpenGL().GetTexture(SlotOf(u"a")->textureName.c_str()), -1);
}

TEST_F(OpenGLText, AWideTextInARectangleIsWrappedIntoSlices) {
  text.align = 0;
  tagRECT rect{0, 0, 40, 60};
  record->DrawTextRectOpenGL(&text, &rect, record->GetCoeffFont(), u"aa aa aa");
  EXPECT_EQ(SlotOf(u"aa aa aa"), nullptr);
  ASSERT_NE(SlotOf(u"aa"), nullptr);
  EXPECT_EQ(SlotOf(u"aa")->hits, 3);  // three lines of the same label
  tagRECT wide{0, 0, 120, 60};
  record->DrawTextRectOpenGL(&text, &wide, record->GetCoeffFont(), u"aa aa");
  EXPECT_NE(SlotOf(u"aa aa"), nullptr);
}
}  // namespace
