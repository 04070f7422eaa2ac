/*
 * Walks the models visible in a view and turns their stored data into plane coordinates for
 * drawing. GetFirstObject opens the map's model stream, picks the first overlapping tile and looks
 * for a visible object; GetNextObject goes on from there, through the tile and then the following
 * ones. A Vx3DModel copies the object's fields but keeps using the enumerator's reader, tile
 * origin and scale, so it must be finished with before the enumerator moves on. For a model,
 * StartMaterialEnum comes first, then GetMaterialData and GetNextMaterial in turn.
 */
#include "mapdata/models/models_enum.h"

#include <cstring>

#include "datafiles/stream.h"
#include "device/scene3d/view_settings.h"
#include "mapdata/catalog/map_catalog.h"
#include "projection/map_projection.h"

namespace {

// This is 2^32 / 360, the inverse of the factor in GetMapInfo, so the map corners return to the
// stored units.
const double kGeoUnitsPerDegree = 11930464.711111112;
// No material holds more than 65535 vertices or indexes, so larger stated
// capacities take no more room than that.
const unsigned kMostPerMaterial = 0xFFFF;

// Truncation toward zero, held to the 32-bit range a geo unit has.
vxlong Trunc(float v) {
  // Casting a float outside the target range is undefined, hence the limits. The negated test also
  // catches NaN, which becomes INT32_MIN.
  if (!(v > -2147483648.0f)) return INT32_MIN;
  if (!(v < 2147483648.0f)) return INT32_MAX;
  return static_cast<vxlong>(v);
}

// Copies bytes because the values may lie at odd addresses in the tile, where reading through the
// pointer could fault on some machines.
int16_t StoredI16(const int16_t* p, unsigned i) {
  int16_t v;
  std::memcpy(&v, reinterpret_cast<const uint8_t*>(p) + 2 * i, 2);
  return v;
}

uint16_t StoredU16(const uint16_t* p, unsigned i) {
  uint16_t v;
  std::memcpy(&v, reinterpret_cast<const uint8_t*>(p) + 2 * i, 2);
  return v;
}

unsigned Capped(unsigned capacity) { return capacity < kMostPerMaterial ? capacity : kMostPerMaterial; }

}  // namespace

// ---- Vx3DModelsEnum ----

Vx3DModelsEnum::Vx3DModelsEnum(VxProjection* projection)
    : m_projection(projection), m_reader(new cDC3FileDataAccess) {}

// Only the reader is owned; the projection is borrowed and has to outlive the enumerator.
Vx3DModelsEnum::~Vx3DModelsEnum() { delete m_reader; }

// Maps tile-local model units to geo units using the origin and scale NextTile set. With an origin
// of 5000000 and a scale of 1000, u = 20 gives 5020000.
tagPOINT Vx3DModelsEnum::GeoOf(float u, float v) const {
  return tagPOINT{Trunc(static_cast<float>(m_originX) + u * m_scaleX),
                  Trunc(static_cast<float>(m_originY) + v * m_scaleY)};
}

int Vx3DModelsEnum::InitByFrame(VX_VIEW_SETTINGS* settings) {
  if (!m_catalog || !m_reader || !settings) return 0;
  m_clip = settings->planeFrame;
  m_projection->ScreenToGeoRotate64(&m_clip, &m_geoFrame);
  if (settings->mainMapIndex == -1) return 0;
  const uint32_t map = static_cast<uint32_t>(settings->mainMapIndex);
  if (m_reader->HasStream()) {
    // An open reader is kept while its stream belongs to the same map and the catalog still has
    // that stream. A different map falls through to the opening below; the same map without a
    // stream ends here.
    const bool same = m_reader->GetLinkedMapUniqueID() == static_cast<int32_t>(m_catalog->GetUniqueId(map));
    if (!same || !m_catalog->GetModelsStream(map)) {
      m_layer = VX3D_SCALE_LAYER_INFO{};
      m_reader->Close();
      if (same) return 0;
    }
  }
  if (!m_reader->HasStream()) {
    VxStream* stream = m_catalog->GetModelsStream(map);
    if (!stream || !m_reader->Open(stream)) return 0;
  }
  double x1, y1, x2, y2;
  if (!m_reader->GetMapInfo(&x1, &y1, &x2, &y2)) return 0;
  cFrame64 covered;
  covered.x1 = static_cast<int64_t>(x1 * kGeoUnitsPerDegree);
  covered.y1 = static_cast<int64_t>(y1 * kGeoUnitsPerDegree);
  covered.x2 = static_cast<int64_t>(x2 * kGeoUnitsPerDegree);
  covered.y2 = static_cast<int64_t>(y2 * kGeoUnitsPerDegree);
  if (!covered.IsOverlapped(m_geoFrame)) return 0;
  VX3D_SCALE_LAYER_INFO layer;
  // Only layer 0 is used, which is also the layer Open makes current in the reader.
  if (!m_reader->GetScaleLayerInfo(0, &layer)) return 0;
  const uint32_t s = settings->effectiveScale;
  // A grid without model units has no positions: nothing of it is shown.
  if (s < layer.scaleFrom || s >= layer.scaleTo || !layer.unitsAcross || !layer.unitsDown) return 0;
  m_layer = layer;
  // NextTile starts at m_tile + 1, so -1 makes it begin with tile 0.
  m_tile = -1;
  return NextTile();
}

// Loads the next tile that overlaps the frame, passing over those that are empty or can't be read.
// Pointers into the previous tile end with it.
int Vx3DModelsEnum::NextTile() {
  if (!m_reader->HasStream()) return 0;
  const int64_t count = int64_t(m_layer.tilesAcross) * m_layer.tilesDown;
  int64_t k = m_tile + 1;
  for (; k < count; ++k) {
    // Reverses the reader's row-by-row numbering: with 5 across, 17 is column 2 of row 3. A width
    // of 0 makes count 0, so this division is not reached.
    const unsigned ix = static_cast<unsigned>(k % m_layer.tilesAcross);
    const unsigned iy = static_cast<unsigned>(k / m_layer.tilesAcross);
    cFrame64 tile;
    tile.x1 = m_layer.x1 + int64_t(ix) * m_layer.tileWidth;
    tile.x2 = tile.x1 + m_layer.tileWidth;
    tile.y1 = m_layer.y1 + int64_t(iy) * m_layer.tileHeight;
    tile.y2 = tile.y1 + m_layer.tileHeight;
    // The overlap is tested first so that tiles outside the frame are not read from the stream.
    if (tile.IsOverlapped(m_geoFrame) && m_reader->SetCurrTile(ix, iy, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                               nullptr)) {
      m_column = ix;
      m_row = iy;
      m_originX = tile.x1;
      m_originY = tile.y1;
      break;
    }
  }
  if (k >= count) {
    // Marks the end of the walk; GetNextObject then refuses to go on.
    m_tile = -1;
    return 0;
  }
  m_tile = k;
  if (!m_reader->StartObjectsEnumeration(m_column, m_row, nullptr, &m_object)) return 0;
  // Geo units per model unit. InitByFrame has refused a grid with 0 units, so the divisors are not
  // 0.
  m_scaleX = static_cast<float>(m_layer.tileWidth) / static_cast<float>(m_layer.unitsAcross);
  m_scaleY = static_cast<float>(m_layer.tileHeight) / static_cast<float>(m_layer.unitsDown);
  return 1;
}

int Vx3DModelsEnum::Advance() {
  const uint8_t* next = nullptr;
  if (m_reader->GetNextObject(m_object, &next)) {
    m_object = next;
    return 1;
  }
  return NextTile();
}

// Tests the current object before moving, so GetNextObject must call Advance first or it would
// return the same object again.
int Vx3DModelsEnum::ScanNextObjectBox(Vx3DModel* model) {
  for (;;) {
    short xmin, ymin, hmin, xmax, ymax, hmax;
    if (!m_reader->GetObjectBox(m_object, &xmin, &ymin, &hmin, &xmax, &ymax, &hmax)) return 0;
    const tagPOINT lo = GeoOf(xmin, ymin), hi = GeoOf(xmax, ymax);
    cFrame plane;
    m_projection->GeoToPlane(cFrame(lo.x, lo.y, hi.x, hi.y), plane);
    // The height is scaled by 0.1 just as GetMaterialData does for vertices, so the visibility
    // test and the drawn model agree.
    const vxlong h = static_cast<vxlong>(m_projection->MetersToScreen(hmax) * 0.1);
    if (m_projection->GetLean()->IsBoxVizible(plane, h)) {
      model->m_box = plane;
      return 1;
    }
    if (!Advance()) return 0;
  }
}

int Vx3DModelsEnum::TakeObject(Vx3DModel* model) {
  model->m_enum = this;
  return m_reader->GetModelObjectInfo(m_object, &model->m_value, &model->m_flags, &model->m_vertexCapacity,
                                      &model->m_indexCapacity, &model->m_shortValue, &model->m_firstMaterial);
}

int Vx3DModelsEnum::GetFirstObject(VX_VIEW_SETTINGS* settings, Vx3DModel* model) {
  if (!model || !InitByFrame(settings) || !ScanNextObjectBox(model)) return 0;
  return TakeObject(model);
}

int Vx3DModelsEnum::GetNextObject(Vx3DModel* model) {
  if (!model || m_tile < 0 || !Advance() || !ScanNextObjectBox(model)) return 0;
  return TakeObject(model);
}

// ---- Vx3DModel ----

Vx3DModel::Vx3DModel() : m_vertices(4, 96), m_indexes(2, 64) {}

const cDC3FileDataAccess* Vx3DModel::Reader() const { return m_enum ? m_enum->GetReader() : nullptr; }

int Vx3DModel::GetInfo(unsigned* value, unsigned short* formatFlags, unsigned* vertexCapacity,
                       unsigned* indexCapacity, unsigned short* shortValue) const {
  if (value) *value = m_value;
  if (formatFlags) *formatFlags = m_flags;
  if (vertexCapacity) *vertexCapacity = m_vertexCapacity;
  if (indexCapacity) *indexCapacity = m_indexCapacity;
  if (shortValue) *shortValue = m_shortValue;
  return 1;
}

// Asks for the enumerator's current object, so the name matches this model only until the
// enumerator moves.
int Vx3DModel::GetObjectName(const vxchar** name) const {
  return m_enum && m_enum->m_reader->GetObjectName(m_enum->m_object, name);
}

// Three floats per vertex: a stated capacity of 70000 is held to 65535 and takes 196605 floats. A
// capacity of 0 counts as success whatever set answers.
bool Vx3DModel::SizeBuffers() {
  const unsigned vertices = 3 * Capped(m_vertexCapacity), indexes = Capped(m_indexCapacity);
  return (m_vertices.set(vertices, nullptr) || !vertices) && (m_indexes.set(indexes, nullptr) || !indexes);
}

// Leaves the first material current, so a caller uses it before calling GetNextMaterial.
int Vx3DModel::StartMaterialEnum() {
  if (!m_enum || !SizeBuffers()) return 0;
  m_material = m_firstMaterial;
  const uint32_t tiles = m_enum->m_layer.tilesAcross * m_enum->m_layer.tilesDown;
  // Gives each tile its own range of texture numbers. With 20 tiles a range is 214748364 wide and
  // tile 17 starts at 3650722188; the tile number is below the count, so the product stays within
  // 32 bits.
  m_textureBase = tiles ? static_cast<uint32_t>(m_enum->m_tile) * (0xFFFFFFFFu / tiles) : 0;
  return 1;
}

int Vx3DModel::GetMaterialInfo(unsigned short* n, VX3D_COLOR* colour, unsigned short* m, unsigned* textureRef,
                               unsigned short* shortValue) const {
  const cDC3FileDataAccess* reader = Reader();
  return reader && reader->GetMaterialInfo(m_material, n, colour, m, textureRef, shortValue);
}

int Vx3DModel::GetMaterialBox(short* xmin, short* ymin, short* hmin, short* xmax, short* ymax, short* hmax) const {
  const cDC3FileDataAccess* reader = Reader();
  return reader && reader->GetMaterialBox(m_material, xmin, ymin, hmin, xmax, ymax, hmax);
}

int Vx3DModel::GetNextMaterial() {
  const cDC3FileDataAccess* reader = Reader();
  const uint8_t* next = nullptr;
  if (!reader || !reader->GetNextMaterial(m_material, &next)) return 0;
  m_material = next;
  return 1;
}

// Vertices and indexes are converted into the model's buffers, which the next call reuses;
// normals, colours and texture coordinates point into the tile itself.
int Vx3DModel::GetMaterialData(float** vertices, char** normals, uint32_t** colours, short** texCoords,
                               unsigned short** indexes) {
  *vertices = nullptr;
  *normals = nullptr;
  *colours = nullptr;
  *texCoords = nullptr;
  *indexes = nullptr;
  const cDC3FileDataAccess* reader = Reader();
  unsigned short n = 0, m = 0;
  if (!reader || !reader->GetMaterialInfo(m_material, &n, nullptr, &m, nullptr, nullptr) || !SizeBuffers()) return 0;
  // The buffers are sized by the object's capacities, so a material claiming more would be written
  // past their end.
  if (n > Capped(m_vertexCapacity) || m > Capped(m_indexCapacity)) return 0;
  const uint16_t* stored = nullptr;
  unsigned short* rebased = reinterpret_cast<unsigned short*>(m_indexes.getAll(nullptr));
  if (m && reader->GetMaterialIndexes(m_material, m_flags, &stored)) {
    const uint16_t first = StoredU16(stored, 0);
    for (unsigned i = 0; i < m; ++i) {
      // Indexes are made relative to the first one: 100, 101, 102 become 0, 1, 2. An index below
      // the first wraps to a large number, 99 to 65535, and the next test refuses it.
      rebased[i] = static_cast<uint16_t>(StoredU16(stored, i) - first);
      if (rebased[i] >= n) return 0;
    }
    *indexes = rebased;
  }
  const int16_t* uvz = nullptr;
  if (n && reader->GetMaterialVertexes(m_material, m_flags, &uvz)) {
    float* out = reinterpret_cast<float*>(m_vertices.getAll(nullptr));
    const VxProjection* projection = m_enum->m_projection;
    for (unsigned i = 0; i < n; ++i) {
      // A stored vertex is three 16-bit values: two tile-local positions and a height.
      const tagPOINT geo = m_enum->GeoOf(StoredI16(uvz, 3 * i), StoredI16(uvz, 3 * i + 1));
      DBL_POINT plane{0, 0};
      projection->GeoToPlane(&geo, &plane);
      out[3 * i] = static_cast<float>(plane.x);
      out[3 * i + 1] = static_cast<float>(plane.y);
      out[3 * i + 2] = static_cast<float>(projection->MetersToScreen(StoredI16(uvz, 3 * i + 2)) * 0.1);
    }
    *vertices = out;
  }
  const int8_t* normal = nullptr;
  // The const is cast away only to fit the signature; writing through the pointer would change the
  // loaded tile.
  if (reader->GetMaterialNormals(m_material, m_flags, &normal)) *normals = const_cast<char*>(reinterpret_cast<const char*>(normal));
  const uint32_t* colour = nullptr;
  if (reader->GetMaterialColors(m_material, m_flags, &colour)) *colours = const_cast<uint32_t*>(colour);
  const int16_t* tex = nullptr;
  if (reader->GetMaterialTexCoords(m_material, m_flags, &tex)) *texCoords = const_cast<short*>(tex);
  // Succeeds when at least one block was found, so callers must test each pointer for null.
  return *vertices || *normals || *colours || *texCoords || *indexes;
}

int Vx3DModel::GetTexture(unsigned textureRef, unsigned* flag, unsigned* width, unsigned* height, unsigned* value1,
                          unsigned* value2, const void** pixels, unsigned* textureNumber) const {
  // The number is given even when the lookup below fails. It depends on the base set by
  // StartMaterialEnum, since the same reference can occur in several tiles.
  if (textureNumber) *textureNumber = textureRef + m_textureBase;
  const cDC3FileDataAccess* reader = Reader();
  return reader && reader->GetTexture(textureRef, flag, width, height, value1, value2, pixels);
}

int32_t Vx3DModel::GetUniqueIndMap() const {
  const cDC3FileDataAccess* reader = Reader();
  return reader ? reader->GetLinkedMapUniqueID() : -1;
}
