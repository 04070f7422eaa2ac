// The font library loader: the hand-built bytes read field by field, the
// DejaVu-built library's fonts, and every cut or corrupt file refused whole,
// also when any one of the loader's allocations fails.
#include "graphics/text/font_library.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "support/alloc_sweep.h"
#include "support/temp_dir.h"
#include "graphics/text/square_font.h"

namespace {

// Feeds the loader byte arrays and files and checks the tables it returns, or that it returns
// null. One group of tests reads fields of valid libraries: a character goes through charMap to a
// glyph number, which picks an advance and a pair of offsets bounding its outline points. The
// other group cuts the bytes, alters one of them or makes an allocation fail, and expects null
// rather than a partly filled library. A returned library belongs to the test, which ends with
// DeleteFontLibrary.
FONT_LIBRARY* Parse(const std::vector<uint8_t>& b) { return internal_parseFontLibrary(b.data(), b.size()); }

// Copies each char to one char16_t with no decoding, so it suits plain ASCII text only.
std::u16string Wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

TEST(FontLibrary, ReadsTheHandBuiltLibraryFieldByField) {
  FONT_LIBRARY* lib = Parse(vxtest::SquareLibrary({u"Square", u"Arial"}));
  ASSERT_NE(lib, nullptr);
  EXPECT_EQ(lib->sizeTag, 12u);
  ASSERT_EQ(lib->count, 2);
  // The second font is read, so the loader has to find its way past the first one's tables.
  const VX_FONT& f = lib->fonts[1];
  EXPECT_EQ(std::u16string(f.name), u"Arial");
  EXPECT_EQ(f.internalLeading, 16);
  EXPECT_EQ(f.ascent, 192);
  EXPECT_EQ(f.descent, 64);
  EXPECT_EQ(f.styleFace[5], 1);
  EXPECT_EQ(f.faceCount, 2);
  EXPECT_EQ(f.glyphsPerFace, 3);
  EXPECT_EQ(f.mapSize, 128);
  EXPECT_EQ(f.charMap['a'], 1);
  // Advances run face by face, three glyphs each: this is glyph 1 of face 1.
  EXPECT_EQ(f.advances[3 + 1], 256);
  // Two faces of three glyphs take six offsets, and a seventh closes the last one, so it is the
  // total of 20 points. The outline then holds 20 x words followed by 20 y words.
  EXPECT_EQ(f.offsets[6], 20u);
  EXPECT_EQ(f.outline[1], 160);              // x of the square's second point
  EXPECT_EQ(f.outline[20], 168 | 0x4000);    // y of its first, starting a contour
  DeleteFontLibrary(lib);
}

TEST(FontLibrary, TheWriterLaysOutTheHandBuiltBytesExactly) {
  std::ifstream in(VX_SQUARE_VXF, std::ios::binary);
  const std::vector<uint8_t> written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(written, vxtest::SquareLibrary({u"Square", u"Arial"}));
}

TEST(FontLibrary, LoadsTheDejaVuLibraryWithTheEngineFontNames) {
  FONT_LIBRARY* lib = LoadFontLibrary(VX_SYSTEM_VXF_U);
  ASSERT_NE(lib, nullptr);
  ASSERT_EQ(lib->count, 4);
  EXPECT_EQ(std::u16string(lib->fonts[0].name), u"Arial");
  EXPECT_EQ(std::u16string(lib->fonts[1].name), u"Tahoma");
  for (int i = 0; i < 2; ++i) {
    const VX_FONT& f = lib->fonts[i];
    EXPECT_EQ(f.ascent + f.descent, 256);
    EXPECT_EQ(f.faceCount, 4);
    EXPECT_NE(f.styleFace[1], f.styleFace[0]) << "bold has a face of its own";
    EXPECT_NE(f.styleFace[4], f.styleFace[0]) << "so has the halo";
    EXPECT_GT(f.charMap['A'], 0);
    // Entry 0x416 is read directly, so the map must have more than 1046 entries.
    EXPECT_GT(f.charMap[0x416], 0) << "Cyrillic Zhe";
  }
  DeleteFontLibrary(lib);
}

// The symbol font of the map layers, laid out by hand in the writer: one
// face, the arrows, the speed plate and the sign's layers, nothing else.
TEST(FontLibrary, TheSymbolFontFollowsTheTextFonts) {
  FONT_LIBRARY* lib = LoadFontLibrary(VX_SYSTEM_VXF_U);
  ASSERT_NE(lib, nullptr);
  ASSERT_EQ(lib->count, 4);
  const VX_FONT& f = lib->fonts[2];
  EXPECT_EQ(std::u16string(f.name), u"S52-C");
  // Ascent, descent, one face, the empty glyph and six symbols.
  EXPECT_EQ(std::make_tuple(int(f.ascent), int(f.descent), int(f.faceCount), int(f.glyphsPerFace)),
            std::make_tuple(192, 64, 1, 7));
  const struct {
    char16_t c;
    int glyph, advance;
  } glyphs[] = {{u't', 1, 128}, {u'a', 2, 128}, {u'w', 3, 64}, {u'A', 4, 128}, {u'B', 5, 128}, {u'C', 6, 128}};
  for (const auto& g : glyphs) {
    SCOPED_TRACE(char(g.c));
    EXPECT_EQ(f.charMap[g.c], g.glyph);
    EXPECT_EQ(f.advances[g.glyph], g.advance);
    // A glyph's points run from its own offset to the next one, so equal offsets mean an empty
    // glyph. With a single face no face base is added.
    EXPECT_GT(f.offsets[g.glyph + 1], f.offsets[g.glyph]) << "an outline";
  }
  EXPECT_EQ(f.charMap[u'b'], 0);
  EXPECT_EQ(f.charMap[u'0'], 0);
  DeleteFontLibrary(lib);
}

// The library ends with the marker font the presentation names for its
// point symbols: a glyph of its own for every marker code it uses
// (tools/resource_pack/sources/map_presentation.xml), no letter glyphs.
TEST(FontLibrary, TheLibraryEndsWithTheMarkerFontOfThePresentation) {
  FONT_LIBRARY* lib = LoadFontLibrary(VX_SYSTEM_VXF_U);
  ASSERT_NE(lib, nullptr);
  ASSERT_EQ(lib->count, 4);
  const VX_FONT& f = lib->fonts[3];
  EXPECT_EQ(std::u16string(f.name), u"VxSymbols");
  EXPECT_EQ(int(f.faceCount), 1);
  const int codes[] = {70, 72, 73, 74, 75, 76, 77, 78, 79, 80, 82, 83, 84, 85, 86, 87, 88};
  for (int code : codes) {
    SCOPED_TRACE(code);
    const int g = f.charMap[code];
    // Stops here for an unmapped code, as glyph 0 would make the next line examine the empty
    // glyph.
    ASSERT_GT(g, 0);
    EXPECT_GT(f.offsets[g + 1], f.offsets[g]) << "an outline";
  }
  EXPECT_EQ(f.charMap[u'a'], 0);
  EXPECT_EQ(f.charMap[81], 0) << "no marker uses Q";
  DeleteFontLibrary(lib);
}

TEST(FontLibrary, EveryCutOfTheFileIsRefused) {
  // Two fonts let a cut fall right after a complete first font, which must not be returned on its
  // own.
  const std::vector<uint8_t> whole = vxtest::SquareLibrary({u"One", u"Two"});
  for (size_t n = 0; n < whole.size(); ++n) {
    // The copy holds exactly n bytes, so a read past the cut leaves the buffer instead of finding
    // the old bytes.
    std::vector<uint8_t> cut(whole.begin(), whole.begin() + n);
    EXPECT_EQ(Parse(cut), nullptr) << "cut at " << n;
  }
}

// Byte offsets into the one-font square library.
constexpr size_t kRecord = 3, kMap = kRecord + 92, kAdvances = kMap + 2 * 128, kOffsets = kAdvances + 12;

TEST(FontLibrary, InconsistentTablesAreRefused) {
  struct Case {
    const char* what;
    size_t at;
    uint8_t value;
  } cases[] = {
      {"record size not 92", 0, 91},
      {"style naming a face past the count", kRecord + 70 + 3, 2},
      {"no faces", kRecord + 78, 0},
      {"no glyphs", kRecord + 80, 0},
      {"no character map", kRecord + 88, 0},
      {"character map past the glyphs", kMap + 2 * 'a', 3},
      {"offsets falling", kOffsets + 4 * 2, 11},
      {"total points past the outline data", kOffsets + 4 * 6, 21},
      {"outline word count short of the points", kRecord + 84, 39},
  };
  for (const Case& c : cases) {
    // Starts from valid bytes each time, so the cases do not add up. A total of 21 points, for
    // example, asks for 42 outline words where 40 are present.
    std::vector<uint8_t> bytes = vxtest::SquareLibrary();
    bytes[c.at] = c.value;
    if (c.at == kRecord + 84) bytes.resize(bytes.size() - 2);  // the file matches its stated count
    EXPECT_EQ(Parse(bytes), nullptr) << c.what;
  }
}

TEST(FontLibrary, MissingEmptyAndNullPathsFail) {
  vxtest::TempDir dir;
  EXPECT_EQ(LoadFontLibrary(nullptr), nullptr);
  EXPECT_EQ(LoadFontLibrary(u""), nullptr);
  EXPECT_EQ(LoadFontLibrary(Wide(dir.str() + "/none.vxf").c_str()), nullptr);
  DeleteFontLibrary(nullptr);
}

TEST(FontLibrary, ReadsFromAFileAndIgnoresTrailingBytes) {
  vxtest::TempDir dir;
  std::vector<uint8_t> bytes = vxtest::SquareLibrary();
  bytes.push_back(0xEE);
  const std::string path = dir.str() + "/system.vxf";
  // The stream is a temporary, destroyed at the end of this statement, which flushes and closes
  // the file before the loader opens it.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  FONT_LIBRARY* lib = LoadFontLibrary(Wide(path).c_str());
  ASSERT_NE(lib, nullptr);
  EXPECT_EQ(lib->count, 1);
  DeleteFontLibrary(lib);
}

TEST(FontLibrary, EveryAllocationFailureGivesNullAndLeaksNothing) {
  FONT_LIBRARY* lib = nullptr;
  auto result = vxtest::AllocSweep([] {}, [&] { lib = LoadFontLibrary(VX_SYSTEM_VXF_U); },
                                   [&](const vxtest::SweepRun& run) {
                                     EXPECT_FALSE(run.threw_bad_alloc);
                                     if (run.injected) {
                                       EXPECT_EQ(lib, nullptr) << "at n=" << run.n;
                                     }
                                     if (!run.injected) {
                                       EXPECT_NE(lib, nullptr);
                                     }
                                     DeleteFontLibrary(lib);
                                     // Cleared so that the next run cannot be judged by this run's
                                     // pointer.
                                     lib = nullptr;
                                   });
  // Guards against a sweep that injected nothing and so proved nothing.
  EXPECT_GE(result.failing_runs, 3u);
}

}  // namespace
