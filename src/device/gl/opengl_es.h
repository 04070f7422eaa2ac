// The OpenGL ES 1.x drawing device: the EGL holder, the draw stack, the
// texture table by name, the cameras and lights, and the primitives that
// end as triangles in the draw stack. Device layer; engine thread only.
#pragma once

#include <cstdint>

#include "device/gl/opengl_draw_stack.h"
#include "device/gl/system_opengl.h"
#include "foundation/geometry/geo_types.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/text/wide_string.h"
#include "foundation/triangulation/polygon_triangulation.h"

// One texture of the table; its index in the table is what callers hold.
struct sTextureOpenGL {
  uint32_t name;  // the library's texture name
  int width;
  int height;
  int alpha;  // drawing with it turns blending on
  int keep;   // survives ClearTextureImages with the all flag 0
};

// The parameter record of the wide lines (opengl_wide_lines.cpp).
struct sLineOpenGLParams {
  float* points;         // count pairs x, y in screen pixels
  short* heights;        // one per point (3-D line)
  int count;
  int width;             // pixels
  float* widthFactors;   // two per segment (start, end), or null
  unsigned char* flags;  // one per segment, or null: bit 0 alternative textures, bit 1 no depth test
  int texture;
  int altTexture;
  int borderTexture;
  int altBorderTexture;
  uint32_t colour;        // the solid line's
  uint32_t colour1;       // minus side; -1 = white
  uint32_t colour2;       // plus side; -1 = white
  uint32_t borderColour;
  float lateralOffset;    // half-widths towards the minus side
  float textureCarry;     // v at the start; updated by the bordered and 3-D lines
};

// Texture upload conversion: rows follow each other without gaps; 32 and
// 15 bits give R, G, B, A bytes, 24 and 16 bits R, G, B. Returns the bytes
// per pixel written, 0 for an unsupported pixel size.
int ConvertTexturePixels(int width, int height, int bits, int flip, const void* pixels,
                         uint8_t* out);

// The perspective of the tilted view: the field of view is the horizontal
// angle, pixels are square and (cx, cy) is the centre counted from the right
// and from the top.
void gluPerspectiveSquare(float fov, float width, float height, float cx, float cy, float zNear,
                          float zFar);
void gluLookAt(float eyeX, float eyeY, float eyeZ, float centreX, float centreY, float centreZ,
               float upX, float upY, float upZ);

class OpenGLES : public VxOwnNewDelete {
 public:
  static constexpr int kTextureThreshold = 768;  // unkept textures are dropped from here on

  OpenGLES();
  virtual ~OpenGLES();
  OpenGLES(const OpenGLES&) = delete;
  OpenGLES& operator=(const OpenGLES&) = delete;

  int Initialize(void* window, int width, int height);
  void InternalFreeContext();
  void Close();
  // For a window that vanished: forgets the context without any EGL call.
  void DestroySurface();
  SystemOpenGL* CreateSystemGL();
  int IsInitialized() const { return m_width >= 1 && m_height >= 1; }
  void SetEnabled(int enabled) { m_enabled = enabled; }
  int IsEnabled() const { return IsInitialized() && m_enabled; }
  int IsDepthBuffer() const { return m_system->InternalZDepth() > 16; }
  uint8_t* GetAlphaBuffer() { return m_alphaBuffer; }
  int IsFrameEmpty() const { return m_frameEmpty; }
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  OpenGLDrawStack* GetDrawStack() { return m_stack; }

  void Clear(uint32_t colour);
  void Set2DCamera();
  void SetCamera(double fov, double pitch, int farPlane, int centreFromRight, int centreY);
  void SetLight(int light, uint32_t colour, int x, int y, int z);
  void ForceDraw(int all);
  void Swap();
  void SetOverflowStop(int stop);
  int DrawTransparent2DBuffer(int start, int alpha);
  void ClearTransparent2DBuffer();

  int GetTexture(const vxchar* name) const;
  int CreateTexture(const vxchar* name, int keep);
  int AddTextureImage(int width, int height, int bits, int flip, const vxchar* name, int keep,
                      const void* pixels);
  void SetTextureImage32(int width, int height, int index, const void* pixels, bool rgb565);
  void ClearTextureImages(int all, int force);
  float GetTextureRatio(int index) const;
  int IsTextures() const { return !m_textures.empty(); }
  const sTextureOpenGL& GetTextureRecord(int index) const { return m_textures[index]; }

  void DrawTexturedTriangle2D(const FLT_POINT* points, uint32_t colour, int texture,
                              const float* uv);
  void DrawTexturedTriangle(const FLT_POINT* points, const short* heights, const char* normal,
                            int key, int texture, uint32_t colour, const float* uv);
  void DrawTexturedPolygon2D(FLT_POINT p0, FLT_POINT p1, uint32_t colour, int texture,
                             const FLT_POINT* uvCorners);
  void DrawTexturedRotatedPolygon2D(FLT_POINT point, float width, float height, float angle,
                                    int centred, uint32_t colour, int texture, const float* uv);
  void DrawTexturedDoubleTriangle2D(const FLT_POINT* points, int texture1, uint32_t colour1,
                                    const float* uv, int texture2, uint32_t colour2);
  void DrawGradientPolygon2D(FLT_POINT p0, FLT_POINT p1, uint32_t colour1, uint32_t colour2,
                             int vertical);
  void DrawGradientRoundPolygon2D(FLT_POINT p0, FLT_POINT p1, uint32_t colour1, uint32_t colour2,
                                  int vertical, int radius);
  // One ring, either way round; 1 when at least one triangle was queued.
  int DrawColorPolygon(const tagPOINT* points, int count, uint32_t colour);
  void DrawModelPolygons(const float* xyz, const char* normals, int unused,
                         const unsigned short* indices, int indexCount, uint32_t colour,
                         int texture, const short* uv, int key);
  void DrawTexturedWall(const FLT_POINT* points, short height, const char* normal,
                        uint32_t colour, int texture, float u0, float du, float vt);

  void DrawSolidWideLine2D(sLineOpenGLParams* line);
  void DrawTexturedWideLine2D(sLineOpenGLParams* line);
  void DrawTexturedWideLineWithBorder2D(sLineOpenGLParams* line);
  void DrawTexturedWideLine(sLineOpenGLParams* line);

 private:
  enum class LineKind { kSolid, kTextured, kBordered, k3D };
  struct LineCorner;
  int ResolveTexture(int texture, bool askBlending);
  float X(float x) const { return x - m_originXf; }
  float Y(float y) const { return m_originYf - y; }
  void DropContextData();
  void DeleteTexture(int index);
  void DrawWideLine(sLineOpenGLParams* line, LineKind kind);
  void LineTriangle(const sLineOpenGLParams& line, LineKind kind, const LineCorner* corners,
                    const float* uv, uint32_t colour, int segment);
  void LineCap(const sLineOpenGLParams& line, LineKind kind, FLT_POINT centre, FLT_POINT m,
               bool start, short height, int segment);

  int m_enabled = 0;
  SystemOpenGL* m_system;
  OpenGLDrawStack* m_stack = nullptr;
  vx_vector<sTextureOpenGL> m_textures;
  vx_map<VXString, int> m_names;
  vx_set<int> m_updated;
  int16_t m_originX = 0, m_originY = 0;
  float m_originXf = 0.0f, m_originYf = 0.0f;
  int m_width = 0, m_height = 0;
  float m_focal = 0.0f;
  uint8_t* m_alphaBuffer = nullptr;
  int m_frameEmpty = 1;
  cPoliPoligTriang m_triangulator;
};
