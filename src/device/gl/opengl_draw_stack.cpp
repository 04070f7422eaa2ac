// Batching, bucket choice, back-to-front sorting and replay of the draw stack.
#include "device/gl/opengl_draw_stack.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "device/gl/gl_functions.h"

namespace {
// Gathers triangle corners into interleaved vertex arrays and hands them to the library batch by
// batch. 2-D vertices fill a single array, drawn when the texture changes, when it is full or on
// request. 3-D vertices go to buckets keyed by texture, order key and flags; a full flush sorts
// the buckets, sorts the triangles inside them, draws them and leaves them empty. Transparent 2-D
// records are replayed through the 2-D batch. Both draw paths switch off the client arrays,
// texturing and blending they turned on, but leave the depth test and lighting as last set.
template <typename T>
T* AllocateArray(int count) {
  void* block = vx_malloc(sizeof(T) * static_cast<size_t>(count));
  if (!block) throw std::bad_alloc();
  return static_cast<T*>(block);
}

// Without a normal the vertex faces the default light's side.
constexpr int8_t kDefaultNormal[3] = {100, -81, 0};

// Back to front: lower order keys first, then by texture, flags (descending),
// the first vertex's height on the screen (higher first) and the size.
bool BucketBefore(const Stack3DObject* a, const Stack3DObject* b) {
  if (a->orderKey != b->orderKey) return a->orderKey < b->orderKey;
  if (a->texture != b->texture) return a->texture < b->texture;
  if (a->flags != b->flags) return a->flags > b->flags;
  // An empty bucket has no first vertex to read, so heights count only when both buckets hold
  // something; otherwise the size decides.
  if (a->count && b->count && a->vertices[0].y != b->vertices[0].y)
    return a->vertices[0].y > b->vertices[0].y;
  return a->count < b->count;
}

// Triangles whose first vertices lie less than one unit apart count as level.
bool TriangleBefore(const Vertex3DOpenGL* a, const Vertex3DOpenGL* b) {
  // The cast drops the fraction: heights 10.5 and 9.0 differ by 1.5, which becomes 1, so a goes
  // first; 10.5 and 9.6 give 0, and neither goes before the other.
  return static_cast<int>(a->y - b->y) > 0;
}
}  // namespace

Stack3DObject::Stack3DObject() : vertices(AllocateArray<Vertex3DOpenGL>(kCapacity)) { Clear(); }

Stack3DObject::~Stack3DObject() { vx_free(vertices); }

void Stack3DObject::Clear() {
  texture = -1;
  orderKey = 0;
  count = 0;
  colourArray = 0;
  blending = 0;
  flags = 0;
}

Buffer2DObjects::~Buffer2DObjects() { vx_free(m_data); }

// One step of 65536 bytes is far more than the largest record of 24, so AddVertex needs a single
// call per vertex. Data and capacity change only once the new block is there.
bool Buffer2DObjects::Grow() {
  void* grown = chkRealloc(0, m_data, static_cast<uint32_t>(m_capacity + kGrowth), __FILE__, __LINE__);
  if (!grown) return false;
  m_data = static_cast<uint8_t*>(grown);
  m_capacity += kGrowth;
  return true;
}

// Members are initialised in the order the class declares them; m_2DWrite copies m_2DVertices and
// must stay declared after it.
OpenGLDrawStack::OpenGLDrawStack()
    : m_2DVertices(AllocateArray<Vertex2DOpenGL>(k2DCapacity)),
      m_2DWrite(m_2DVertices),
      m_sorted(AllocateArray<Vertex3DOpenGL>(Stack3DObject::kCapacity)) {
  for (Stack3DObject*& bucket : m_objects) bucket = new Stack3DObject;
}

OpenGLDrawStack::~OpenGLDrawStack() {
  for (Stack3DObject* bucket : m_objects) delete bucket;
  vx_free(m_sorted);
  vx_free(m_2DVertices);
}

// A vertex of another texture: what is queued is drawn first.
void OpenGLDrawStack::Start2DBatch(int texture) {
  // The queued vertices belong to the old texture, so they are drawn before m_2DTexture changes.
  Draw2DVertexes();
  m_2DTexture = texture;
}

void OpenGLDrawStack::Draw2DVertexes() {
  if (!m_2DCount) return;
  const GlFunctions& gl = VxGl();
  const bool textured = m_2DTexture != -1;
  gl.Disable(GL_DEPTH_TEST);
  if (m_2DBlending) gl.Enable(GL_BLEND);
  if (textured) {
    gl.Enable(GL_TEXTURE_2D);
    gl.BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(m_2DTexture));
    gl.EnableClientState(GL_TEXTURE_COORD_ARRAY);
  }
  gl.EnableClientState(GL_VERTEX_ARRAY);
  gl.EnableClientState(GL_COLOR_ARRAY);
  const GLsizei stride = sizeof(Vertex2DOpenGL);
  // The library gets addresses into the one interleaved array and reads them in DrawArrays, so the
  // array may be rewound only after that call.
  gl.VertexPointer(2, GL_FLOAT, stride, &m_2DVertices->x);
  if (textured) gl.TexCoordPointer(2, GL_FLOAT, stride, &m_2DVertices->u);
  gl.ColorPointer(4, GL_UNSIGNED_BYTE, stride, &m_2DVertices->colour);
  gl.DrawArrays(GL_TRIANGLES, 0, m_2DCount);
  gl.DisableClientState(GL_COLOR_ARRAY);
  gl.DisableClientState(GL_VERTEX_ARRAY);
  if (textured) {
    gl.DisableClientState(GL_TEXTURE_COORD_ARRAY);
    gl.Disable(GL_TEXTURE_2D);
  }
  if (m_2DBlending) gl.Disable(GL_BLEND);
  m_2DCount = 0;
  m_2DBlending = 0;
  m_2DWrite = m_2DVertices;
}

// The current bucket if it still takes the vertex, else the first bucket of
// the same kind with room or the first empty one, which is claimed; -1 when
// every bucket is taken.
int OpenGLDrawStack::FindBucket(int texture, int orderKey, int flags) {
  auto takes = [&](const Stack3DObject* bucket) {
    return bucket->texture == texture && bucket->orderKey == orderKey && bucket->flags == flags &&
           bucket->count < Stack3DObject::kCapacity;
  };
  // Neighbouring vertices are mostly of one kind, so this test spares the search. A capacity of
  // 588 is a multiple of 3, so whole triangles never straddle two buckets.
  if (takes(m_objects[m_current])) return m_current;
  for (m_current = 0; m_current < kBuckets; ++m_current) {
    Stack3DObject* bucket = m_objects[m_current];
    if (takes(bucket)) return m_current;
    if (bucket->count == 0) return Claim(m_current, texture, orderKey, flags);
  }
  // The loop leaves m_current at kBuckets, one past the array, and the next call reads
  // m_objects[m_current] first.
  m_current = 0;
  return -1;
}

int OpenGLDrawStack::Claim(int index, int texture, int orderKey, int flags) {
  Stack3DObject* bucket = m_objects[index];
  bucket->texture = texture;
  bucket->orderKey = orderKey;
  bucket->flags = flags;
  return index;
}

void OpenGLDrawStack::Add3DVertex(float x, float y, float z, const char* normal, int key,
                                  int texture, float u, float v, uint32_t colour) {
  // A key of 0x00030005 splits into order key 5 and flags 0x30000, which is no depth test together
  // with no lighting.
  const int orderKey = key & 0xFFFF;
  const int flags = static_cast<int>(static_cast<uint32_t>(key) & 0xFFFF0000u);
  int index = FindBucket(texture, orderKey, flags);
  if (index < 0) {
    if (m_overflowStop) return;
    Draw3DVertexes();
    // The flush has emptied all buckets, so the first one can be claimed without another search.
    index = m_current = Claim(0, texture, orderKey, flags);
  }
  Stack3DObject& bucket = *m_objects[index];
  // The request is used up by one vertex, but the bucket stays blended for all its triangles until
  // it is cleared.
  if (m_blendRequest) {
    bucket.blending = 1;
    m_blendRequest = 0;
  }
  // Opaque white on a texture needs no colour array. One tinted vertex turns it on for the whole
  // bucket, which works because the earlier white vertices stored their colour too.
  if (!bucket.colourArray && (colour != 0xFFFFFFFFu || texture == -1)) bucket.colourArray = 1;
  m_3DFilled = true;
  Vertex3DOpenGL& out = bucket.vertices[bucket.count++];
  out.x = x;
  out.y = y;
  out.z = z;
  std::memcpy(out.normal, normal ? reinterpret_cast<const int8_t*>(normal) : kDefaultNormal, 3);
  out.pad = 0;
  out.u = u;
  out.v = v;
  out.colour = colour;
}

// Nothing queued since the last flush: every bucket is empty and there is
// nothing to sort.
void OpenGLDrawStack::Draw3DVertexes() {
  if (!m_3DFilled) return;
  m_3DFilled = false;
  // Only the pointers move, so m_current may now name a different bucket; FindBucket copes because
  // it compares the bucket's contents.
  std::sort(m_objects, m_objects + kBuckets, BucketBefore);
  for (int i = 0; i < kBuckets; ++i) {
    SortTriangles(*m_objects[i]);
    Draw3DVertex(i);
  }
}

// A stable bottom-up merge of triangle indices: the level-within-one-unit
// comparison is not transitive, which an introsort may not be given.
void OpenGLDrawStack::SortTriangles(Stack3DObject& bucket) {
  const int triangles = bucket.count / 3;
  if (triangles < 2) return;
  uint16_t order[Stack3DObject::kCapacity / 3], merged[Stack3DObject::kCapacity / 3];
  for (int i = 0; i < triangles; ++i) order[i] = static_cast<uint16_t>(i);
  const Vertex3DOpenGL* first = bucket.vertices;
  for (int width = 1; width < triangles; width *= 2) {
    for (int left = 0; left < triangles; left += 2 * width) {
      // The limits clip the last runs: with 5 triangles and width 2, left 4 gives middle 5 and end
      // 5, so the lone run is just copied. On a tie the left run goes first, which keeps the sort
      // stable.
      const int middle = std::min(left + width, triangles), end = std::min(left + 2 * width, triangles);
      int a = left, b = middle, out = left;
      while (a < middle && b < end)
        merged[out++] = TriangleBefore(first + 3 * order[b], first + 3 * order[a]) ? order[b++] : order[a++];
      while (a < middle) merged[out++] = order[a++];
      while (b < end) merged[out++] = order[b++];
    }
    std::memcpy(order, merged, sizeof(uint16_t) * triangles);
  }
  for (int i = 0; i < triangles; ++i)
    std::memcpy(m_sorted + 3 * i, first + 3 * order[i], 3 * sizeof(Vertex3DOpenGL));
  // The bucket takes over the sorted array and its old one becomes the scratch for the next sort.
  // Both hold kCapacity vertices, and each array keeps exactly one owner to free it.
  std::swap(bucket.vertices, m_sorted);
}

void OpenGLDrawStack::Draw3DVertex(int index) {
  Stack3DObject& bucket = *m_objects[index];
  if (!bucket.count) return;
  const GlFunctions& gl = VxGl();
  const bool textured = bucket.texture != -1;
  // Depth test and lighting are set either way for each bucket, since the bucket or 2-D batch
  // drawn before may have left them in another state.
  if (bucket.flags & Stack3DObject::kNoDepthTest) gl.Disable(GL_DEPTH_TEST);
  else gl.Enable(GL_DEPTH_TEST);
  if (bucket.flags & Stack3DObject::kNoLighting) gl.Disable(GL_LIGHTING);
  else gl.Enable(GL_LIGHTING);
  if (bucket.blending) gl.Enable(GL_BLEND);
  if (textured) {
    gl.Enable(GL_TEXTURE_2D);
    gl.BindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bucket.texture));
    gl.EnableClientState(GL_TEXTURE_COORD_ARRAY);
  }
  gl.EnableClientState(GL_VERTEX_ARRAY);
  gl.EnableClientState(GL_NORMAL_ARRAY);
  if (bucket.colourArray) gl.EnableClientState(GL_COLOR_ARRAY);
  else gl.Color4f(1.0f, 1.0f, 1.0f, 1.0f);
  const Vertex3DOpenGL* v = bucket.vertices;
  const GLsizei stride = sizeof(Vertex3DOpenGL);
  gl.VertexPointer(3, GL_FLOAT, stride, &v->x);
  gl.NormalPointer(GL_BYTE, stride, v->normal);
  if (textured) gl.TexCoordPointer(2, GL_FLOAT, stride, &v->u);
  if (bucket.colourArray) gl.ColorPointer(4, GL_UNSIGNED_BYTE, stride, &v->colour);
  gl.DrawArrays(GL_TRIANGLES, 0, bucket.count);
  if (bucket.colourArray) gl.DisableClientState(GL_COLOR_ARRAY);
  gl.DisableClientState(GL_NORMAL_ARRAY);
  gl.DisableClientState(GL_VERTEX_ARRAY);
  if (textured) {
    gl.DisableClientState(GL_TEXTURE_COORD_ARRAY);
    gl.Disable(GL_TEXTURE_2D);
  }
  if (bucket.blending) gl.Disable(GL_BLEND);
  bucket.Clear();
}

// Queues the records in the 2-D batch, so the last of them may wait there until the next 2-D draw.
// The buffer is left untouched and can be replayed with another alpha; 128, for instance, puts
// 0x80 in the top byte of each colour.
int OpenGLDrawStack::Draw2DBuffer(int start, int alpha) {
  m_buffer.StartEnumerator(start);
  const uint32_t alphaByte = static_cast<uint32_t>(alpha & 0xFF) << 24;
  Buffer2DObjects::Record record;
  while (m_buffer.Next(&record)) {
    m_2DBlending = 1;
    const float uv[2] = {record.u, record.v};
    Add2DVertex(record.x, record.y, record.texture, uv, record.rgb | alphaByte);
  }
  return m_buffer.GetPosition();
}
