// The model stream reader over streams our writer makes from descriptions,
// in both layouts: the tile grid and its directory checks, the layer and
// frame answers, objects, materials and their data blocks with the layout-1
// padding, textures by format code, object names; every truncation of a
// stream, and failing allocations while a tile loads.
#include "mapdata/models/model_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "mapdata/models/model_streams.h"
#include "support/alloc_sweep.h"

namespace {

using vxtest::MemoryModels;
using vxtest::WriteModelStream;

// A 3 x 2 grid of 1000-unit tiles, 100 model units a tile. Tile 4 (column 1,
// row 1) holds two objects; tile 2's entry names column 0; tile 5 holds
// textures of codes 1, 2 and 3.
std::string Grid(int layout) {
  // Tiles are numbered along the rows, k = column + 3 * row, so tile 4 is column 1, row 1 and tile
  // 5 is column 2, row 1. Tiles 0, 1 and 3 are left out and stay empty. The materials differ in
  // size (three vertices against one) so that padding and capacities show.
  return R"({"layout": )" + std::to_string(layout) + R"(, "frame": [1073741824, -1000, 1073744824, 1000],
  "units": [100, 50],
  "layers": [{"from": 500, "to": 20000, "frame": [-5, -7, 8, 9], "tile": [1000, 1000], "grid": [3, 2],
    "tiles": [
      {"k": 4, "values": [1, 2, 3, 4, 5, 6],
       "objects": [
         {"value": 70000, "short": 8, "name": "Tour", "box": [1, 2, 3, 40, 50, 60],
          "materials": [
            {"short": 9, "colour": [1, 2, 3, 4, 5, 6], "texture": 0, "box": [4, 5, 6, 7, 8, 9],
             "indexes": [10, 11, 12], "vertices": [[0, 0, 0], [10, 0, 0], [10, 10, 30]],
             "normals": [[1, 2, 3], [4, 5, 6], [7, 8, 9]], "texcoords": [[1, 1, 0], [2, 2, 0], [3, 3, 0]],
             "colours": [11, 22, 33]},
            {"indexes": [0], "vertices": [[5, 5, 5]], "normals": [[1, 1, 1]], "texcoords": [[0, 0, 0]],
             "colours": [44]}]},
         {"value": 2, "materials": [{"indexes": [0], "vertices": [[1, 1, 1]], "normals": [[0, 0, 1]],
                                     "texcoords": [[0, 0, 0]], "colours": [1]}]}],
       "textures": [{"w": 2, "h": 2, "code": 2, "v1": 11, "v2": 12}]},
      {"k": 2, "column": 0, "objects": [{"value": 3, "materials": [{"vertices": [[1, 1, 1]]}]}]},
      {"k": 5, "objects": [{"value": 5, "materials": [{"vertices": [[1, 1, 1]]}]}],
       "textures": [{"w": 1, "h": 1, "code": 1}, {"w": 1, "h": 1, "code": 2, "v1": 7, "v2": 8},
                    {"w": 2, "h": 1, "code": 3}]}]}]})";
}

// The parameter is the layout number. Each test runs once for layout 0 and once for layout 1, over
// the same description, so expected values that differ between the two are chosen by GetParam().
class Reader : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    models.Assign(WriteModelStream(Grid(GetParam())));
    ASSERT_EQ(reader.Open(models.Stream()), 1);
  }
  // Loads the tile and then starts its enumeration; the order matters, since the enumeration
  // answers only for the tile that is loaded. The pointer leads into the loaded tile's data, so do
  // not use it after another SetCurrTile. A failure is recorded and gives null, because a helper
  // that returns a value cannot use ASSERT.
  const uint8_t* FirstObject(unsigned ix, unsigned iy) {
    const uint8_t* first = nullptr;
    unsigned count = 0;
    EXPECT_EQ(reader.SetCurrTile(ix, iy, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(reader.StartObjectsEnumeration(ix, iy, &count, &first), 1);
    return first;
  }
  // The flags belong to the object, not to the material, yet the data block getters need them to
  // know which blocks are present. That is why they are handed out together with the first
  // material.
  const uint8_t* FirstMaterial(const uint8_t* object, unsigned short* flags) {
    const uint8_t* material = nullptr;
    EXPECT_EQ(reader.GetModelObjectInfo(object, nullptr, flags, nullptr, nullptr, nullptr, &material), 1);
    return material;
  }
  // Holds the bytes the reader's stream runs over. It is declared first so that the reader is
  // destroyed before it, and stays empty until SetUp assigns the stream.
  MemoryModels models{{}};
  cDC3FileDataAccess reader;
};

TEST_P(Reader, TheGridPlacesTileFourAtColumnOneRowOne) {
  int t[6] = {};
  ASSERT_EQ(reader.SetCurrTile(1, 1, &t[0], &t[1], &t[2], &t[3], &t[4], &t[5]), 1);
  // The tile lies one column and one row from the origin, with 100 units across and 50 down: 4 + 1
  // * 100 = 104 and 5 + 1 * 50 = 55. The other four values pass through unchanged.
  EXPECT_EQ(std::vector<int>(t, t + 6), (std::vector<int>{1, 2, 3, 4 + 100, 5 + 50, 6}))
      << "t4 and t5 grow by the units across and down";
  unsigned count = 0;
  const uint8_t* first = nullptr;
  ASSERT_EQ(reader.StartObjectsEnumeration(1, 1, &count, &first), 1);
  EXPECT_EQ(count, 2u);
  // Loading tile (1, 1) does not open its neighbours: asking for other coordinates is refused, not
  // answered with the loaded tile's objects.
  EXPECT_EQ(reader.StartObjectsEnumeration(0, 1, &count, &first), 0) << "not the loaded tile";

  EXPECT_EQ(reader.SetCurrTile(2, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0)
      << "the entry of tile 2 names column 0";
  EXPECT_EQ(reader.SetCurrTile(0, 1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0) << "an empty tile";
  EXPECT_EQ(reader.SetCurrTile(3, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0) << "past nx";
  EXPECT_EQ(reader.SetCurrTile(0, 2, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0) << "past ny";
  // Tile (1, 1) was loaded at the start of the test and enumerated well then. The failed calls
  // since have dropped it, so a caller must load a tile again after any refusal.
  EXPECT_EQ(reader.StartObjectsEnumeration(1, 1, &count, &first), 0) << "a failed load leaves no tile loaded";
}

TEST_P(Reader, LayerAndFrameAnswers) {
  VX3D_SCALE_LAYER_INFO info;
  ASSERT_EQ(reader.GetScaleLayerInfo(0, &info), 1);
  EXPECT_EQ(info.scaleFrom, 500u);
  EXPECT_EQ(info.scaleTo, 20000u);
  // Halving first gives -5 / 2 = -2 and 8 / 2 = 4, so 2; halving the sum would give 3 / 2 = 1.
  // Only the x edges tell the two ways apart, as the y edges give 1 either way.
  EXPECT_EQ(info.centerX, -2 + 4) << "each half divided on its own, toward zero";
  EXPECT_EQ(info.centerY, -3 + 4);
  EXPECT_EQ(info.tilesAcross, 3u);
  EXPECT_EQ(info.tilesDown, 2u);
  EXPECT_EQ(info.unitsAcross, 100u);
  EXPECT_EQ(info.unitsDown, 50u);
  EXPECT_EQ(info.tileWidth, 1000u);
  EXPECT_EQ(reader.GetScaleLayerInfo(1, &info), 0);
  double x1, y1, x2, y2;
  ASSERT_EQ(reader.GetMapInfo(&x1, &y1, &x2, &y2), 1);
  // 2^31 units are 180 degrees, so the frame's left edge of 1073741824 is 90 degrees.
  EXPECT_DOUBLE_EQ(x1, 90.0);
  EXPECT_DOUBLE_EQ(y1, -1000 * 180.0 / 2147483648.0);
  // The description gives no id, so 77 is not a value to look for in Grid.
  EXPECT_EQ(reader.GetLinkedMapUniqueID(), 77);
}

TEST_P(Reader, ObjectsAndMaterialsOfATile) {
  const uint8_t* object = FirstObject(1, 1);
  short b[6];
  ASSERT_EQ(reader.GetObjectBox(object, &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]), 1);
  // Stored x min, height min, y min, x max, height max, y max; handed out
  // as x min, y min, height min, x max, y max, height max.
  EXPECT_EQ(std::vector<short>(b, b + 6), (std::vector<short>{1, 3, 2, 40, 60, 50}));
  unsigned value = 0, vcap = 0, icap = 0;
  unsigned short flags = 0, shortValue = 0;
  const uint8_t* material = nullptr;
  ASSERT_EQ(reader.GetModelObjectInfo(object, &value, &flags, &vcap, &icap, &shortValue, &material), 1);
  EXPECT_EQ(value, 70000u);
  EXPECT_EQ(flags, VX3D_INDEXED | VX3D_NORMALS | VX3D_COLOURS | VX3D_TEXCOORDS);
  // The capacities are those of the largest material, 3 and 1 giving 3 and not 4, so one buffer of
  // this size serves the object's materials in turn.
  EXPECT_EQ(vcap, 3u);
  EXPECT_EQ(icap, 3u);
  EXPECT_EQ(shortValue, 8);
  // The object's head takes 37 bytes; layout 1 rounds that up to the next multiple of four, 40.
  EXPECT_EQ(material - object, GetParam() == 0 ? 37 : 40);

  unsigned short n = 0, m = 0, matShort = 0;
  unsigned ref = 99;
  VX3D_COLOR colour;
  ASSERT_EQ(reader.GetMaterialInfo(material, &n, &colour, &m, &ref, &matShort), 1);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(m, 3);
  // A texture reference is a byte offset into the tile's texture block, so 0 is the first texture
  // and does not mean "none".
  EXPECT_EQ(ref, 0u);
  EXPECT_EQ(matShort, 9);
  EXPECT_EQ(std::vector<uint8_t>(colour.bytes, colour.bytes + 6), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6}));
  ASSERT_EQ(reader.GetMaterialBox(material, &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]), 1);
  EXPECT_EQ(std::vector<short>(b, b + 6), (std::vector<short>{4, 6, 5, 7, 9, 8}));

  const uint8_t* second = nullptr;
  ASSERT_EQ(reader.GetNextMaterial(material, &second), 1);
  // The same variable is passed as input and output. The input goes by value, so the call still
  // sees the old pointer.
  EXPECT_EQ(reader.GetNextMaterial(second, &second), 0) << "the object's last material";
  const uint8_t* next = nullptr;
  ASSERT_EQ(reader.GetNextObject(object, &next), 1);
  EXPECT_EQ(reader.GetNextObject(next, &next), 0) << "the tile's last object";
}

// Data blocks by their distances: layout 0 packs them; layout 1 pads the
// index, vertex and normal blocks to 4 bytes, not the texture coordinates.
TEST_P(Reader, DataBlocksFollowTheLayoutsPadding) {
  unsigned short flags = 0;
  const uint8_t* object = FirstObject(1, 1);
  const uint8_t* three = FirstMaterial(object, &flags);
  const uint8_t* one = nullptr;
  ASSERT_EQ(reader.GetNextMaterial(three, &one), 1);
  // For the three-vertex material layout 1 turns 6 index bytes into 8, 18 vertex bytes into 20 and
  // 9 normal bytes into 12. For the single vertex 2, 6 and 3 become 4, 8 and 4. Each size needs
  // padding, so a block left unpadded shows up in the distances.
  const bool padded = GetParam() == 1;
  const struct {
    const uint8_t* material;
    int n, m;
  } cases[] = {{three, 3, 3}, {one, 1, 1}};
  for (const auto& c : cases) {
    const uint16_t* idx = nullptr;
    const int16_t* vtx = nullptr;
    const int8_t* nrm = nullptr;
    const int16_t* tex = nullptr;
    const uint32_t* col = nullptr;
    // The getters return pointers of the element type, but the checks below turn them into byte
    // pointers, since only byte distances show the padding.
    ASSERT_EQ(reader.GetMaterialIndexes(c.material, flags, &idx), 1);
    ASSERT_EQ(reader.GetMaterialVertexes(c.material, flags, &vtx), 1);
    ASSERT_EQ(reader.GetMaterialNormals(c.material, flags, &nrm), 1);
    ASSERT_EQ(reader.GetMaterialTexCoords(c.material, flags, &tex), 1);
    ASSERT_EQ(reader.GetMaterialColors(c.material, flags, &col), 1);
    auto pad = [padded](int bytes) { return padded ? (bytes + 3) / 4 * 4 : bytes; };
    const uint8_t* at = reinterpret_cast<const uint8_t*>(idx);
    // The material's head is 30 bytes, rounded up to 32 in layout 1.
    EXPECT_EQ(at - c.material, padded ? 32 : 30);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(vtx) - at, pad(2 * c.m)) << c.n;
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(nrm) - reinterpret_cast<const uint8_t*>(vtx), pad(6 * c.n)) << c.n;
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(tex) - reinterpret_cast<const uint8_t*>(nrm), pad(3 * c.n)) << c.n;
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(col) - reinterpret_cast<const uint8_t*>(tex), 6 * c.n) << c.n;
    uint32_t last = 0;
    // The colours follow texture coordinates that are not padded, so they may start off a 4-byte
    // boundary: in layout 1 the first material's begin at 32 + 8 + 20 + 12 + 18 = 90. The value is
    // copied out because reading it through the pointer could be a misaligned access.
    std::memcpy(&last, reinterpret_cast<const uint8_t*>(col) + 4 * (c.n - 1), 4);
    // The last colour is compared because it comes out right only if the start of the block and
    // the vertex count both are.
    EXPECT_EQ(last, c.n == 3 ? 33u : 44u);
  }
  const int16_t* vtx = nullptr;
  // The getter goes by the flags it is handed and not by the data, which does hold colours here.
  // Passing flags from another object would therefore give wrong answers.
  EXPECT_EQ(reader.GetMaterialColors(three, flags & ~VX3D_COLOURS, nullptr), 0) << "absent by the flags";
  EXPECT_EQ(reader.GetMaterialVertexes(three, 0, &vtx), 1) << "vertices are always there";
}

TEST_P(Reader, TexturesByFormatCode) {
  // Called only to load tile 5, because textures are looked up in the current tile; the returned
  // object is not needed.
  FirstObject(2, 1);
  const unsigned head = GetParam() == 0 ? 13 : 16;
  // The writer gives code 2 four bytes a pixel, any other code two.
  const unsigned refs[3] = {0, head + 2, 2 * head + 6};
  // The flag starts at 9, which no texture here yields, so both the 1 and the 0 expected below
  // must have been written by the calls.
  unsigned flag = 9, w = 0, h = 0, v1 = 0, v2 = 0;
  const void* pixels = nullptr;
  EXPECT_EQ(reader.GetTexture(refs[0], &flag, &w, &h, &v1, &v2, &pixels), 0) << "code 1 is refused";
  ASSERT_EQ(reader.GetTexture(refs[1], &flag, &w, &h, &v1, &v2, &pixels), 1);
  EXPECT_EQ(flag, 1u) << "code 2 gives flag 1";
  EXPECT_EQ(v1, 7u);
  EXPECT_EQ(v2, 8u);
  ASSERT_EQ(reader.GetTexture(refs[2], &flag, &w, &h, &v1, &v2, &pixels), 1);
  EXPECT_EQ(flag, 0u) << "code 3 gives flag 0";
  EXPECT_EQ(w, 2u);
  EXPECT_EQ(reader.GetTexture(refs[2] + 1, &flag, &w, &h, &v1, &v2, &pixels), 0) << "runs past the block";
  EXPECT_EQ(reader.GetTexture(100000, &flag, &w, &h, &v1, &v2, &pixels), 0) << "beyond the block";
}

TEST_P(Reader, ObjectNamesOnlyInLayoutOne) {
  const uint8_t* object = FirstObject(1, 1);
  const vxchar* name = nullptr;
  // Layout 0 refuses the name although the description gives one, so callers must be ready for
  // objects without a name.
  if (GetParam() == 0) {
    EXPECT_EQ(reader.GetObjectName(object, &name), 0);
    return;
  }
  ASSERT_EQ(reader.GetObjectName(object, &name), 1);
  EXPECT_EQ(std::u16string(name), u"Tour");
}

TEST_P(Reader, ClosedOrUnknownLayoutAnswersNothing) {
  reader.Close();
  VX3D_SCALE_LAYER_INFO info;
  EXPECT_EQ(reader.GetScaleLayerInfo(0, &info), 0);
  EXPECT_EQ(reader.SetCurrTile(1, 1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(reader.GetLinkedMapUniqueID(), -1);
  std::vector<uint8_t> bytes = WriteModelStream(Grid(GetParam()));
  // Byte 4 of the stream holds the layout number, and 2 is neither of the known ones. Open still
  // succeeds, so its result alone does not show that a stream can be used; the refusal comes with
  // the first question about its contents.
  bytes[4] = 2;
  MemoryModels other(bytes);
  ASSERT_EQ(reader.Open(other.Stream()), 1);
  EXPECT_EQ(reader.GetScaleLayerInfo(0, &info), 0);
  EXPECT_EQ(reader.SetCurrTile(1, 1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
}

// Every cut of the stream: opening, loading each tile and walking all it
// holds either fails or hands out only what lies inside the loaded blocks
// (ASan checks every byte read).
TEST_P(Reader, EveryTruncationFailsCleanly) {
  const std::vector<uint8_t> whole = WriteModelStream(Grid(GetParam()));
  // The cuts run from an empty stream to one that lacks only its last byte. The whole stream is
  // left out, as the other tests cover it.
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    MemoryModels part(std::vector<uint8_t>(whole.begin(), whole.begin() + cut));
    cDC3FileDataAccess r;
    // A refused open is a valid outcome for a cut stream, and so is a refused tile below. The test
    // fails through a bad read or an endless walk, not through a 0.
    if (!r.Open(part.Stream())) continue;
    for (unsigned k = 0; k < 6; ++k) {
      const uint8_t* object = nullptr;
      // k is turned back into column and row, so all six places of the grid are tried, including
      // the empty ones and the one whose entry does not match.
      if (!r.SetCurrTile(k % 3, k / 3, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) ||
          !r.StartObjectsEnumeration(k % 3, k / 3, nullptr, &object))
        continue;
      int objects = 0;
      do {
        unsigned short flags = 0;
        const uint8_t* material = nullptr;
        if (!r.GetModelObjectInfo(object, nullptr, &flags, nullptr, nullptr, nullptr, &material)) break;
        do {
          unsigned short n = 0, m = 0;
          unsigned ref = 0;
          if (!r.GetMaterialInfo(material, &n, nullptr, &m, &ref, nullptr)) break;
          const uint32_t* col = nullptr;
          if (r.GetMaterialColors(material, flags, &col)) {
            uint32_t c;
            // Reads the last colour of the material. The colours lie behind the other blocks, so a
            // material that reaches beyond the loaded data is caught here. Materials without
            // colours are skipped by the getter's 0.
            std::memcpy(&c, reinterpret_cast<const uint8_t*>(col) + 4 * (n - 1), 4);
          }
          // All outputs are null, which leaves just the reader's own checks of the offset and the
          // size to run on the cut data.
          r.GetTexture(ref, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
        } while (r.GetNextMaterial(material, &material));
        // No tile in the grid holds more than two objects, so reaching ten means that the walk
        // goes round in circles. The assertion turns that into a failure in place of a hang.
        ASSERT_LT(++objects, 10) << "the walk ends";
      } while (r.GetNextObject(object, &object));
    }
  }
}

TEST_P(Reader, FailedAllocationsWhileATileLoads) {
  const std::vector<uint8_t> bytes = WriteModelStream(Grid(GetParam()));
  MemoryModels source(bytes);
  // The reader is made inside the measured step, so each run starts afresh and needs no
  // preparation. Which step fails is left open; the check is only that no exception gets out.
  vxtest::AllocSweep(
      [] {},
      [&] {
        cDC3FileDataAccess r;
        if (!r.Open(source.Stream())) return;
        r.SetCurrTile(1, 1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
      },
      [&](const vxtest::SweepRun& run) { EXPECT_FALSE(run.threw_bad_alloc) << run.n; });
  cDC3FileDataAccess r;
  // A fresh reader over the same source must still load the tile, which shows that the failed runs
  // left the shared stream usable.
  ASSERT_EQ(r.Open(source.Stream()), 1);
  EXPECT_EQ(r.SetCurrTile(1, 1, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
}

// The generator names the runs layout0 and layout1, so a failure or a test filter shows the layout
// directly.
INSTANTIATE_TEST_SUITE_P(Layouts, Reader, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int>& i) { return "layout" + std::to_string(i.param); });

}  // namespace
