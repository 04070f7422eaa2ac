// VxDrawTexture, the building layer of the tilted software view: houses
// turned into roof polygons and shaded wall quads with back faces culled,
// drawn far to near (opaque) or near to far through the draw-once mask
// (translucent), and the screen fills that honour the mask. Device layer.
#pragma once

#include <cstdint>

#include "device/record/bit_buffer.h"
#include "device/record/draw_params.h"
#include "device/scene3d/house_records.h"
#include "device/scene3d/scan_tables.h"
#include "device/scene3d/view_settings.h"
#include "foundation/geometry/geo_types.h"
#include "foundation/memory/memory_manager.h"

struct VIEWPORT;

class VxDrawTexture : public VxDraw, public VxOwnNewDelete {
 public:
  static constexpr uint8_t kTransparentAlpha = 196;

  VxDrawTexture();

  void SetObjectContainer(vx_vector<c3DObject>* objects) { m_objects = objects; }
  void Clear();
  void Reset();
  void StartDraw(VxDevRecord* dev, VX_VIEW_SETTINGS* settings, VxProjection* projection);
  bool AddHouse(VX_VIEW_OBJ_SET* set, const VX_3D_SIMPLE_POLYGON_DRAW_PARAMS* params, int heightMetres,
                double texelsPerMetre, unsigned int houseId);
  void Draw(VxDevRecord* dev, VX_VIEW_SETTINGS* settings, VxProjection* projection, cMaskMap* mask) override;

  const vx_vector<cHouseTexture>& Records() const { return m_houses; }
  const vx_vector<tagPOINT>& Vertices() const { return m_vertices; }
  const vx_vector<VX_TEXTURE_DRAW_PARAMS>& Textures() const { return m_textures; }
  int DrawOnce() const { return m_drawOnce; }

  void SetWallDrawParams(unsigned long colour, unsigned char level, bool transparent);
  // The mask of a new frame: the device's size, every pixel undrawn.
  void ResetMask(VxDevRecord* dev);
  VxBitBuffer& Mask() { return m_mask; }

  // The polygon's transparency byte is read as its alpha (255 opaque). Each
  // returns 1 when it drew or had nothing to draw, 0 when it gave up.
  int DrawPolygon(VxDevRecord* dev, const VX_SIMPLE_POLYGON_DRAW_PARAMS* params);
  int DrawConvexPolygon(VxDevRecord* dev, const VX_SIMPLE_POLYGON_DRAW_PARAMS* params,
                        const unsigned* top = nullptr, const unsigned* bottom = nullptr);
  int DrawCustomPolygon(VxDevRecord* dev, const VX_SIMPLE_POLYGON_DRAW_PARAMS* params,
                        const unsigned* top = nullptr, const unsigned* bottom = nullptr);
  int DrawLine(VxDevRecord* dev, tagPOINT from, tagPOINT to, uint16_t colour, unsigned alpha);
  int DrawPolyline(VxDevRecord* dev, VX_VIEW_SETTINGS* settings, const VX_LINE_DRAW_PARAMS* line);

 private:
  struct ClipBox {
    int left, top, right, bottom;  // all inclusive
  };
  static bool GetClipBox(VIEWPORT* vp, ClipBox* box);
  bool MaskCovers(const ClipBox& box) const;
  void FillSpan(VIEWPORT* vp, int y, int x1, int x2, uint16_t colour, unsigned alpha, bool opaque);

  void UpdateTextures(VxDevRecord* dev, VX_PALETTE_TYPE palette);
  void TextureScaleParams(VxProjection* projection, double texelsPerMetre);
  bool IsClippedEdge(const tagPOINT& p, const tagPOINT& q) const;
  void AddWalls(VxProjection* projection, const VX_3D_SIMPLE_POLYGON_DRAW_PARAMS* params, const tagPOINT* ring,
                unsigned n, size_t tops, bool outer, int height, bool solid);
  void DrawWall(VxDevRecord* dev, const cHouseTexture& wall, VX_TEXTURE_ARR* arr);
  uint32_t KeyColour(uint32_t otherwise) const;
  void DrawSolid(VxDevRecord* dev, const tagPOINT* points, int count, const uint32_t* sizes, int parts,
                 uint32_t colour, bool outline);
  void DrawSolidWall(VxDevRecord* dev, const cHouseTexture& wall);
  void DrawSolidRoof(VxDevRecord* dev, const c3DObject& object);
  void SetTextureFrame(VxProjection* projection, const tagPOINT& p, const tagPOINT& q, int len4, int height,
                       const DBL_POINT3& top, const DBL_POINT3& topQ, const DBL_POINT3& bottom, cHouseTexture* wall);
  int DrawTextureWall(VxDevRecord* dev, const cHouseTexture& wall, VX_TEXTURE_ARR* arr);
  int DrawTexture(VxDevRecord* dev, const tagPOINT* quad, const cHouseTexture& wall, const VX_TEXTURE_ARR& arr);
  int DrawConvexTexture(VxDevRecord* dev, const tagPOINT* quad, unsigned top, unsigned bottom,
                        const cHouseTexture& wall, const VX_TEXTURE_ARR& arr);
  const uint16_t* SetActiveTexture(const VX_TEXTURE_ARR& arr, int index, const uint16_t** last) const;
  void ColoriseTextures(uint16_t from, uint16_t to);

  double m_focal = 0;
  tagPOINT m_centre{0, 0};
  vx_vector<VX_TEXTURE_DRAW_PARAMS> m_textures;
  uint8_t m_texturesDirty = 1;
  uint32_t m_options = 1;  // bit 0: window band
  bool m_transparent = true;
  uint32_t m_outlineColour = 0;
  uint8_t m_wallLevel = 2;
  double m_textureScale = 0, m_farDepth = 0;
  int32_t m_roofMargin = 0, m_groundMargin = 0;
  int32_t m_clipRow = 0;
  int32_t m_bandLow = 0, m_bandHigh = 0;
  int32_t m_objectCount = 0;
  vx_vector<cHouseTexture> m_houses;
  vx_vector<tagPOINT> m_vertices;
  vx_vector<DBL_POINT3> m_cameraPoints;  // of the vertices, for the texture planes
  vx_vector<c3DObject>* m_objects = nullptr;
  VxBitBuffer m_mask;
  int m_drawOnce = 1;
  VxScanTables m_tables;
};
