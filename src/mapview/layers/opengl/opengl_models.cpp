// The OpenGL map pass's 3-D models: the main map's models the view sees,
// near enough, each material drawn lit with its texture, which is loaded
// from the model stream the first time its number is drawn.
#include <algorithm>
#include <cstring>
#include <string>

#include "device/record/dev_record.h"
#include "mapdata/models/models_enum.h"
#include "mapview/layers/base_map/draw_map.h"
#include "mapview/layers/opengl/opengl_styles.h"

namespace {

constexpr int kStoredUvUnits = 3;  // s, t, r per vertex; the drawer takes s, t
constexpr int kTrueColourBits = 32, kHighColourBits = 16;

// The material colour's first four bytes as a word, red and blue exchanged.
uint32_t materialColour(const VX3D_COLOR& c) {
  return uint32_t(c.bytes[2]) | uint32_t(c.bytes[1]) << 8 | uint32_t(c.bytes[0]) << 16 | uint32_t(c.bytes[3]) << 24;
}

}  // namespace

const short* VxModelUvPairs(const short* stored, unsigned n, vx_vector<short>* out) {
  out->resize(size_t(2) * n);
  const char* at = reinterpret_cast<const char*>(stored);
  for (unsigned k = 0; k < n; ++k)
    std::memcpy(&(*out)[2 * k], at + k * kStoredUvUnits * sizeof(short), 2 * sizeof(short));
  return out->data();
}

int VxDrawMap::ModelTexture(OpenGLES& gl, const Vx3DModel& model, unsigned textureRef) {
  unsigned flag = 0, width = 0, height = 0, value1 = 0, value2 = 0, number = 0;
  const void* pixels = nullptr;
  if (!model.GetTexture(textureRef, &flag, &width, &height, &value1, &value2, &pixels, &number)) return -1;
  std::u16string name;
  for (char ch : std::to_string(number)) name += char16_t(ch);
  const int texture = gl.GetTexture(name.c_str());
  if (texture != -1) return texture;
  // Flag 1: four bytes a pixel; flag 0: 5-6-5 in two bytes.
  const int bits = flag ? kTrueColourBits : kHighColourBits;
  return gl.AddTextureImage(int(width), int(height), bits, 0, name.c_str(), 0, pixels);
}

int VxDrawMap::DrawOpenGL3DModels(VX_VIEW_OBJ_SET& set) {
  if (!m_models) return 0;
  VX_VIEW_SETTINGS& s = *set.settings;
  OpenGLES& gl = set.device->GetOpenGL();
  const cFrame& clip = s.planeFrame;
  const int32_t depth = clip.y2 - clip.y1;
  const int32_t limit = std::min(depth, s.highObjects[VX_HIGH_MODELS].pixels);
  Vx3DModel model;
  int drawn = 0;
  for (int more = m_models->GetFirstObject(&s, &model), first = 1; more; more = m_models->GetNextObject(&model)) {
    if (first) {
      first = 0;
      const int32_t map = model.GetUniqueIndMap();
      if (map != m_modelMap) {
        if (m_modelMap != -1) gl.ClearTextureImages(0, 1);
        m_modelMap = map;
      }
    }
    if (clip.y2 - model.GetBox().y2 > limit) continue;
    drawn |= DrawModelMaterials(gl, model);
  }
  return drawn;
}

int VxDrawMap::DrawModelMaterials(OpenGLES& gl, Vx3DModel& model) {
  int drawn = 0;
  for (int more = model.StartMaterialEnum(); more; more = model.GetNextMaterial()) {
    unsigned short n = 0, m = 0, shortValue = 0;
    unsigned textureRef = 0;
    VX3D_COLOR colour{};
    float* vertices = nullptr;
    char* normals = nullptr;
    uint32_t* colours = nullptr;
    short* stored = nullptr;
    unsigned short* indexes = nullptr;
    if (!model.GetMaterialInfo(&n, &colour, &m, &textureRef, &shortValue) ||
        !model.GetMaterialData(&vertices, &normals, &colours, &stored, &indexes) || !vertices || !indexes)
      continue;
    const short* uv = stored ? VxModelUvPairs(stored, n, &m_modelUv) : nullptr;
    const int texture = stored ? ModelTexture(gl, model, textureRef) : -1;
    gl.DrawModelPolygons(vertices, normals, 0, indexes, m, materialColour(colour), texture, uv, 0);
    drawn = 1;
  }
  return drawn;
}
