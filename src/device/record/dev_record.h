// VxDevRecord: the drawing device every map layer, panel and marker draws
// through: one software viewport, the embedded OpenGL ES device used when it
// is enabled, the screen's pixel density, the work space's bitmap
// containers, a cWideLine for glued roads and the 80 text-texture slots.
// Device layer; engine thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "device/gl/opengl_es.h"
#include "device/record/draw_params.h"
#include "device/record/text_measures.h"
#include "foundation/geometry/frame.h"
#include "foundation/geometry/geo_types.h"
#include "foundation/memory/memory_manager.h"

struct BMP;
struct VIEWPORT;
class cWideLine;
class VxWorkSpace;
class VxBmpContainer;
class VxFontTextureItem;

class VxDevRecord : public VxOwnNewDelete {
 public:
  static constexpr int kFontTextureSlots = 80;
  static constexpr double kDefaultPixelsPerMm = 3.0;

  VxDevRecord();
  virtual ~VxDevRecord();
  VxDevRecord(const VxDevRecord&) = delete;
  VxDevRecord& operator=(const VxDevRecord&) = delete;

  // Replaces the viewport (an output one with openGL set, which also opens
  // OpenGL ES on the host's window): 1 when the new one was made; 0 when it
  // could not be, and the record keeps its old viewport and settings.
  int Initialize(VxWorkSpace* ws, unsigned width, unsigned height, double pixelsPerMm, int openGL);

  // Accepted for 2.0 to 50.0 inches only; sets the density from the diagonal.
  int SetScreenInInchs(double inches);
  double GetScreenInInchs() const;
  double MMetersToScreenPics(double mm) const { return mm * m_pixelsPerMm; }
  double ScreenPicsToMMeters(double px) const { return px / m_pixelsPerMm; }
  void SetCoeffFont(double k) { m_fontCoeff = m_pixelsPerMm * k; }
  double GetCoeffFont() const { return m_fontCoeff; }
  double GetPixelsPerMm() const { return m_pixelsPerMm; }
  void GetSize(unsigned* width, unsigned* height) const;
  void GetSize(tagSIZE* size) const;
  void SetOutputRect(const tagRECT& rect);
  tagRECT GetOutputRect(tagRECT* rect) const;
  void RemoveOutputRect();
  void* GetBmpPoiContainerRes() const;

  VIEWPORT* GetViewport() const { return m_viewport; }
  OpenGLES& GetOpenGL() { return m_openGL; }
  cWideLine* GetWideLine() const { return m_wideLine; }
  bool IsOpenGL() const { return m_openGL.IsEnabled() != 0; }

  void FillSurface(unsigned colour);
  // The source's viewport, whole for a null rectangle, else the rectangle to
  // the same place; nothing for a null source.
  void CopyFrom(VxDevRecord* src, cFrame* rect);

  void DrawRect(const cFrame& frame, int unused, unsigned colour, unsigned short alpha);
  void DrawRoundRect(const cFrame& frame, int unused, int radius, unsigned colour, unsigned short alpha);
  void DrawHollowRect(const cFrame& frame, int lineWidth, unsigned colour);
  void DrawHollowRoundRect(const cFrame& frame, int lineWidth, int radius, unsigned colour, unsigned short alpha);
  void DrawCircle(const tagPOINT& centre, int radius, unsigned colour, unsigned short transparency);
  void DrawRect(VX_RECTANGLE_DRAW_PARAMS* params);
  void DrawRectangleOpenGL(tagRECT rect, unsigned long colour1, unsigned long colour2, int mode, int radius);
  void DrawLineOpenGL(int x1, int y1, int x2, int y2, int width, unsigned long colour);
  void WideLineAA(double x1, double y1, double x2, double y2);
  void DrawOvalArea(const VX_OVAL_POLYGON_DRAW_PARAMS*) {}
  void DrawTriangle(const VX_TRIANGLE_DRAW_PARAMS*) {}

  void DrawSimpleArea(const VX_SIMPLE_POLYGON_DRAW_PARAMS* area);
  // Every part of two or more points drawn as an open polyline.
  void DrawSimpleLine(const VX_LINE_DRAW_PARAMS* line);
  // The polygon filled with a grid of the pattern's symbol; stops after 100 ms.
  void DrawPatternArea(const VX_PATTERN_POLYGON_DRAW_PARAMS* pattern, const VX_SIMPLE_POLYGON_DRAW_PARAMS* area);

  void FillPictureParam(const tagPOINT* position, VX_PICTURE_DRAW_PARAMS* picture);
  void FillPoiPictureParam(const tagPOINT* position, VX_PICTURE_DRAW_PARAMS* picture);
  int FillTextureParam(VX_TEXTURE_DRAW_PARAMS* texture);
  int GetColorBmpTopLeft(VX_PICTURE_DRAW_PARAMS* picture, unsigned long* colour);
  int GetColorBmpBottomLeft(VX_PICTURE_DRAW_PARAMS* picture, unsigned long* colour);
  void DrawPicture(VX_PICTURE_DRAW_PARAMS* picture);
  void DrawPoiPicture(VX_PICTURE_DRAW_PARAMS* picture);
  void DrawPoiPicture(VX_PICTURE_DRAW_PARAMS* picture, BMP* bmp);
  // The bitmap as the texture "name-WxH" (made once, or again with reload)
  // drawn at (x, y), its own size or size[0] x size[1]; 8, 16, 24 and 32
  // bits only.
  void DrawBitmapOpenGL(const vxchar* name, BMP* bmp, unsigned char alpha, int reload, float x, float y,
                        float* size);
  // A bitmap rebuilt under its name and size goes into the texture made for
  // the one before; nothing when none was made yet (its first draw makes
  // it) or without OpenGL.
  void ReloadBitmapOpenGL(const vxchar* name, BMP* bmp);

  void FillSymbolParam(const tagPOINT* position, VX_MARKER_DRAW_PARAMS* marker);
  // A marker whose font or glyph the font library lacks is not drawn; the
  // first of each is traced.
  void DrawSymbol(VX_MARKER_DRAW_PARAMS* marker);

  // A new 24-bit bitmap of the OpenGL frame over the output rectangle.
  BMP* OpenGLScreenShoot();
  void ClearOpenGLData();

  void SetCurrFont(const vxchar* name, double size, double angle, int bold, int italic, int underline, int halo);
  void FillTextParam(const tagPOINT* position, const tagSIZE* offset, VX_TEXT_DRAW_PARAMS* text,
                     const vxchar* chars, tagSIZE* objectSize);
  void DrawText(VX_TEXT_DRAW_PARAMS* text, const vxchar* chars);
  void DrawTextOpenGL(VX_TEXT_DRAW_PARAMS* text, tagRECT* rect, double fontCoefficient, const vxchar* chars);
  void DrawTextRectOpenGL(VX_TEXT_DRAW_PARAMS* text, tagRECT* rect, double fontCoefficient, const vxchar* chars);
  // The slot of a label (new ones evict the slot with the lowest hit ratio);
  // -1 when every slot is hit on each request.
  int GetFontTextureItem(const vxchar* chars, double size, int bold, int italic, unsigned long colour,
                         unsigned long haloColour, int* isNew);
  VxFontTextureItem* GetFontTextureSlots() const { return m_fontTextures; }

 private:
  void FillPicture(VxBmpContainer* container, const tagPOINT* position, VX_PICTURE_DRAW_PARAMS* picture);
  BMP* LookUp(VxBmpContainer* container, const vxchar* name, int32_t* handle);
  BMP* PictureByHandle(const VX_PICTURE_DRAW_PARAMS* picture) const;
  void ShowStartPicture();
  void traceMissingMarker(const VX_MARKER_DRAW_PARAMS& marker);
  void DrawColorArea(const VX_SIMPLE_POLYGON_DRAW_PARAMS* area, uint32_t colour);
  void AddParts(const tagPOINT* points, int count, int parts, const uint32_t* sizes, bool close);
  void DrawPatternRows(const VX_PATTERN_POLYGON_DRAW_PARAMS* pattern, const tagRECT& box);
  int UploadBitmap(const vxchar* textureName, BMP* bmp, int reload, int textureW, int textureH);
  FLT_POINT LabelAlignShift(unsigned align) const;
  void RenderLabel(int slot, const VX_TEXT_DRAW_PARAMS* text, const vxchar* chars, int boxW, int boxH,
                   const tagSIZE& extra, uint32_t halo, int textureW, int textureH);

  VIEWPORT* m_viewport = nullptr;
  VxBmpContainer* m_poiContainer = nullptr;
  VxBmpContainer* m_pictContainer = nullptr;
  uint32_t m_spare1 = 0;
  double m_pixelsPerMm = kDefaultPixelsPerMm;
  double m_diagonal = 0.0;
  double m_fontCoeff = 25.4 / 72;  // millimetres per typographic point
  double m_inches = 0.0;
  uint32_t m_spare2 = 0;
  cWideLine* m_wideLine;
  OpenGLES m_openGL;
  VxFontTextureItem* m_fontTextures;
  std::vector<std::u16string> m_missingMarkers;  // font name and glyph code of each traced
  // The coverage buffer the OpenGL text path needs, given to the viewport
  // while OpenGL ES is open (the viewport never owns it).
  uint8_t* m_coverage = nullptr;
  // What FillTextParam measured, dropped with the viewport.
  VxTextMeasures m_measures;
};

// The two records of the program: the map image kept between frames, and
// the frame handed to the host (the only one that opens OpenGL ES). Made by
// start-up, null before.
extern VxDevRecord* g_pMapDevRecord;
extern VxDevRecord* g_pCommonDevRecord;
