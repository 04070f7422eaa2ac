// libFuzzer target for the 3-D model stream reader: the bytes are a model
// stream; whatever opens has every tile of its first layer loaded, every
// object and material walked with each data block read to its end, every
// texture's pixels read and every object name read. Build and run as the
// other targets:
//   cmake --build build-fuzz -j8 --target model_stream_fuzz
//   build-fuzz/tests/fuzz/model_stream_fuzz -max_total_time=20
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "datafiles/memory_stream.h"
#include "foundation/containers/record_array.h"
#include "mapdata/models/model_reader.h"

namespace {

volatile uint8_t g_sink;

void Touch(const void* p, size_t n) {
  if (!p || !n) return;
  std::vector<uint8_t> copy(n);
  std::memcpy(copy.data(), p, n);
  g_sink = copy[n - 1];
}

void WalkMaterial(cDC3FileDataAccess& r, const uint8_t* material, unsigned short flags) {
  unsigned short n = 0, m = 0;
  unsigned ref = 0;
  VX3D_COLOR colour;
  if (!r.GetMaterialInfo(material, &n, &colour, &m, &ref, nullptr)) return;
  short b[6];
  r.GetMaterialBox(material, &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]);
  const uint16_t* idx = nullptr;
  const int16_t* vtx = nullptr;
  const int8_t* nrm = nullptr;
  const int16_t* tex = nullptr;
  const uint32_t* col = nullptr;
  if (r.GetMaterialIndexes(material, flags, &idx)) Touch(idx, 2u * m);
  if (r.GetMaterialVertexes(material, flags, &vtx)) Touch(vtx, 6u * n);
  if (r.GetMaterialNormals(material, flags, &nrm)) Touch(nrm, 3u * n);
  if (r.GetMaterialTexCoords(material, flags, &tex)) Touch(tex, 6u * n);
  if (r.GetMaterialColors(material, flags, &col)) Touch(col, 4u * n);
  unsigned flag = 0, w = 0, h = 0;
  const void* pixels = nullptr;
  if (r.GetTexture(ref, &flag, &w, &h, nullptr, nullptr, &pixels)) Touch(pixels, size_t(w) * h * (flag ? 4 : 2));
}

void WalkTile(cDC3FileDataAccess& r, unsigned ix, unsigned iy) {
  const uint8_t* object = nullptr;
  if (!r.SetCurrTile(ix, iy, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr) ||
      !r.StartObjectsEnumeration(ix, iy, nullptr, &object))
    return;
  for (int objects = 0; objects < 4096; ++objects) {
    unsigned short flags = 0;
    const uint8_t* material = nullptr;
    short b[6];
    r.GetObjectBox(object, &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]);
    const vxchar* name = nullptr;
    if (r.GetObjectName(object, &name)) g_sink = static_cast<uint8_t>(name[0]);
    if (r.GetModelObjectInfo(object, nullptr, &flags, nullptr, nullptr, nullptr, &material))
      for (int k = 0; k < 4096; ++k) {
        WalkMaterial(r, material, flags);
        if (!r.GetNextMaterial(material, &material)) break;
      }
    if (!r.GetNextObject(object, &object)) break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  cMemStruct bytes(1, 256);
  if (size && !bytes.set(static_cast<unsigned>(size), data)) return 0;
  VxStreamMemory stream(&bytes);
  cDC3FileDataAccess reader;
  if (!reader.Open(&stream)) return 0;
  VX3D_SCALE_LAYER_INFO layer;
  if (!reader.GetScaleLayerInfo(0, &layer)) return 0;
  double x1, y1, x2, y2;
  reader.GetMapInfo(&x1, &y1, &x2, &y2);
  const unsigned tiles = layer.tilesAcross * layer.tilesDown;
  for (unsigned k = 0; k < tiles && k < 64; ++k) WalkTile(reader, k % layer.tilesAcross, k / layer.tilesAcross);
  return 0;
}
