// Monaco's street names and place shields through the texts drawer on real
// Mesa (llvmpipe, surfaceless) with the device's viewport linked to OpenGL,
// flat and tilted, by day and night, turned along their streets and level:
// the software and the OpenGL device place the same boxes, and the frame
// read back from the window (and the software frame) shows every shield in
// its "~r" colour over its plate, ink of the attribute colour in every text
// box, and nothing outside the placed boxes or where the mask holds nothing.
// By night both colours are the day ones turned by the layer's night
// triples (the text's by the text triple, the shield's by the text
// background triple), worked out here by the colour rules. The frames are
// left as PNG for review (Data (c) OpenStreetMap contributors, ODbL 1.0).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../hls_reference.h"
#include "device/record/dev_record.h"
#include "foundation/geometry/coord_codec.h"
#include "foundation/geometry/mask_map.h"
#include "graphics/viewport/pixel_format.h"
#include "graphics/viewport/viewport.h"
#include "mapview/layers/base_map/draw_map.h"
#include "mapview/layers/base_map/map_texts.h"
#include "mapview/layers/base_map/monaco_names.h"
#include "projection/map_projection.h"
#include "resources/object_attribute.h"
#include "support/mesa_stand_in.h"
#include "support/png_file.h"

namespace {

constexpr int kW = 640, kH = 480;
constexpr const char* kOdbl = "Data (c) OpenStreetMap contributors, ODbL 1.0";
// Colours as the graphics library writes them (0x00BBGGRR) and as the
// window shows them (0x00RRGGBB).
constexpr uint32_t kPaper = 0x00E8F0F0, kNightPaper = 0x00302020, kInk = 0x00A01818;
// The shields' "~r" colour D02020 (RRGGBB), red in the low byte.
constexpr uint32_t kShield = 0x002020D0;
const std::u16string kShieldPrefix = u"~rD02020~";

uint32_t Rgb(uint32_t bgr) { return (bgr & 0xFF) << 16 | (bgr & 0xFF00) | (bgr >> 16 & 0xFF); }

// One frame of the table: flat or tilted, day or night palette, names
// turned along their streets or level (the horizontal-texts setting).
struct Case {
  bool tilted, night, level;
  const char* name;
};
const Case kCases[] = {
    {false, false, false, "flat"},         {true, false, false, "tilted"},
    {false, true, false, "flat_night"},    {true, true, false, "tilted_night"},
    {false, false, true, "flat_level"},    {true, false, true, "tilted_level"},
    {false, true, true, "flat_night_level"}, {true, true, true, "tilted_night_level"},
};

// What a case's frame shows, as the graphics library takes colours: the
// paper the test lays, the text's ink and the shields' plates. By night the
// ink is turned by the text triple and the plates by the text background
// triple, each at the layer's default without a catalog (hue 0, lightness
// +0.5 and -0.5, saturation 0.5).
struct Colours {
  uint32_t paper, ink, shield;
};
Colours CaseColours(const Case& c) {
  if (!c.night) return {kPaper, kInk, kShield};
  return {kNightPaper, vxtest::ReferenceNightColour(kInk, 0, 0.5, 0.5),
          vxtest::ReferenceNightColour(kShield, 0, -0.5, 0.5)};
}

int Channel(uint32_t rgb, int shift) { return int(rgb >> shift & 0xFF); }

int Distance(uint32_t a, uint32_t b) {
  int d = 0;
  for (int shift : {0, 8, 16}) d += std::abs(Channel(a, shift) - Channel(b, shift));
  return d;
}

// Every channel within tolerance of the other colour's.
bool Near(uint32_t a, uint32_t b, int tolerance) {
  for (int shift : {0, 8, 16})
    if (std::abs(Channel(a, shift) - Channel(b, shift)) > tolerance) return false;
  return true;
}

// Where a placed text must stand, worked out in the test from what was
// offered, by the placing rules over the device's own measure: its anchor,
// its box (left- and bottom-aligned, standing on its anchor), the direction
// and point a street name turns by and about, and a shield's plate.
struct Expected {
  tagPOINT anchor{0, 0};
  tagRECT box{};
  bool line = false;    // a street name, turned about its pivot
  bool turned = false;  // along its street, not level
  cDirectTool dir;
  tagPOINT pivot{0, 0};
  bool shield = false;
  tagRECT plate{};  // on the screen
};

// Monaco's names offered to one device: street names along their streets,
// the other names as shields; what the drawer kept, and where each must be.
struct Placement {
  std::vector<VX_MAP_TEXT_RECORD> records;
  std::vector<std::u16string> texts;
  std::vector<Expected> expected;
};

bool SameRect(const tagRECT& a, const tagRECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class MonacoTexts {
 public:
  explicit MonacoTexts(const Case& c) : projection(false), name(c.name) {
    vxtest::MonacoTextView(kW, kH, 4000, &projection, &settings);
    settings.horizontalTexts = c.level;
    settings.paletteType = c.night ? VX_PALETTE_NIGHT : VX_PALETTE_DAY;
    if (c.tilted) {
      double pitch = 50;
      projection.SetProjCamera(nullptr, nullptr, nullptr, &pitch);
      settings.textHorizon.farHorizonY = int(projection.GetLean()->GetScreenHorizont()) + 40;
    }
    settings.textBackgroundColour = 0xFFFFFFFFu;  // no halo: the ink alone
    settings.drawnMapFrame = cFrame(-2147483647, -2147483647, 2147483647, 2147483647);
    static const std::vector<vxtest::MapName> names = vxtest::MapNames(VX_MONACO_MAP);
    for (const vxtest::NameOnScreen& on : vxtest::NamesOnScreen(names, projection, {kW / 2, kH / 2}, 30, kW, kH))
      offered.push_back({on.line ? names[on.name].name : kShieldPrefix + names[on.name].name, on.pts, on.line});
  }

  struct Offer {
    std::u16string text;
    std::vector<tagPOINT> pts;
    bool line;
  };

  Placement Place(VxDevRecord* device, VxTextsDraw* texts) {
    device->SetCoeffFont(0.45);  // 9 points: about 12 pixels
    cFrame screen(0, 0, kW, kH);
    mask.setMapFrame(&screen);
    set = {device, &settings, &projection, nullptr, &mask};
    texts->Reset();
    texts->Start(set);
    for (size_t i = 0; i < offered.size(); ++i) {
      const Offer& o = offered[i];
      VX_ATTRIBUTE attrs[3] = {};
      attrs[0].code = VX_TEXT_ATTR_TEXT, attrs[0].value.type = VX_ATTR_TEXT, attrs[0].value.v.s = o.text.c_str();
      attrs[1].code = VX_TEXT_ATTR_SIZE, attrs[1].value.type = VX_ATTR_INT, attrs[1].value.v.l = 9;
      attrs[2].code = VX_TEXT_ATTR_COLOUR, attrs[2].value.type = VX_ATTR_INT, attrs[2].value.v.l = vxlong(kInk);
      tagPOINT at = o.pts[0];
      if (o.line)
        texts->PlaceLineText(set, o.pts.data(), unsigned(o.pts.size()), attrs, 3, i);
      else
        texts->PlaceText(set, &at, nullptr, 0, attrs, 3, i);
    }
    Placement p;
    for (const VX_MAP_TEXT_RECORD& r : texts->Records()) {
      p.records.push_back(r);
      p.texts.push_back(texts->Text(r));
      p.expected.push_back(Expect(device, offered[r.key]));
      const Expected& e = p.expected.back();
      SCOPED_TRACE(std::string(p.texts.back().begin(), p.texts.back().end()));
      EXPECT_EQ(std::u16string(p.texts.back()), e.shield ? offered[r.key].text.substr(kShieldPrefix.size())
                                                          : offered[r.key].text);
      EXPECT_TRUE(r.params.x == e.anchor.x && r.params.y == e.anchor.y);
      EXPECT_TRUE(SameRect(r.params.bounds, e.box));
      EXPECT_EQ(r.params.angle, e.turned ? e.dir.angle : 0.0);
      if (e.line) {
        EXPECT_TRUE(TurnPoint(r.params).x == e.pivot.x && TurnPoint(r.params).y == e.pivot.y);
      }
      EXPECT_EQ(r.shapes[0].kind, e.shield ? 7 : 0);
      if (e.shield) {
        const VX_RECTANGLE_DRAW_PARAMS& s = r.shapes[0];
        EXPECT_TRUE(SameRect({s.x + s.rect.left, s.y + s.rect.top, s.x + s.rect.right, s.y + s.rect.bottom}, e.plate));
      }
    }
    return p;
  }

  Expected Expect(VxDevRecord* device, const Offer& o) const {
    Expected e;
    VX_TEXT_DRAW_PARAMS t;
    t.size = 9;
    t.margin = int32_t(settings.textMargin);
    t.align = 8;
    e.anchor = o.pts[0];
    std::u16string label = o.text;
    tagSIZE offset{0, 0};
    if (o.line) {
      unsigned seg = 0, total = 0;
      const unsigned at = cCoordTool::getCenterPoint(unsigned(o.pts.size()), o.pts.data(), &e.anchor, &seg, &total);
      int dx = o.pts[at + 1].x - o.pts[at].x, dy = o.pts[at + 1].y - o.pts[at].y;
      if (dx <= 0) dx = -dx, dy = -dy;
      if (settings.horizontalTexts) {
        e.dir.setDir(0, int(std::sqrt(double(dx) * dx + double(dy) * dy)));
      } else {
        if (dx == 0 && dy == 0) dy = 1;  // a segment of no length: level
        e.dir.setDir(-dy, dx);
        e.turned = true;
      }
      e.line = true;
      // Off the line by half the text's height and four pixels.
      const tagPOINT off{0, vx_trunc_int32(device->MMetersToScreenPics(9 * -0.5) - 4)};
      tagPOINT shift{0, 0};
      e.dir.rotateBack(&off, &shift);
      offset = {shift.x, shift.y};
    } else {
      label = o.text.substr(kShieldPrefix.size());
      e.shield = true;
    }
    device->FillTextParam(&e.anchor, o.line ? &offset : nullptr, &t, label.c_str(), nullptr);
    const vxlong m = t.margin, w = t.bounds.right - t.bounds.left - 2 * m, h = t.bounds.bottom - t.bounds.top - 2 * m;
    e.box = {t.bounds.left, t.bounds.top - h, t.bounds.right, t.bounds.bottom - h};
    e.pivot = {t.x + t.anchorX, t.y + t.anchorY};
    // A left-aligned shield's plate: from its anchor, its label's width and
    // height wide, and its height tall, above the anchor.
    e.plate = {e.anchor.x, e.anchor.y - h, e.anchor.x + w + 2 * (h / 2), e.anchor.y};
    return e;
  }

  VxProjection projection;
  std::string name;
  VX_VIEW_SETTINGS settings;
  cMaskMap mask{3};
  VX_VIEW_OBJ_SET set;
  std::vector<Offer> offered;
};

// 0x00RRGGBB pixels of the window's last presented frame, top row first.
std::vector<uint32_t> Presented(OpenGLES& gl, ANativeWindow* window) {
  gl.ForceDraw(1);
  gl.Swap();
  std::vector<uint32_t> out;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x)
      if (const uint8_t* p = vxtest::FramePixel(window, x, y)) out.push_back(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
  return out;
}

// Marks in `inside` the pixels whose centres lie in the quad.
void Cover(const vxtest::Quad& q, std::vector<bool>* inside) {
  double x1 = 1e300, y1 = 1e300, x2 = -1e300, y2 = -1e300;
  for (const DBL_POINT& p : q.p) x1 = std::min(x1, p.x), y1 = std::min(y1, p.y), x2 = std::max(x2, p.x), y2 = std::max(y2, p.y);
  for (int y = std::max(0, int(y1)); y < std::min(kH, int(y2) + 1); ++y)
    for (int x = std::max(0, int(x1)); x < std::min(kW, int(x2) + 1); ++x) {
      const double cx = x + 0.5, cy = y + 0.5;
      bool in = true;
      for (int i = 0; i < 4 && in; ++i) {
        const DBL_POINT &a = q.p[i], &b = q.p[(i + 1) % 4];
        // The corners go round clockwise on the screen (y down).
        in = (b.x - a.x) * (cy - a.y) - (b.y - a.y) * (cx - a.x) >= 0;
      }
      if (in) (*inside)[size_t(y) * kW + x] = true;
    }
}

vxtest::Quad TextQuad(const Expected& e, double grow) {
  return vxtest::TurnedQuad(e.box, e.pivot, e.line ? &e.dir : nullptr, grow);
}

class MapTextsMesa : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(fonts.library, nullptr);
    window.Open(kW, kH);
    device = std::make_unique<VxDevRecord>();
    ASSERT_EQ(device->Initialize(nullptr, kW, kH, 3.0, 1), 1);
    ASSERT_TRUE(device->GetOpenGL().IsInitialized());
  }
  void TearDown() override {
    device->ClearOpenGLData();
    device->GetOpenGL().Close();  // the context holds the window
    device.reset();
    window.Close();
  }
  // The viewport linked to OpenGL as the map layer's OpenGL frame links it.
  void Link(uint32_t paper) {
    OpenGLES& gl = device->GetOpenGL();
    gl.SetEnabled(1);
    device->GetViewport()->alphaBuf = gl.GetAlphaBuffer();
    gl.Clear(paper);
    gl.Set2DCamera();
  }

  vxtest::FontFile fonts{VX_SYSTEM_VXF};
  // The layer whose night triples turn the texts' colours.
  VxDrawMap layer{nullptr, nullptr, nullptr};
  vxtest::MesaStandIn window;
  std::unique_ptr<VxDevRecord> device;
};

TEST_F(MapTextsMesa, SoftwareAndOpenGLPlaceTheSameBoxes) {
  VxDevRecord software;
  ASSERT_EQ(software.Initialize(nullptr, kW, kH, 3.0, 0), 1);
  for (const Case& c : kCases) {
    MonacoTexts monaco(c);
    SCOPED_TRACE(monaco.name);
    VxTextsDraw soft(&layer), ogl(&layer);
    const Placement a = monaco.Place(&software, &soft);
    Link(CaseColours(c).paper);
    const Placement b = monaco.Place(device.get(), &ogl);
    ASSERT_GT(a.records.size(), 20u);
    ASSERT_EQ(a.records.size(), b.records.size());
    size_t shields = 0;
    for (size_t i = 0; i < a.records.size(); ++i) {
      EXPECT_EQ(a.records[i].key, b.records[i].key) << i;
      shields += a.expected[i].shield;
    }
    EXPECT_GT(shields, 3u);
  }
}

// How exactly a frame shows what was asked: the software frame's 5-bit
// pixels land near the colours, and its filled rectangles take their right
// and bottom edges too.
struct Exactness {
  int colour;
  int shapeEdge;
};

// The frame shows the paper outside the placed boxes and shields, ink of
// the attribute's colour in every text box and every shield in its colour.
void CheckFrame(const Placement& placed, const std::vector<uint32_t>& frame, cMaskMap* mask, const Colours& c,
                Exactness e) {
  ASSERT_EQ(frame.size(), size_t(kW) * kH);
  // The paper is what most of the frame shows.
  std::map<uint32_t, size_t> counts;
  for (uint32_t p : frame) ++counts[p];
  const uint32_t paper =
      std::max_element(counts.begin(), counts.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
  EXPECT_TRUE(Near(paper, Rgb(c.paper), e.colour + 2)) << std::hex << paper;
  const uint32_t ink = Rgb(c.ink);
  auto shield = [&](uint32_t p) { return Near(p, Rgb(c.shield), e.colour); };
  std::vector<bool> allowed(frame.size(), false), shieldArea(frame.size(), false);
  size_t lines = 0, shields = 0;
  for (size_t k = 0; k < placed.records.size(); ++k) {
    const Expected& r = placed.expected[k];
    const std::string name(placed.texts[k].begin(), placed.texts[k].end());
    Cover(TextQuad(r, 2), &allowed);
    lines += r.line;
    // Ink of the attribute's colour inside the box: pixels nearer to it
    // than to the paper (a turned label's texels are filtered, an upright
    // one's reach the frame whole, in 5-bit steps).
    std::vector<bool> box(frame.size(), false);
    Cover(TextQuad(r, 1), &box);
    size_t inked = 0, full = 0;
    for (size_t i = 0; i < frame.size(); ++i) {
      inked += box[i] && Distance(frame[i], ink) < Distance(frame[i], paper);
      full += box[i] && Near(frame[i], ink, 16);
    }
    EXPECT_GE(inked, 10u) << name;
    if (!r.turned && !r.shield) {
      EXPECT_GE(full, 1u) << name;
    }
    if (!r.shield) continue;
    ++shields;
    const tagRECT& s = r.plate;
    const double right = double(s.right + e.shapeEdge), bottom = double(s.bottom + e.shapeEdge);
    const vxtest::Quad q{{{double(s.left), double(s.top)}, {right, double(s.top)}, {right, bottom},
                          {double(s.left), bottom}}};
    Cover(q, &allowed);
    Cover(q, &shieldArea);
    // The label stands at the shape's left end; its right end, half the
    // label's height wide, stays clear: the shield's colour.
    const int y = int((s.top + s.bottom) / 2), h = int(s.bottom - s.top);
    const int x = int(s.right) - 1 - h / 4;
    if (x >= 0 && x < kW && y >= 0 && y < kH) {
      EXPECT_TRUE(shield(frame[size_t(y) * kW + x])) << name << ": " << std::hex << frame[size_t(y) * kW + x];
    }
  }
  EXPECT_GT(lines, 5u);
  EXPECT_GT(shields, 3u);
  size_t stray = 0, strayShield = 0, unmasked = 0;
  for (size_t i = 0; i < frame.size(); ++i) {
    stray += !allowed[i] && frame[i] != paper;
    strayShield += !shieldArea[i] && shield(frame[i]);
    tagPOINT at{vxlong(i % kW), vxlong(i / kW)};
    const bool edge = at.x == 0 || at.y == 0;  // the mask holds no point on its frame
    unmasked += frame[i] != paper && !edge && !mask->isMasked(&at);
  }
  EXPECT_EQ(stray, 0u) << "pixels drawn outside every placed box";
  EXPECT_EQ(unmasked, 0u) << "pixels drawn where the mask holds nothing";
  EXPECT_EQ(strayShield, 0u) << "shield colour outside the shapes";
}

TEST_F(MapTextsMesa, OnMesaTheFrameShowsShieldsAndInkInThePlacedBoxesOnly) {
  for (const Case& c : kCases) {
    MonacoTexts monaco(c);
    SCOPED_TRACE(monaco.name);
    VxTextsDraw texts(&layer);
    Link(CaseColours(c).paper);
    const Placement placed = monaco.Place(device.get(), &texts);
    texts.Draw(monaco.set);
    const std::vector<uint32_t> frame = Presented(device->GetOpenGL(), window.Window());
    EXPECT_TRUE(vxtest::WritePng(vxtest::PicturePath("map_texts_mesa_monaco_" + monaco.name), kW, kH, frame.data(),
                                 kOdbl));
    CheckFrame(placed, frame, &monaco.mask, CaseColours(c), {0, 0});
  }
}

TEST_F(MapTextsMesa, InSoftwareTheFrameShowsShieldsAndInkInThePlacedBoxesOnly) {
  for (const Case& c : kCases) {
    MonacoTexts monaco(c);
    SCOPED_TRACE(monaco.name);
    VxDevRecord software;
    ASSERT_EQ(software.Initialize(nullptr, kW, kH, 3.0, 0), 1);
    software.FillSurface(CaseColours(c).paper);
    VxTextsDraw texts(&layer);
    const Placement placed = monaco.Place(&software, &texts);
    texts.Draw(monaco.set);
    std::vector<uint32_t> frame;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) frame.push_back(VxDeviceToHost(GetViewportLine(software.GetViewport(), y)[x]));
    EXPECT_TRUE(vxtest::WritePng(vxtest::PicturePath("map_texts_software_monaco_" + monaco.name), kW, kH,
                                 frame.data(), kOdbl));
    CheckFrame(placed, frame, &monaco.mask, CaseColours(c), {8, 1});
  }
}

}  // namespace
