// cDC3FileDataAccess: the reader of a map's 3-D model stream (the tiles of
// textured models a map may carry). It reads the header and the layer
// table, loads one tile at a time whole and answers for the objects,
// materials and textures of the loaded tile by pointers into it. Every
// link, count, block and texture reference is outside data and is checked
// against the tile before use. Map data layer; engine thread.
#pragma once

#include <cstdint>

#include "foundation/containers/record_array.h"
#include "foundation/vx_types.h"

class VxStream;

// One layer of tiles as the reader hands it out.
struct VX3D_SCALE_LAYER_INFO {
  uint32_t scaleFrom, scaleTo;
  int32_t centerX, centerY;
  int32_t x1, y1, x2, y2;
  uint32_t unitsAcross, unitsDown;
  uint32_t tilesAcross, tilesDown;
  uint32_t tileWidth, tileHeight;
};

// The six colour bytes of a material, in stored order.
struct VX3D_COLOR {
  uint8_t bytes[6];
};

// Format flags of an object's materials.
enum : uint16_t {
  VX3D_INDEXED = 0x200,
  VX3D_NORMALS = 0x100,
  VX3D_COLOURS = 0x80,
  VX3D_TEXCOORDS = 0x40,
};

class cDC3FileDataAccess {
 public:
  static constexpr unsigned kHeaderSize = 72;
  static constexpr unsigned kLayerSize = 40;

  cDC3FileDataAccess();
  cDC3FileDataAccess(const cDC3FileDataAccess&) = delete;
  cDC3FileDataAccess& operator=(const cDC3FileDataAccess&) = delete;

  int Open(VxStream* stream);
  void Close();
  void ResetObjectsMemory();
  bool HasStream() const { return m_stream != nullptr; }
  int GetLayout() const;
  int32_t GetLinkedMapUniqueID() const;
  int GetMapInfo(double* x1, double* y1, double* x2, double* y2) const;
  int GetScaleLayerInfo(int layer, VX3D_SCALE_LAYER_INFO* info) const;
  int SetCurrTile(unsigned ix, unsigned iy, int* t1, int* t2, int* t3, int* t4, int* t5, int* t6);
  int StartObjectsEnumeration(unsigned ix, unsigned iy, unsigned* count, const uint8_t** first) const;
  int GetNextObject(const uint8_t* object, const uint8_t** next) const;
  int GetObjectBox(const uint8_t* object, short* xmin, short* ymin, short* hmin, short* xmax, short* ymax,
                   short* hmax) const;
  int GetModelObjectInfo(const uint8_t* object, unsigned* value, unsigned short* formatFlags,
                         unsigned* vertexCapacity, unsigned* indexCapacity, unsigned short* shortValue,
                         const uint8_t** firstMaterial) const;
  int GetObjectName(const uint8_t* object, const vxchar** name);

  int GetNextMaterial(const uint8_t* material, const uint8_t** next) const;
  int GetMaterialInfo(const uint8_t* material, unsigned short* n, VX3D_COLOR* colour, unsigned short* m,
                      unsigned* textureRef, unsigned short* shortValue) const;
  int GetMaterialBox(const uint8_t* material, short* xmin, short* ymin, short* hmin, short* xmax, short* ymax,
                     short* hmax) const;
  int GetMaterialIndexes(const uint8_t* material, unsigned short flags, const uint16_t** out) const;
  int GetMaterialVertexes(const uint8_t* material, unsigned short flags, const int16_t** out) const;
  int GetMaterialNormals(const uint8_t* material, unsigned short flags, const int8_t** out) const;
  int GetMaterialTexCoords(const uint8_t* material, unsigned short flags, const int16_t** out) const;
  int GetMaterialColors(const uint8_t* material, unsigned short flags, const uint32_t** out) const;
  int GetTexture(unsigned textureRef, unsigned* flag, unsigned* width, unsigned* height, unsigned* value1,
                 unsigned* value2, const void** pixels) const;

 private:
  enum Block { kIndexes, kVertexes, kNormals, kTexCoords, kColours, kBlocks };
  struct Entry {
    uint16_t objects = 0, second = 0, column = 0, row = 0;
    uint32_t objectOffset = 0, objectSize = 0, textureOffset = 0, textureSize = 0, nameBase = 0;
    int16_t values[6] = {0, 0, 0, 0, 0, 0};
  };

  bool Usable() const;
  bool LoadTile(unsigned ix, unsigned iy, unsigned k);
  bool ReadAt(uint32_t position, void* out, uint32_t n);
  bool ReadBlock(uint32_t position, uint32_t size, cMemStruct* into);
  // The record at p when its fixed part and its first link lie inside the
  // object block; null otherwise.
  const uint8_t* InObjects(const uint8_t* p, unsigned fixed) const;
  // The data block of a material, checked to lie inside the object block.
  const uint8_t* BlockOf(const uint8_t* material, unsigned short flags, Block block) const;
  const uint8_t* LayerRecord(int layer) const;

  cMemStruct m_layers;
  cMemStruct m_objects;
  cMemStruct m_textures;
  cMemStruct m_name;
  uint8_t m_header[kHeaderSize];
  int m_layer = -1;
  int64_t m_tile = -1;
  Entry m_entry;
  VxStream* m_stream = nullptr;
};
