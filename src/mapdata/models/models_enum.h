// Vx3DModelsEnum walks the 3-D models of the main map that the view can see:
// the tiles of the model stream's first layer that meet the view's frame,
// and in each the objects whose boxes are visible. Vx3DModel is the
// caller's handle to one object: it walks the object's materials and turns
// their vertices into plane coordinates. Map data layer; engine thread.
#pragma once

#include <cstdint>

#include "foundation/containers/record_array.h"
#include "foundation/geometry/frame.h"
#include "mapdata/models/model_reader.h"

class VxMapCatalog;
class VxProjection;
struct VX_VIEW_SETTINGS;
class Vx3DModelsEnum;

class Vx3DModel {
 public:
  Vx3DModel();
  Vx3DModel(const Vx3DModel&) = delete;
  Vx3DModel& operator=(const Vx3DModel&) = delete;

  int GetInfo(unsigned* value, unsigned short* formatFlags, unsigned* vertexCapacity, unsigned* indexCapacity,
              unsigned short* shortValue) const;
  int GetObjectName(const vxchar** name) const;
  int StartMaterialEnum();
  int GetMaterialInfo(unsigned short* n, VX3D_COLOR* colour, unsigned short* m, unsigned* textureRef,
                      unsigned short* shortValue) const;
  int GetMaterialBox(short* xmin, short* ymin, short* hmin, short* xmax, short* ymax, short* hmax) const;
  int GetNextMaterial();
  // Vertices as plane x, plane y and screen height floats; indexes rebased
  // on the first one. Normals, colours and texture coordinates point into
  // the tile as stored (layout 0 does not align them: read with memcpy). A
  // material larger than the object's capacities, or whose rebased indexes
  // leave its vertices, gives nothing (0).
  int GetMaterialData(float** vertices, char** normals, uint32_t** colours, short** texCoords,
                      unsigned short** indexes);
  int GetTexture(unsigned textureRef, unsigned* flag, unsigned* width, unsigned* height, unsigned* value1,
                 unsigned* value2, const void** pixels, unsigned* textureNumber) const;
  int32_t GetUniqueIndMap() const;
  const cFrame& GetBox() const { return m_box; }

 private:
  friend class Vx3DModelsEnum;
  bool SizeBuffers();
  const cDC3FileDataAccess* Reader() const;

  cFrame m_box;
  Vx3DModelsEnum* m_enum = nullptr;
  uint32_t m_textureBase = 0;
  unsigned m_value = 0;
  unsigned short m_flags = 0;
  unsigned m_vertexCapacity = 0;
  unsigned m_indexCapacity = 0;
  unsigned short m_shortValue = 0;
  const uint8_t* m_firstMaterial = nullptr;
  const uint8_t* m_material = nullptr;
  cMemStruct m_vertices;
  cMemStruct m_indexes;
};

class Vx3DModelsEnum {
 public:
  explicit Vx3DModelsEnum(VxProjection* projection);
  ~Vx3DModelsEnum();
  Vx3DModelsEnum(const Vx3DModelsEnum&) = delete;
  Vx3DModelsEnum& operator=(const Vx3DModelsEnum&) = delete;

  void SetMapCatalog(VxMapCatalog* catalog) { m_catalog = catalog; }
  int GetFirstObject(VX_VIEW_SETTINGS* settings, Vx3DModel* model);
  int GetNextObject(Vx3DModel* model);

  int InitByFrame(VX_VIEW_SETTINGS* settings);
  int NextTile();
  int ScanNextObjectBox(Vx3DModel* model);

  cDC3FileDataAccess* GetReader() { return m_reader; }
  const cDC3FileDataAccess* GetReader() const { return m_reader; }
  int64_t TileCounter() const { return m_tile; }

 private:
  friend class Vx3DModel;
  // The geo point of a position in model units of the current tile.
  tagPOINT GeoOf(float u, float v) const;
  int TakeObject(Vx3DModel* model);
  int Advance();

  VxProjection* m_projection;
  cDC3FileDataAccess* m_reader;
  VxMapCatalog* m_catalog = nullptr;
  VX3D_SCALE_LAYER_INFO m_layer{};
  int64_t m_tile = -1;
  unsigned m_column = 0, m_row = 0;
  int64_t m_originX = 0, m_originY = 0;
  float m_scaleX = 0, m_scaleY = 0;
  const uint8_t* m_object = nullptr;
  cFrame m_clip;
  cFrame64 m_geoFrame;
};
