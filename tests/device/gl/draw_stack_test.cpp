// The draw stack's batching, bucket choice, sorting and replay, as the
// library sees them through a recording table.
#include <gtest/gtest.h>

#include "device/gl/fake_gl.h"
#include "device/gl/opengl_draw_stack.h"

namespace {
using vxtest::Gl;

// Feeds vertices to OpenGLDrawStack and checks the OpenGL calls that come out, using a table that
// records each draw with its state instead of drawing. The 2D path collects one batch that is
// drawn when it fills, when the texture changes or on request; the 3D path sorts vertices into
// buckets that are drawn together. Transparent 2D vertices go through a buffer that is replayed
// into the 2D batch from a given position. Since recordings and stack contents persist, tests with
// several cases start a new recording for each.
constexpr uint32_t kOpaqueRed = 0xFF0000FF;  // bytes R, G, B, A
constexpr uint32_t kWhite = 0xFFFFFFFF;

// Installs the recording table before each test and puts the system's functions back afterwards,
// because the table is shared by all users of OpenGL in the process. Each test has a stack of its
// own.
class DrawStack : public ::testing::Test {
 protected:
  void SetUp() override { vxtest::RecordGl(); }
  void TearDown() override { VxSetGlFunctions(VxSystemGlFunctions()); }

  void Triangle2D(float y, int texture, uint32_t colour) {
    // The three points lie on one line, which is enough here: the tests look at counts, colours
    // and state, not at covered pixels.
    for (int i = 0; i < 3; ++i) stack.Add2DVertex(float(i), y, texture, nullptr, colour);
  }
  void Triangle3D(float y, int key, int texture, uint32_t colour, const char* normal = nullptr) {
    // All three vertices share y, so the triangle's height is simply y; the sorting tests depend
    // on that.
    for (int i = 0; i < 3; ++i) stack.Add3DVertex(float(i), y, 0.0f, normal, key, texture, 0, 0, colour);
  }
  std::vector<GLsizei> Counts() const {
    std::vector<GLsizei> counts;
    for (const vxtest::GlDraw& d : Gl().draws) counts.push_back(d.count);
    return counts;
  }

  OpenGLDrawStack stack;
};

TEST_F(DrawStack, A2DBatchOf771VerticesDrawsAs768Then3) {
  // 256 triangles are 768 vertices, and the batch is drawn without any request. The 257th triangle
  // starts a new batch, whose 3 vertices wait for Draw2DVertexes.
  for (int t = 0; t < 256; ++t) Triangle2D(1.0f, -1, kOpaqueRed);
  EXPECT_EQ(Counts(), (std::vector<GLsizei>{768})) << "drawn at the 768th vertex";
  Triangle2D(1.0f, -1, kOpaqueRed);
  stack.Draw2DVertexes();
  ASSERT_EQ(Counts(), (std::vector<GLsizei>{768, 3}));
  for (const vxtest::GlDraw& d : Gl().draws) {
    EXPECT_TRUE(d.colourArray);
    EXPECT_FALSE(d.textureArray || d.blend || d.depthTest);
  }
  EXPECT_EQ(Gl().draws[1].colours, (std::vector<uint32_t>(3, kOpaqueRed)));
  stack.Draw2DVertexes();
  EXPECT_EQ(Gl().draws.size(), 2u) << "an empty batch draws nothing";
}

TEST_F(DrawStack, ATextureChangeFlushesThe2DBatch) {
  // Alternating textures show that a batch isn't joined with an earlier one of the same texture:
  // the order of drawing is kept at the price of four draws.
  const int textures[] = {5, 6, 5, 6};
  for (int texture : textures) Triangle2D(1.0f, texture, kOpaqueRed);
  stack.Draw2DVertexes();
  ASSERT_EQ(Counts(), (std::vector<GLsizei>{3, 3, 3, 3}));
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Gl().draws[i].texture, GLuint(textures[i]));
    EXPECT_TRUE(Gl().draws[i].textureArray && Gl().draws[i].texture2D);
  }
  EXPECT_FALSE(Gl().state.texture2D || Gl().state.textureArray) << "left off after each draw";
}

TEST_F(DrawStack, A2DBatchIsBlendedByAnyTranslucentVertexOrABlendRequest) {
  struct Case {
    bool request;
    uint32_t secondColour;
    bool blended;
  };
  // The alpha is the top byte: 0xFF0000FF is opaque, 0x800000FF about half transparent. One such
  // vertex among three blends the whole batch.
  const Case cases[] = {{false, kOpaqueRed, false}, {false, 0x800000FF, true}, {true, kOpaqueRed, true}};
  for (const Case& c : cases) {
    vxtest::RecordGl();
    if (c.request) stack.SetBlending();
    stack.Add2DVertex(0, 0, -1, nullptr, kOpaqueRed);
    stack.Add2DVertex(1, 0, -1, nullptr, c.secondColour);
    stack.Add2DVertex(0, 1, -1, nullptr, kOpaqueRed);
    stack.Draw2DVertexes();
    Triangle2D(0, -1, kOpaqueRed);  // the request was used up by the first batch
    stack.Draw2DVertexes();
    ASSERT_EQ(Gl().draws.size(), 2u);
    EXPECT_EQ(Gl().draws[0].blend, c.blended);
    EXPECT_FALSE(Gl().draws[1].blend);
    EXPECT_FALSE(Gl().state.blend);
  }
}

TEST_F(DrawStack, TheNoLightingFlagMakesABucketOfItsOwnDrawnFirstWithLightingOff) {
  // Same texture and order key as the next triangle, so the flag alone separates the two buckets.
  Triangle3D(1.0f, 0, 4, kOpaqueRed);
  Triangle3D(1.0f, 0x20000, 4, kOpaqueRed);
  EXPECT_EQ(stack.GetObject(0).flags, 0);
  EXPECT_EQ(stack.GetObject(1).flags, 0x20000);
  stack.Draw3DVertexes();
  ASSERT_EQ(Counts(), (std::vector<GLsizei>{3, 3}));
  EXPECT_FALSE(Gl().draws[0].lighting) << "flags sort descending";
  EXPECT_TRUE(Gl().draws[1].lighting);
  EXPECT_TRUE(Gl().draws[0].depthTest && Gl().draws[1].depthTest);
  // No normal was passed, so each of the three vertices carries the default one.
  EXPECT_EQ(Gl().draws[0].normals, (std::vector<int>{100, -81, 0, 100, -81, 0, 100, -81, 0}));
  EXPECT_EQ(stack.GetObject(0).count, 0) << "drawn buckets are cleared";
}

TEST_F(DrawStack, ABucketKeyParts) {
  // The key is split: 0x10005 gives order key 5 and flag 0x10000. This flag turns the depth test
  // off and leaves lighting on.
  Triangle3D(1.0f, 0x10005, 7, kOpaqueRed);
  const Stack3DObject& bucket = stack.GetObject(0);
  EXPECT_EQ(bucket.orderKey, 5);
  EXPECT_EQ(bucket.flags, 0x10000);
  EXPECT_EQ(bucket.texture, 7);
  stack.Draw3DVertexes();
  ASSERT_EQ(Gl().draws.size(), 1u);
  EXPECT_FALSE(Gl().draws[0].depthTest);
  EXPECT_TRUE(Gl().draws[0].lighting);
}

TEST_F(DrawStack, AVertexFindingNoBucketIsDroppedUnlessTheOverflowStopIsCleared) {
  for (int stop : {1, 0}) {
    vxtest::RecordGl();
    stack.SetOverflowStop(stop);
    // A texture of its own for each triangle occupies every bucket, so the vertex with texture 999
    // finds neither a match nor a free one.
    for (int texture = 0; texture < OpenGLDrawStack::kBuckets; ++texture)
      Triangle3D(1.0f, 0, texture, kOpaqueRed);
    EXPECT_TRUE(Gl().draws.empty());
    stack.Add3DVertex(0, 0, 0, nullptr, 3, 999, 0, 0, kOpaqueRed);
    if (stop) {
      EXPECT_TRUE(Gl().draws.empty());
      EXPECT_EQ(stack.GetCurrentObject(), 0);
      stack.Draw3DVertexes();
      EXPECT_EQ(Gl().draws.size(), size_t(OpenGLDrawStack::kBuckets)) << "the vertex was dropped";
    } else {
      // With the stop cleared, all buckets are drawn to make room and the new vertex becomes the
      // first one in bucket 0.
      EXPECT_EQ(Gl().draws.size(), size_t(OpenGLDrawStack::kBuckets)) << "drawn first";
      const Stack3DObject& first = stack.GetObject(0);
      EXPECT_EQ(first.texture, 999);
      EXPECT_EQ(first.orderKey, 3);
      EXPECT_EQ(first.count, 1);
      EXPECT_EQ(stack.GetCurrentObject(), 0);
    }
    // Draws out bucket by bucket whatever is left, so the stack is empty for the next pass.
    for (int i = 0; i < OpenGLDrawStack::kBuckets; ++i) stack.Draw3DVertex(i);
  }
}

TEST_F(DrawStack, AFullBucketOverflowsIntoAnotherAndTheHigherOneIsDrawnFirst) {
  // 588 vertices are 196 triangles. The next triangle has the same key but no room, so it goes to
  // bucket 1.
  for (int t = 0; t < Stack3DObject::kCapacity / 3; ++t) Triangle3D(5.0f, 0, -1, kOpaqueRed);
  Triangle3D(50.0f, 0, -1, kOpaqueRed);
  EXPECT_EQ(stack.GetObject(0).count, 588);
  EXPECT_EQ(stack.GetObject(1).count, 3);
  stack.Draw3DVertexes();
  // The buckets are equal in key and flags, so height decides: the one at 50 comes before the one
  // at 5.
  EXPECT_EQ(Counts(), (std::vector<GLsizei>{3, 588}));
}

TEST_F(DrawStack, OnlyTexturedExactlyWhiteBucketsDrawWithoutAColourArray) {
  struct Case {
    int texture;
    uint32_t colour;
    bool colourArray;
  };
  // The last colour differs from white by one step in red, 254 instead of 255, and that already
  // brings the colour array back. White without a texture needs the array too.
  const Case cases[] = {{3, kWhite, false}, {-1, kWhite, true}, {3, 0xFFFFFFFE, true}};
  for (const Case& c : cases) {
    vxtest::RecordGl();
    Triangle3D(1.0f, 0, c.texture, c.colour);
    stack.Draw3DVertexes();
    ASSERT_EQ(Gl().draws.size(), 1u);
    EXPECT_EQ(Gl().draws[0].colourArray, c.colourArray);
    if (!c.colourArray) {
      const GLfloat white[4] = {1, 1, 1, 1};
      // Without the array the current colour applies to every vertex, so it must have been set to
      // white or the texture would be tinted by an earlier colour.
      EXPECT_TRUE(std::equal(white, white + 4, Gl().current));
    }
  }
}

TEST_F(DrawStack, BucketsDrawByOrderKeyAndTrianglesFromTheTopDown) {
  // Added first but with the higher order key, so it must be drawn last.
  Triangle3D(0.0f, 2, -1, kOpaqueRed);
  const float heights[] = {10.0f, 30.0f, 20.0f, 20.5f};  // 20 and 20.5 count as level
  for (float y : heights) Triangle3D(y, 1, -1, kOpaqueRed);
  stack.Draw3DVertexes();
  ASSERT_EQ(Counts(), (std::vector<GLsizei>{12, 3}));
  std::vector<float> firstY;
  // Each vertex has two floats and each triangle six, so the first y of triangle t is at t * 6 +
  // 1; for t = 2 that is 13.
  for (int t = 0; t < 4; ++t) firstY.push_back(Gl().draws[0].xy[t * 6 + 1]);
  // 20 and 20.5 stay in the order they were added, although 20.5 is higher.
  EXPECT_EQ(firstY, (std::vector<float>{30.0f, 20.0f, 20.5f, 10.0f}));
}

TEST_F(DrawStack, AReplayOfAnEmptyBufferDrawsNothingAndEndsAt0) {
  stack.Add2DBuffer(1, 2, -1, nullptr, kOpaqueRed);
  stack.Clear2DBuffer();
  EXPECT_EQ(stack.Draw2DBuffer(0, 96), 0);
  stack.Draw2DVertexes();
  EXPECT_TRUE(Gl().draws.empty());
}

TEST_F(DrawStack, AReplayFromTheLastEndDrawsOnlyWhatCameSince) {
  for (int i = 0; i < 3; ++i) stack.Add2DBuffer(float(i), 0, -1, nullptr, 0x00332211);
  // The returned end is the start for the next replay. It counts storage, not vertices, and
  // textured records differ in size from plain ones.
  const int end = stack.Draw2DBuffer(0, 96);
  EXPECT_EQ(end, 3 * Buffer2DObjects::kPlainSize);
  const float uv[2] = {0.25f, 0.75f};
  for (int i = 0; i < 3; ++i) stack.Add2DBuffer(float(i), 9, 8, uv, 0x40332211);
  EXPECT_EQ(stack.Draw2DBuffer(end, 255), end + 3 * Buffer2DObjects::kTexturedSize);
  EXPECT_EQ(stack.Draw2DBuffer(1000, 255), 1000) << "a start beyond the end is its own end";
  stack.Draw2DVertexes();
  ASSERT_EQ(Counts(), (std::vector<GLsizei>{3, 3}));
  // The replay's alpha takes the place of the stored one: 96 is 0x60, so 0x00332211 becomes
  // 0x60332211. Being below 255, it also makes the batch blend.
  EXPECT_EQ(Gl().draws[0].colours, (std::vector<uint32_t>(3, 0x60332211))) << "alpha 96 replaces none";
  EXPECT_TRUE(Gl().draws[0].blend);
  EXPECT_EQ(Gl().draws[1].texture, 8u);
  // Here the stored alpha 0x40 gives way to 255, so 0x40332211 becomes 0xFF332211.
  EXPECT_EQ(Gl().draws[1].colours, (std::vector<uint32_t>(3, 0xFF332211)));
  EXPECT_EQ(Gl().draws[1].xy[1], 9.0f);
}

TEST(TransparentBuffer, GrowsBy64KiBKeepingItsRecordsAndKeepsItsStorageWhenCleared) {
  Buffer2DObjects buffer;
  EXPECT_EQ(buffer.Capacity(), 0);
  const int fit = Buffer2DObjects::kGrowth / Buffer2DObjects::kPlainSize;
  // fit records go into the first block; the loop runs to fit inclusive, so one more record forces
  // the second block.
  for (int i = 0; i <= fit; ++i) buffer.AddVertex(float(i), 0, -1, nullptr, uint32_t(i) & 0xFFFFFF);
  EXPECT_EQ(buffer.Capacity(), 2 * Buffer2DObjects::kGrowth);
  EXPECT_EQ(buffer.Used(), (fit + 1) * Buffer2DObjects::kPlainSize);
  buffer.StartEnumerator(0);
  Buffer2DObjects::Record record;
  int seen = 0;
  while (buffer.Next(&record)) {
    // Each record carries its own index in x and in the colour, so a record lost or damaged while
    // the buffer grew would show.
    EXPECT_EQ(record.x, float(seen));
    EXPECT_EQ(record.rgb, uint32_t(seen));
    ++seen;
  }
  EXPECT_EQ(seen, fit + 1);
  EXPECT_EQ(buffer.GetPosition(), buffer.Used());
  buffer.Clear();
  EXPECT_EQ(buffer.Used(), 0);
  EXPECT_EQ(buffer.Capacity(), 2 * Buffer2DObjects::kGrowth);
}
}  // namespace
