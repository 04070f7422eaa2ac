// Context, textures, cameras, lights and the triangle primitives of the
// OpenGL ES device.
#include "device/gl/opengl_es.h"

#include <GLES/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// Runs one OpenGL ES context: it sets up and drops the surface, keeps a table of textures, sets
// cameras and lights, and breaks shapes into triangles. The shape methods draw nothing themselves;
// they convert colours, turn table indices into texture names and queue corners in m_stack. The
// queue reaches the library on ForceDraw and Swap, or earlier when a batch has to make way.
// Initialize creates the stack, so shapes asked for before it are ignored. A camera call belongs
// before the shapes, because corners are placed by the current origin when they are queued.
constexpr double kPi = 3.14159265358979323846;

// The program's colour (transparency in the top byte) in vertex form.
uint32_t VertexColour(uint32_t colour) {
  // The top byte turns from transparency into alpha: 0x40112233 gives 255 - 64 = 191, so
  // 0xBF112233, and a top byte of 0 becomes fully opaque.
  return (colour & 0xFFFFFFu) | ((255u - (colour >> 24)) << 24);
}

uint32_t Opaque(uint32_t colour) { return (colour & 0xFFFFFFu) | 0xFF000000u; }

void SetTextureParameters() {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

void Normalise(float* v) {
  const float length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  // A zero vector has no direction and is left as it is, which also avoids the division by zero.
  if (length == 0.0f) return;
  for (int i = 0; i < 3; ++i) v[i] /= length;
}

void Cross(const float* a, const float* b, float* out) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}
}  // namespace

// Rewrites rows of blue-first pixels as red-first bytes and returns the bytes per output pixel, or
// 0 for an unsupported depth, in which case out is untouched. The caller provides width * height *
// 4 bytes for depths 32 and 15, and three per pixel for 24 and 16.
int ConvertTexturePixels(int width, int height, int bits, int flip, const void* pixels,
                         uint8_t* out) {
  const int outBytes = bits == 32 || bits == 15 ? 4 : bits == 24 || bits == 16 ? 3 : 0;
  if (!outBytes) return 0;
  // Rounds up to whole bytes, so 15 bits take 2 bytes just as 16 bits do.
  const int inBytes = (bits + 7) / 8;
  const uint8_t* in = static_cast<const uint8_t*>(pixels);
  for (int r = 0; r < height; ++r) {
    const uint8_t* src = in + static_cast<size_t>(r) * width * inBytes;
    // With flip set, source row 0 lands in the last output row. Neither side has padding between
    // rows: 5 pixels of 3 bytes make a row of 15.
    uint8_t* dst = out + static_cast<size_t>(flip ? height - 1 - r : r) * width * outBytes;
    for (int x = 0; x < width; ++x, src += inBytes, dst += outBytes) {
      // Two-byte pixels are stored low byte first.
      const unsigned w = src[0] | (inBytes > 1 ? src[1] << 8 : 0);
      switch (bits) {
        case 32: dst[0] = src[2], dst[1] = src[1], dst[2] = src[0], dst[3] = src[3]; break;
        case 24: dst[0] = src[2], dst[1] = src[1], dst[2] = src[0]; break;
        case 16:
          // Five red, six green and five blue bits move to the top of their bytes and the low bits
          // stay 0: 0xF81F becomes 248, 0, 248, and white becomes 248, 252, 248.
          dst[0] = (w >> 8) & 0xF8, dst[1] = (w >> 3) & 0xFC, dst[2] = (w << 3) & 0xFF;
          break;
        default:
          // Five bits per channel, with the top bit as all-or-nothing alpha: 0x7C00 becomes red
          // 248 with alpha 0, and 0xFC00 the same red with alpha 255.
          dst[0] = (w >> 7) & 0xF8, dst[1] = (w >> 2) & 0xF8, dst[2] = (w << 3) & 0xFF;
          dst[3] = (w & 0x8000) ? 255 : 0;
      }
    }
  }
  return outBytes;
}

void gluPerspectiveSquare(float fov, float width, float height, float cx, float cy, float zNear,
                          float zFar) {
  // Here fov spans the width. Dividing by the aspect makes sx and sy equal, so a pixel covers the
  // same distance both ways on the near plane.
  const float aspect = width / height;
  const float top = zNear * std::tan(fov * float(kPi) / 180.0f / 2.0f) / aspect;
  const float sy = 2.0f * top / height;
  const float sx = 2.0f * top * aspect / width;
  // The view axis need not pass through the middle: cx counts pixels from the right edge and cy
  // from the top. With width 800 and cx 300 the left side is -500 * sx and the right 300 * sx, so
  // the axis meets the screen at pixel 500.
  glFrustumf((cx - width) * sx, cx * sx, (cy - height) * sy, cy * sy, zNear, zFar);
}

// Builds the view from three perpendicular axes: z points from the centre back to the eye, x is
// across up and z, and y is worked out anew, so up only has to be roughly upright. It must not be
// parallel to the view direction, as x would then be a zero vector.
void gluLookAt(float eyeX, float eyeY, float eyeZ, float centreX, float centreY, float centreZ,
               float upX, float upY, float upZ) {
  float z[3] = {eyeX - centreX, eyeY - centreY, eyeZ - centreZ};
  Normalise(z);
  const float up[3] = {upX, upY, upZ};
  float x[3], y[3];
  Cross(up, z, x);
  Normalise(x);
  Cross(z, x, y);
  Normalise(y);
  const GLfloat m[16] = {x[0], y[0], z[0], 0, x[1], y[1], z[1], 0,
                         x[2], y[2], z[2], 0, 0,    0,    0,    1};
  // The matrix is given column by column, so the axes form its rows. The translation is multiplied
  // in afterwards and therefore acts on points first, bringing the eye to the origin before the
  // turn.
  glMultMatrixf(m);
  glTranslatef(-eyeX, -eyeY, -eyeZ);
}

OpenGLES::OpenGLES() : m_system(CreateSystemGL()) {}

// Close comes first because it deletes textures and still calls m_system, which is deleted last.
OpenGLES::~OpenGLES() {
  Close();
  delete m_stack;
  m_system->InternalDestroyOpenGL();
  delete m_system;
}

SystemOpenGL* OpenGLES::CreateSystemGL() { return new SystemOpenGLES13; }

void OpenGLES::DropContextData() {
  ClearTextureImages(1, 1);
  vx_free(m_alphaBuffer);
  m_alphaBuffer = nullptr;
  m_updated.clear();
  m_frameEmpty = 1;
  m_width = m_height = 0;
}

int OpenGLES::Initialize(void* window, int width, int height) {
  if (!window) {
    m_width = m_height = 0;
    return 0;
  }
  // Textures of an earlier context go before the new one is made, so table indices handed out
  // before this call no longer count.
  DropContextData();
  if (!m_system->InternalInitOpenGL(window)) return 0;
  m_width = width;
  m_height = height;
  if (!m_stack) m_stack = new OpenGLDrawStack;
  m_alphaBuffer = static_cast<uint8_t*>(vx_malloc(static_cast<size_t>(width) * height));
  glViewport(0, 0, width, height);
  // The blend function is set once here; the draw stack only switches GL_BLEND on and off around
  // its batches.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  // Uploads are converted into rows without gaps, whatever their width.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  return 1;
}

void OpenGLES::InternalFreeContext() { DropContextData(); }

void OpenGLES::Close() {
  InternalFreeContext();
  m_system->InternalCloseOpenGL();
}

// Forgets the textures without deleting them in the library, unlike Close, and starts over with a
// fresh system object. The draw stack is kept, and Initialize uses it again.
void OpenGLES::DestroySurface() {
  m_textures.clear();
  m_names.clear();
  m_updated.clear();
  vx_free(m_alphaBuffer);
  m_alphaBuffer = nullptr;
  m_width = m_height = 0;
  m_frameEmpty = 1;
  delete m_system;
  m_system = CreateSystemGL();
}

void OpenGLES::Clear(uint32_t colour) {
  // Red is the lowest byte of the colour. Dividing by 256 keeps every channel just below 1: 255
  // gives 0.996.
  glClearColor((colour & 0xFF) / 256.0f, ((colour >> 8) & 0xFF) / 256.0f,
               ((colour >> 16) & 0xFF) / 256.0f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  m_frameEmpty = 1;
  glDisable(GL_LIGHTING);
  // Once the table has reached its threshold this drops all textures not marked keep, and the
  // indices of the kept ones may move down. Look textures up by name again after a clear.
  ClearTextureImages(0, 0);
}

void OpenGLES::Set2DCamera() {
  m_originX = 0;
  // Screen rows count downwards and the projection upwards, so the origin sits at the full height:
  // with height 480, row 10 lands at 480 - 10 = 470.
  m_originY = static_cast<int16_t>(m_height);
  m_originXf = 0.0f;
  m_originYf = static_cast<float>(m_height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrthof(0, static_cast<float>(m_width), 0, static_cast<float>(m_height), 0, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

void OpenGLES::SetCamera(double fov, double pitch, int farPlane, int centreFromRight, int centreY) {
  // The centre is given from the right edge: width 800 and centreFromRight 300 put the origin at
  // column 500, where the projection's axis meets the screen.
  m_originX = static_cast<int16_t>(m_width - centreFromRight);
  m_originY = static_cast<int16_t>(centreY);
  m_originXf = m_originX;
  m_originYf = m_originY;
  const float half = static_cast<float>(fov / 2);
  // The distance in pixels at which half the screen width fills half of fov: 400 / tan(45 degrees)
  // = 400 for width 800 and fov 90. At that distance one world unit at the origin covers one
  // pixel.
  m_focal = static_cast<float>((m_width / 2) / std::tan(half * kPi / 180));
  // The angle of the eye above the ground: pitch 0 looks straight down, larger pitches tilt the
  // view. With pitch 30 and focal length 400 the eye is 200 behind the origin and 346 above it,
  // and the near plane lies at 173, half that height.
  const float a = static_cast<float>((90 - pitch) * kPi / 180);
  // At pitch 0 the float angle lies just past 90 degrees; its cosine below 0
  // would put the eye a hair in front of the origin and turn the view half
  // round against every pitch above 0.
  float behind = std::cos(a);
  if (pitch >= 0) behind = std::fabs(behind);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspectiveSquare(static_cast<float>(fov), static_cast<float>(m_width),
                       static_cast<float>(m_height), static_cast<float>(centreFromRight),
                       static_cast<float>(centreY), std::sin(a) * m_focal / 2,
                       static_cast<float>(farPlane));
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  gluLookAt(0, -behind * m_focal, std::sin(a) * m_focal, 0, 0, 0, 0, 0, 1);
}

void OpenGLES::SetLight(int light, uint32_t colour, int x, int y, int z) {
  if (light == -1) {
    glDisable(GL_LIGHT0);
    glDisable(GL_LIGHT1);
    glDisable(GL_LIGHTING);
    return;
  }
  const GLenum id = GL_LIGHT0 + light;
  // Light 0 gets twice the diffuse strength of the others, while the ambient part comes out equal:
  // a channel of 255 gives 0.996 / 4 for light 0 and 0.498 / 2 for light 1, both 0.249.
  const float scale = light == 0 ? 256.0f : 512.0f, share = light == 0 ? 4.0f : 2.0f;
  const GLfloat diffuse[4] = {(colour & 0xFF) / scale, ((colour >> 8) & 0xFF) / scale,
                              ((colour >> 16) & 0xFF) / scale, 1.0f};
  const GLfloat ambient[4] = {diffuse[0] / share, diffuse[1] / share, diffuse[2] / share, 1.0f};
  // A last component of 0 makes this a direction, not a place. The library turns it by the
  // modelview matrix current at this call, so the camera has to be set before the light.
  const GLfloat position[4] = {float(x), float(y), float(z), 0.0f};
  glLightfv(id, GL_DIFFUSE, diffuse);
  glLightfv(id, GL_AMBIENT, ambient);
  glLightfv(id, GL_POSITION, position);
  glShadeModel(GL_SMOOTH);
  // Lets the vertex colours act as the material; otherwise lit triangles would ignore them.
  glEnable(GL_COLOR_MATERIAL);
  glEnable(id);
  glEnable(GL_LIGHTING);
}

void OpenGLES::ForceDraw(int all) {
  if (!IsInitialized()) return;
  m_stack->Draw2DVertexes();
  // Without all, the 3-D buckets stay queued, so more triangles can still join them and be sorted
  // along.
  if (all) m_stack->Draw3DVertexes();
}

void OpenGLES::Swap() {
  if (!IsInitialized()) return;
  m_frameEmpty = 1;
  // The record of refilled textures covers one frame, so each texture may be filled once more
  // before SetTextureImage32 has to wait.
  m_updated.clear();
  m_stack->Draw2DVertexes();
  m_stack->Draw3DVertexes();
  glFlush();
  m_system->InternalSwap();
}

void OpenGLES::SetOverflowStop(int stop) {
  if (m_stack) m_stack->SetOverflowStop(stop);
}

int OpenGLES::DrawTransparent2DBuffer(int start, int alpha) {
  // Without a stack the caller gets its own start back, so a stored position does not move.
  return m_stack ? m_stack->Draw2DBuffer(start, alpha) : start;
}

void OpenGLES::ClearTransparent2DBuffer() {
  if (m_stack) m_stack->Clear2DBuffer();
}

int OpenGLES::GetTexture(const vxchar* name) const {
  auto found = m_names.find(VXString(name));
  return found == m_names.end() ? -1 : found->second;
}

// Reserves a name without pixels. A name already in the table gives -1 here, whereas
// AddTextureImage returns the existing index.
int OpenGLES::CreateTexture(const vxchar* name, int keep) {
  if (GetTexture(name) != -1) return -1;
  GLuint id = 0;
  glGenTextures(1, &id);
  // Width and height 0 make the first SetTextureImage32 with a real size take the path that
  // allocates the image.
  m_textures.push_back(sTextureOpenGL{id, 0, 0, 0, keep});
  const int index = static_cast<int>(m_textures.size()) - 1;
  m_names[VXString(name)] = index;
  return index;
}

int OpenGLES::AddTextureImage(int width, int height, int bits, int flip, const vxchar* name,
                              int keep, const void* pixels) {
  const int existing = GetTexture(name);
  // A known name wins: the new pixels, size and keep mark are ignored.
  if (existing != -1) return existing;
  if (bits != 32 && bits != 24 && bits != 16 && bits != 15) return -1;
  const int alpha = bits == 32 || bits == 15;
  uint8_t* converted = static_cast<uint8_t*>(
      vx_malloc(static_cast<size_t>(width) * height * (alpha ? 4 : 3)));
  // Memory is checked before a texture name is generated, so a failure leaves neither the library
  // nor the table changed.
  if (!converted) return -1;
  GLuint id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  SetTextureParameters();
  ConvertTexturePixels(width, height, bits, flip, pixels, converted);
  const GLenum format = alpha ? GL_RGBA : GL_RGB;
  glTexImage2D(GL_TEXTURE_2D, 0, format, width, height, 0, format, GL_UNSIGNED_BYTE, converted);
  vx_free(converted);
  m_textures.push_back(sTextureOpenGL{id, width, height, alpha, keep});
  const int index = static_cast<int>(m_textures.size()) - 1;
  m_names[VXString(name)] = index;
  return index;
}

void OpenGLES::SetTextureImage32(int width, int height, int index, const void* pixels,
                                 bool rgb565) {
  sTextureOpenGL& texture = m_textures[index];
  glBindTexture(GL_TEXTURE_2D, texture.name);
  SetTextureParameters();
  const GLenum format = rgb565 ? GL_RGB : GL_RGBA;
  const GLenum type = rgb565 ? GL_UNSIGNED_SHORT_5_6_5 : GL_UNSIGNED_BYTE;
  // The same size refills the existing image in place; any other size allocates it anew and
  // records the new measures. The index must be a valid one from the table.
  if (texture.width == width && texture.height == height) {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, format, type, pixels);
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, format, width, height, 0, format, type, pixels);
    texture.width = width;
    texture.height = height;
    texture.alpha = !rgb565;
  }
  // A texture refilled twice between two swaps waits for the pipeline.
  if (!m_updated.insert(index).second) glFinish();
}

// Removes one record and closes the gap, so every higher index drops by one: after deleting 2, the
// texture at 5 is found at 4. The name map is corrected here, but indices held by callers are not.
void OpenGLES::DeleteTexture(int index) {
  for (auto at = m_names.begin(); at != m_names.end();) {
    if (at->second == index) {
      at = m_names.erase(at);
      continue;
    }
    if (at->second > index) --at->second;
    ++at;
  }
  glDeleteTextures(1, &m_textures[index].name);
  m_textures.erase(m_textures.begin() + index);
}

void OpenGLES::ClearTextureImages(int all, int force) {
  if (all) {
    for (int i = static_cast<int>(m_textures.size()) - 1; i >= 0; --i)
      glDeleteTextures(1, &m_textures[i].name);
    m_textures.clear();
    m_names.clear();
    return;
  }
  if (static_cast<int>(m_textures.size()) < kTextureThreshold && !force) return;
  // Runs from the end because DeleteTexture shifts later records down; those have been looked at
  // already, so none is skipped.
  for (int i = static_cast<int>(m_textures.size()) - 1; i >= 0; --i)
    if (!m_textures[i].keep) DeleteTexture(i);
}

// A texture made by CreateTexture has no size until its pixels come: 0.
float OpenGLES::GetTextureRatio(int index) const {
  if (index < 0 || index >= static_cast<int>(m_textures.size()) || !m_textures[index].height)
    return 0.0f;
  return static_cast<float>(m_textures[index].width) / static_cast<float>(m_textures[index].height);
}

// -1 stays untextured; a table index becomes its texture's name (asking for
// blending when it has alpha); anything else is taken as a name already.
int OpenGLES::ResolveTexture(int texture, bool askBlending) {
  if (texture < 0 || texture >= static_cast<int>(m_textures.size())) return texture;
  const sTextureOpenGL& record = m_textures[texture];
  // The request is taken by the next vertex added, so callers resolve the texture right before
  // queueing its corners.
  if (askBlending && record.alpha) m_stack->SetBlending();
  return static_cast<int>(record.name);
}

void OpenGLES::DrawTexturedTriangle2D(const FLT_POINT* points, uint32_t colour, int texture,
                                      const float* uv) {
  if (!m_stack) return;
  m_frameEmpty = 0;
  // Without texture coordinates the triangle is plain, whatever texture was passed.
  const int name = uv ? ResolveTexture(texture, true) : -1;
  const uint32_t vertex = VertexColour(colour);
  for (int k = 0; k < 3; ++k)
    m_stack->Add2DVertex(X(points[k].x), Y(points[k].y), name, name == -1 ? nullptr : uv + 2 * k,
                         vertex);
}

void OpenGLES::DrawTexturedTriangle(const FLT_POINT* points, const short* heights,
                                    const char* normal, int key, int texture, uint32_t colour,
                                    const float* uv) {
  if (!m_stack) return;
  m_frameEmpty = 0;
  const int name = ResolveTexture(texture, true);
  const uint32_t vertex = VertexColour(colour);
  for (int k = 0; k < 3; ++k) {
    const float u = name != -1 && uv ? uv[2 * k] : 0.0f, v = name != -1 && uv ? uv[2 * k + 1] : 0.0f;
    m_stack->Add3DVertex(X(points[k].x), Y(points[k].y), heights[k], normal, key, name, u, v,
                         vertex);
  }
}

void OpenGLES::DrawTexturedPolygon2D(FLT_POINT p0, FLT_POINT p1, uint32_t colour, int texture,
                                     const FLT_POINT* uvCorners) {
  // Both halves share the diagonal from p0 to p1, and p0 and p1 may be any two opposite corners.
  const FLT_POINT first[3] = {{p0.x, p0.y}, {p1.x, p0.y}, {p1.x, p1.y}};
  const FLT_POINT second[3] = {{p0.x, p0.y}, {p1.x, p1.y}, {p0.x, p1.y}};
  if (texture == -1 || !uvCorners) {
    DrawTexturedTriangle2D(first, colour, -1, nullptr);
    DrawTexturedTriangle2D(second, colour, -1, nullptr);
    return;
  }
  // Two opposite corners of the texture are enough; the other two combine their coordinates just
  // as the points do.
  const FLT_POINT a = uvCorners[0], b = uvCorners[1];
  const float uvFirst[6] = {a.x, a.y, b.x, a.y, b.x, b.y};
  const float uvSecond[6] = {a.x, a.y, b.x, b.y, a.x, b.y};
  DrawTexturedTriangle2D(first, colour, texture, uvFirst);
  DrawTexturedTriangle2D(second, colour, texture, uvSecond);
}

void OpenGLES::DrawTexturedRotatedPolygon2D(FLT_POINT point, float width, float height,
                                            float angle, int centred, uint32_t colour,
                                            int texture, const float* uv) {
  const float radians = static_cast<float>(angle * kPi / 180);
  const float co = angle == 0 ? 1.0f : std::cos(radians), si = angle == 0 ? 0.0f : std::sin(radians);
  FLT_POINT k1 = point;
  // The point becomes the middle of the edge k1 to k2, not of the whole rectangle. With angle 0,
  // width 10, height 4 and point (20, 30), k1 is (15, 30), k2 (25, 30), k3 (15, 34) and k4 (25,
  // 34).
  if (centred) k1 = FLT_POINT{point.x - width / 2 * co, point.y - width / 2 * si};
  const FLT_POINT k2{k1.x + width * co, k1.y + width * si};
  const FLT_POINT k3{k1.x - height * si, k1.y + height * co};
  const FLT_POINT k4{k2.x - height * si, k2.y + height * co};
  // The triangles share the edge k2 to k3, so uv holds four pairs in the order k1 to k4 and the
  // second triangle starts at the second pair.
  const FLT_POINT first[3] = {k1, k2, k3}, second[3] = {k2, k3, k4};
  DrawTexturedTriangle2D(first, colour, texture, uv);
  DrawTexturedTriangle2D(second, colour, texture, uv ? uv + 2 : nullptr);
}

void OpenGLES::DrawTexturedDoubleTriangle2D(const FLT_POINT* points, int texture1,
                                            uint32_t colour1, const float* uv, int texture2,
                                            uint32_t colour2) {
  if (!m_stack) return;
  m_frameEmpty = 0;
  const int second = ResolveTexture(texture2, false);
  // Looked up by hand instead of through ResolveTexture, so that no blending request is left
  // pending when the first layer is skipped.
  const int first = texture1 < 0 || texture1 >= static_cast<int>(m_textures.size())
                        ? texture1
                        : static_cast<int>(m_textures[texture1].name);
  // The first layer is queued now and the second only stored, to be drawn by
  // DrawTransparent2DBuffer with an alpha given then. With the same texture in both, only the
  // stored one is needed.
  if (first != second) DrawTexturedTriangle2D(points, colour1, texture1, uv);
  const uint32_t vertex = VertexColour(colour2);
  for (int k = 0; k < 3; ++k)
    m_stack->Add2DBuffer(X(points[k].x), Y(points[k].y), second,
                         second == -1 || !uv ? nullptr : uv + 2 * k, vertex);
}

void OpenGLES::DrawGradientPolygon2D(FLT_POINT p0, FLT_POINT p1, uint32_t colour1,
                                     uint32_t colour2, int vertical) {
  if (!m_stack) return;
  m_frameEmpty = 0;
  const uint32_t c1 = VertexColour(colour1), c2 = VertexColour(colour2);
  // The two remaining corners decide the direction: vertical runs from colour1 at p0.y to colour2
  // at p1.y, otherwise the change goes from p0.x to p1.x.
  const uint32_t c10 = vertical ? c1 : c2, c01 = vertical ? c2 : c1;
  const struct {
    float x, y;
    uint32_t colour;
  } corners[6] = {{p0.x, p0.y, c1},  {p1.x, p0.y, c10}, {p0.x, p1.y, c01},
                  {p1.x, p0.y, c10}, {p0.x, p1.y, c01}, {p1.x, p1.y, c2}};
  for (const auto& c : corners) m_stack->Add2DVertex(X(c.x), Y(c.y), -1, nullptr, c.colour);
}

void OpenGLES::DrawGradientRoundPolygon2D(FLT_POINT p0, FLT_POINT p1, uint32_t colour1,
                                          uint32_t colour2, int vertical, int radius) {
  int r = std::max(radius, 0);
  // The radius may take at most half of each side: a box of 100 by 30 with radius 20 ends up with
  // 15.
  if (2 * r > p1.y - p0.y) r = static_cast<int>((p1.y - p0.y) / 2);
  if (2 * r > p1.x - p0.x) r = static_cast<int>((p1.x - p0.x) / 2);
  const float f = static_cast<float>(r);
  if (vertical) {
    // The gradient covers only the middle part. The bands beside it keep a single end colour, so
    // the corner fans, also of one colour, join them without a seam.
    DrawGradientPolygon2D({p0.x, p0.y + f}, {p1.x, p1.y - f}, colour1, colour2, 1);
    DrawGradientPolygon2D({p0.x + f, p0.y}, {p1.x - f, p0.y + f}, colour1, colour1, 1);
    DrawGradientPolygon2D({p0.x + f, p1.y - f}, {p1.x - f, p1.y}, colour2, colour2, 1);
  } else {
    DrawGradientPolygon2D({p0.x + f, p0.y}, {p1.x - f, p1.y}, colour1, colour2, 0);
    DrawGradientPolygon2D({p0.x, p0.y + f}, {p0.x + f, p1.y - f}, colour1, colour1, 0);
    DrawGradientPolygon2D({p1.x - f, p0.y + f}, {p1.x, p1.y - f}, colour2, colour2, 0);
  }
  if (r == 0) return;
  const struct {
    float sx, sy, cx, cy;
    uint32_t colour;
  } fans[4] = {{-1, -1, p0.x + f, p0.y + f, colour1},
               {1, -1, p1.x - f, p0.y + f, vertical ? colour1 : colour2},
               {-1, 1, p0.x + f, p1.y - f, vertical ? colour2 : colour1},
               {1, 1, p1.x - f, p1.y - f, colour2}};
  // Small corners get one segment per pixel of radius, larger ones half as many: radius 5 gives 5
  // segments, and radius 10 also gives 5, of 18 degrees each.
  const int n = r < 6 ? r : r / 2;
  for (const auto& fan : fans) {
    FLT_POINT rim{fan.cx + fan.sx * f, fan.cy};
    for (int j = 1; j <= n; ++j) {
      const double angle = j * (kPi / 2) / n;
      // Offsets are cut to whole pixels towards the centre: with radius 10 the first step gives
      // 9.51 and 3.09, so 9 and 3. The last step ends exactly at 0 and 10, flush with the band.
      const FLT_POINT next{fan.cx + std::trunc(static_cast<float>(fan.sx * std::cos(angle) * r)),
                           fan.cy + std::trunc(static_cast<float>(fan.sy * std::sin(angle) * r))};
      const FLT_POINT triangle[3] = {{fan.cx, fan.cy}, rim, next};
      DrawTexturedTriangle2D(triangle, fan.colour, -1, nullptr);
      rim = next;
    }
  }
}

int OpenGLES::DrawColorPolygon(const tagPOINT* points, int count, uint32_t colour) {
  if (!m_stack || count < 3) return 0;
  m_frameEmpty = 0;
  const uint32_t vertex = VertexColour(colour);
  auto corner = [&](vxlong x, vxlong y) {
    m_stack->Add2DVertex(static_cast<float>(x - m_originX), static_cast<float>(m_originY - y), -1,
                         nullptr, vertex);
  };
  if (count == 3) {
    for (int k = 0; k < 3; ++k) corner(points[k].x, points[k].y);
    return 1;
  }
  // The triangulator fills the side of the ring's first edge that lies to
  // its left, so a ring that runs clockwise on the screen (as the map's rings
  // may) is handed over from its first point instead of its last.
  int64_t twiceArea = 0;
  for (int i = 0; i < count; ++i) {
    const tagPOINT& p = points[i];
    const tagPOINT& q = points[(i + 1) % count];
    // Twice the signed area, in 64 bits because the products outgrow 32. Rows count downwards, so
    // a positive sum means clockwise on the screen: (0, 0), (10, 0), (10, 10) gives 100.
    twiceArea += int64_t{p.x} * q.y - int64_t{q.x} * p.y;
  }
  const int from = twiceArea > 0 ? 0 : count - 1, step = twiceArea > 0 ? 1 : -1;
  m_triangulator.Init(tagPOINT{-0x40000000, -0x40000000}, tagPOINT{0x3FFFFFFF, 0x3FFFFFFF});
  m_triangulator.SetNewFace();
  for (int k = 0, i = from; k < count; ++k, i += step) m_triangulator.AddPointToRing(points[i], 0.0f, 0);
  const tagPOINT& first = points[from];
  // The opposite end of the walk: the last point when starting at 0, point 0 when starting at the
  // end.
  const tagPOINT& last = points[count - 1 - from];
  // The ring must end where it began; a caller's ring that is already closed does not get its
  // first point twice.
  if (first.x != last.x || first.y != last.y) m_triangulator.AddPointToRing(first, 0.0f, 0);
  _tag_POINT3F triangle[3];
  int ids[3];
  int drawn = 0;
  // The result turns to 1 only after a triangle has been queued, so a ring that yields none
  // returns 0.
  for (bool answer = m_triangulator.GetFirstTriang(0, triangle, ids); answer;
       answer = m_triangulator.GetNextTriang(triangle, ids), drawn = 1)
    for (const _tag_POINT3F& c : triangle) corner(c.x, c.y);
  return drawn;
}

void OpenGLES::DrawModelPolygons(const float* xyz, const char* normals, int,
                                 const unsigned short* indices, int indexCount, uint32_t colour,
                                 int texture, const short* uv, int key) {
  if (!m_stack) return;
  m_frameEmpty = 0;
  const int name = ResolveTexture(texture, true);
  // Model colours always come out opaque; transparency in their top byte is dropped.
  const uint32_t vertex = Opaque(colour);
  for (int k = 0; k < indexCount; ++k) {
    // One index picks the position, normal and texture coordinates together, so the arrays must
    // run in parallel. Indices come in threes, one triangle each.
    const int i = indices[k];
    const bool textured = name != -1 && uv;
    // Texture coordinates are whole numbers in steps of 1/256: 128 means 0.5, and values above 256
    // repeat the texture.
    m_stack->Add3DVertex(X(xyz[3 * i]), Y(xyz[3 * i + 1]), xyz[3 * i + 2],
                         normals ? normals + 3 * i : nullptr, key, name,
                         textured ? uv[2 * i] / 256.0f : 0.0f,
                         textured ? uv[2 * i + 1] / 256.0f : 0.0f, vertex);
  }
}

void OpenGLES::DrawTexturedWall(const FLT_POINT* points, short height, const char* normal,
                                uint32_t colour, int texture, float u0, float du, float vt) {
  if (!m_stack) return;
  m_frameEmpty = 0;
  // Blending is not requested here even if the texture has alpha; the wall's bucket blends only
  // when something else asked for it.
  const int name = ResolveTexture(texture, false);
  const uint32_t vertex = VertexColour(colour);
  // Points 0 and 1 form the foot at height 0, points 2 and 3 the top, with 3 above 0. Both
  // triangles share the diagonal from 0 to 2, and u runs along the wall while v runs up it.
  const struct {
    int point;
    float z, u, v;
  } corners[6] = {{0, 0, u0, 0},           {1, 0, u0 + du, 0}, {2, float(height), u0 + du, vt},
                  {0, 0, u0, 0},           {2, float(height), u0 + du, vt},
                  {3, float(height), u0, vt}};
  // Key 0 puts walls in the lowest order, with depth test and lighting on.
  for (const auto& c : corners)
    m_stack->Add3DVertex(X(points[c.point].x), Y(points[c.point].y), c.z, normal, 0, name, c.u,
                         c.v, vertex);
}
