// The vertex batcher under the OpenGL ES device: the 2-D batch, the 196
// sorted 3-D buckets and the transparent 2-D buffer replayed with one alpha.
// Device layer; engine thread only, with the context current.
#pragma once

#include <cstdint>
#include <cstring>

#include "foundation/memory/memory_manager.h"

// Vertex colours are words whose bytes in memory are red, green, blue, alpha.

// Interleaved 2-D vertex as the library reads it (stride 20).
struct Vertex2DOpenGL {
  float x, y;
  float u, v;
  uint32_t colour;
};

// Interleaved 3-D vertex as the library reads it (stride 28).
struct Vertex3DOpenGL {
  float x, y, z;
  int8_t normal[3];
  int8_t pad;
  float u, v;
  uint32_t colour;
};

static_assert(sizeof(Vertex2DOpenGL) == 20 && sizeof(Vertex3DOpenGL) == 28, "library strides");

// One 3-D bucket: triangles of one texture, order key and flag set.
struct Stack3DObject : VxOwnNewDelete {
  static constexpr int kCapacity = 588;  // 196 triangles
  // The high half of a key: bit 0x10000 no depth test, 0x20000 no lighting.
  static constexpr int kNoDepthTest = 0x10000;
  static constexpr int kNoLighting = 0x20000;

  Stack3DObject();
  ~Stack3DObject();
  Stack3DObject(const Stack3DObject&) = delete;
  Stack3DObject& operator=(const Stack3DObject&) = delete;
  void Clear();

  Vertex3DOpenGL* vertices;
  int texture;
  int orderKey;
  int count;
  int colourArray;
  int blending;
  int flags;
};

// A growing list of 2-D vertices without alpha, kept until cleared. Records
// are told apart by the colour's top byte: 0 untextured (x, y, colour),
// 0xFF textured (x, y, colour, texture, u, v).
class Buffer2DObjects {
 public:
  static constexpr int kGrowth = 64 * 1024;
  static constexpr int kPlainSize = 12;
  static constexpr int kTexturedSize = 24;

  struct Record {
    float x, y;
    uint32_t rgb;  // red, green, blue; no alpha
    int texture;   // -1 untextured
    float u, v;
  };

  Buffer2DObjects() = default;
  ~Buffer2DObjects();
  Buffer2DObjects(const Buffer2DObjects&) = delete;
  Buffer2DObjects& operator=(const Buffer2DObjects&) = delete;

  // A vertex that finds no room when the buffer cannot grow is dropped.
  void AddVertex(float x, float y, int texture, const float* uv, uint32_t colour);
  void Clear() { m_used = 0; }
  void StartEnumerator(int position) { m_position = position; }
  int GetPosition() const { return m_position; }
  // The record at the enumerator, which moves past it; false at the end.
  bool Next(Record* record);
  int Used() const { return m_used; }
  int Capacity() const { return m_capacity; }

 private:
  bool Grow();
  uint8_t* m_data = nullptr;
  int m_capacity = 0;
  int m_used = 0;
  int m_position = 0x7fffffff;
};

class OpenGLDrawStack : public VxOwnNewDelete {
 public:
  static constexpr int k2DCapacity = 768;  // 256 triangles
  static constexpr int kBuckets = 196;

  OpenGLDrawStack();
  ~OpenGLDrawStack();
  OpenGLDrawStack(const OpenGLDrawStack&) = delete;
  OpenGLDrawStack& operator=(const OpenGLDrawStack&) = delete;

  // The next added vertex (2-D or 3-D) makes its batch or bucket blended.
  void SetBlending() { m_blendRequest = 1; }
  // 1: a 3-D vertex that finds no bucket is dropped; 0: everything is drawn first.
  void SetOverflowStop(int stop) { m_overflowStop = stop; }

  // Vertices come in whole triangles. uv: two texture coordinates, or null (0, 0).
  void Add2DVertex(float x, float y, int texture, const float* uv, uint32_t colour);
  void Draw2DVertexes();
  // normal: three signed bytes, or null; key: order key (low half) and flags (high half).
  void Add3DVertex(float x, float y, float z, const char* normal, int key, int texture, float u,
                   float v, uint32_t colour);
  void Draw3DVertexes();
  void Draw3DVertex(int index);

  void Add2DBuffer(float x, float y, int texture, const float* uv, uint32_t colour) {
    m_buffer.AddVertex(x, y, texture, uv, colour);
  }
  // Replays the transparent buffer from the start position with the given
  // alpha; returns the position after the last record replayed.
  int Draw2DBuffer(int start, int alpha);
  void Clear2DBuffer() { m_buffer.Clear(); }

  Buffer2DObjects& GetBuffer() { return m_buffer; }
  const Stack3DObject& GetObject(int index) const { return *m_objects[index]; }
  int GetCurrentObject() const { return m_current; }
  int Get2DCount() const { return m_2DCount; }

 private:
  void Start2DBatch(int texture);
  int FindBucket(int texture, int orderKey, int flags);
  int Claim(int index, int texture, int orderKey, int flags);
  void SortTriangles(Stack3DObject& bucket);

  int m_blendRequest = 0;
  Vertex2DOpenGL* m_2DVertices;
  int m_2DTexture = -1;
  int m_2DCount = 0;
  int m_2DBlending = 0;
  Vertex2DOpenGL* m_2DWrite;
  Buffer2DObjects m_buffer;
  Stack3DObject* m_objects[kBuckets];
  int m_current = 0;
  bool m_3DFilled = false;  // a 3-D vertex was added since the last full flush
  int m_overflowStop = 1;
  // Scratch of the triangle sort, allocated with the stack.
  Vertex3DOpenGL* m_sorted;
};

// The per-vertex paths, kept inline: a frame of wide lines passes every
// triangle corner through them.

inline void Buffer2DObjects::AddVertex(float x, float y, int texture, const float* uv, uint32_t colour) {
  const bool textured = texture != -1;
  if (m_used + (textured ? kTexturedSize : kPlainSize) > m_capacity && !Grow()) return;
  const uint32_t word = (colour & 0xFFFFFF) | (textured ? 0xFF000000u : 0u);
  uint8_t* out = m_data + m_used;
  std::memcpy(out, &x, 4);
  std::memcpy(out + 4, &y, 4);
  std::memcpy(out + 8, &word, 4);
  if (!textured) {
    m_used += kPlainSize;
    return;
  }
  const float u = uv ? uv[0] : 0.0f, v = uv ? uv[1] : 0.0f;
  std::memcpy(out + 12, &texture, 4);
  std::memcpy(out + 16, &u, 4);
  std::memcpy(out + 20, &v, 4);
  m_used += kTexturedSize;
}

inline bool Buffer2DObjects::Next(Record* record) {
  if (m_position < 0 || m_used - m_position < kPlainSize) return false;
  const uint8_t* in = m_data + m_position;
  uint32_t word;
  std::memcpy(&word, in + 8, 4);
  const bool textured = (word >> 24) == 0xFF;
  if (textured && m_used - m_position < kTexturedSize) return false;
  std::memcpy(&record->x, in, 4);
  std::memcpy(&record->y, in + 4, 4);
  record->rgb = word & 0xFFFFFF;
  if (textured) {
    std::memcpy(&record->texture, in + 12, 4);
    std::memcpy(&record->u, in + 16, 4);
    std::memcpy(&record->v, in + 20, 4);
  } else {
    record->texture = -1;
    record->u = record->v = 0.0f;
  }
  m_position += textured ? kTexturedSize : kPlainSize;
  return true;
}

inline void OpenGLDrawStack::Add2DVertex(float x, float y, int texture, const float* uv, uint32_t colour) {
  if (texture != m_2DTexture) Start2DBatch(texture);
  if (m_blendRequest || (colour >> 24) < 255) m_2DBlending = 1;
  m_blendRequest = 0;
  *m_2DWrite++ = Vertex2DOpenGL{x, y, uv ? uv[0] : 0.0f, uv ? uv[1] : 0.0f, colour};
  if (++m_2DCount == k2DCapacity) Draw2DVertexes();
}
