// The road-class and map-element tables of the map layer: the draw variants
// of the dictionary's objects "_LINE_" and "_AREA_", one row per class.
#include <cstring>
#include <new>

#include "foundation/memory/memory_boundary.h"
#include "foundation/text/wide_number.h"
#include "foundation/text/wide_runtime.h"
#include "graphics/viewport/pixel_format.h"
#include "mapview/layers/base_map/draw_map.h"
#include "mapview/view/road_class_view_params.h"
#include "resources/object_dictionary.h"
#include "resources/resource_catalog.h"

namespace {

constexpr vxulong kLineKind = 3;
constexpr vxulong kAreaKind = 4;
constexpr unsigned kNoClass = 0xFFFFFFFFu;

// The class of a draw variant: the leading integer of its first "AttrCond"
// parameter. Only the text parameters before the first of another type are
// looked at; a negative class reads as above every class.
unsigned variantClass(const VxPresentation& pres, int var) {
  const vxchar* name = nullptr;
  VX_VARIANT value;
  for (int attr = var; attr >= 0;) {
    if (!pres.GetDrawVarParam(attr, &name, &value, &attr) || value.type != VX_TYPE_TEXT) break;
    if (name && vxwcsncmp(name, u"AttrCond", 8) == 0)
      return static_cast<unsigned>(vxwcstol(value.v.s, nullptr, 10));
  }
  return kNoClass;
}

// Calls take(class, record) for every draw element of a variant of the
// object with the given acronym whose class is 0..31; false when the
// dictionary, its presentation or the object is missing.
template <class Take>
bool forEachClassElement(VxResources* resources, const vxchar* dictionary, const vxchar* acron, Take take) {
  VxDictionary* dict = nullptr;
  VxPresentation* pres = nullptr;
  if (!resources || !resources->GetDictionary(dictionary, &dict) ||
      !resources->GetPresentation(dictionary, u"", &pres))
    return false;
  const int ind = dict->GetIndByObjAcron(acron);
  const int obj = ind < 0 ? -1 : pres->GetObjPresInd(VxPresentation::kAnyScale, dict->GetCodeByInd(ind));
  if (obj < 0) return false;
  int var = -1, elem = -1;
  for (bool v = pres->GetFirstDrawVarByObjInd(obj, &var, &elem); v; v = pres->GetNextDrawVarInd(var, &var, &elem)) {
    const unsigned cls = variantClass(*pres, var);
    if (cls > VxDrawMap::kMaxClass) continue;
    void* record = nullptr;
    for (bool e = pres->GetFirstDrawElem(obj, var, &record, &elem); e;
         e = pres->GetNextDrawElem(obj, elem, &record, &elem))
      if (record) take(cls, record);
  }
  return true;
}

// Row cls of a table, growing it with zero-filled rows. Running out of
// memory half way throws, so the caller's boundary empties the table.
unsigned char* tableRow(cMemStruct* table, unsigned cls) {
  const unsigned count = table->getCount();
  if (cls >= count) {
    unsigned char* added = table->addEx(cls + 1 - count);
    if (!added) throw std::bad_alloc();
    std::memset(added, 0, static_cast<size_t>(cls + 1 - count) * table->getElemSize());
  }
  return table->getByIndex(cls, nullptr);
}

// 0.8 of the foreground and 0.2 of the background, truncated per channel.
unsigned blend(unsigned fore, unsigned back) {
  unsigned out = 0;
  for (int shift = 0; shift < 24; shift += 8) {
    const unsigned f = (fore >> shift) & 0xFF, b = (back >> shift) & 0xFF;
    out |= static_cast<unsigned>(0.8 * f + 0.2 * b) << shift;
  }
  return out;
}

template <class Row>
Row* rowAt(const cMemStruct& table, unsigned i) {
  return i < table.getCount() ? reinterpret_cast<Row*>(table.getByIndex(i, nullptr)) : nullptr;
}

}  // namespace

void VxDrawMap::PrepareRoadClsTbl(VIEWPORT* viewport, const vxchar* dictionary, VxRoadClassViewParams* view) {
  if (!m_roadClasses.getCount()) {
    if (view) *view = VxRoadClassViewParams();
    const int built = VxFailOnNoMemory("build the road-class table", [&] {
      return forEachClassElement(m_resources, dictionary, u"_LINE_", [&](unsigned cls, void* record) {
        const auto* src = static_cast<const VX_LINE_DRAW_PARAMS*>(record);
        if (src->kind != kLineKind) return;
        VX_LINE_DRAW_PARAMS row = *src;
        fillRoadColours(viewport, &row);
        std::memcpy(tableRow(&m_roadClasses, cls), &row, sizeof row);
      }) ? 1 : 0;
    });
    if (!built) m_roadClasses.reset();
  }
  if (view) {
    view->count = m_roadClasses.getCount();
    view->rows = view->count ? reinterpret_cast<VX_LINE_DRAW_PARAMS*>(m_roadClasses.getAll(nullptr)) : nullptr;
  }
}

// Day colours are kept to 24 bits; a night colour left 0 by the
// presentation is derived from its day colour with the line triple.
void VxDrawMap::fillRoadColours(VIEWPORT* viewport, VX_LINE_DRAW_PARAMS* row) {
  row->colorBkg &= 0xFFFFFF;
  row->colorFor &= 0xFFFFFF;
  if (!row->colorBkgNight) row->colorBkgNight = ConvDayNightRgbEx(VX_HLS_NIGHT_LINE, row->colorBkg, 0);
  if (!row->colorForNight) row->colorForNight = ConvDayNightRgbEx(VX_HLS_NIGHT_LINE, row->colorFor, 0);
  row->colorBkgNight &= 0xFFFFFF;
  row->colorForNight &= 0xFFFFFF;
  row->blendColor = blend(row->colorFor, row->colorBkg);
  const unsigned nightBlend = blend(row->colorForNight, row->colorBkgNight);
  const unsigned colours[6] = {row->colorBkg,      row->colorFor,      row->blendColor,
                               row->colorBkgNight, row->colorForNight, nightBlend};
  for (int i = 0; i < 6; ++i)
    row->deviceColors[i] = viewport ? internal_colorToDevice(viewport, colours[i]) : 0;
}

void VxDrawMap::PrepareMapElementsTbl(VIEWPORT*, const vxchar* dictionary) {
  if (m_mapElements.getCapacity()) return;
  const int built = VxFailOnNoMemory("build the map-element table", [&] {
    return forEachClassElement(m_resources, dictionary, u"_AREA_", [&](unsigned cls, void* record) {
      const auto* src = static_cast<const VX_PRES_AREA_PARAMS*>(record);
      if (src->kind != kAreaKind) return;
      std::memcpy(tableRow(&m_mapElements, cls), src, sizeof *src);
    }) ? 1 : 0;
  });
  if (!built) m_mapElements.reset();
}

VX_LINE_DRAW_PARAMS* VxDrawMap::GetRoadLineInfo(unsigned roadClass) {
  return rowAt<VX_LINE_DRAW_PARAMS>(m_roadClasses, roadClass);
}

VX_LINE_DRAW_PARAMS* VxDrawMap::GetDefRoadLineInfo() {
  return rowAt<VX_LINE_DRAW_PARAMS>(m_roadClasses, m_roadClasses.getCount() - 1);
}

void* VxDrawMap::GetMapElementInfo(unsigned element) { return mapElement(element); }

void* VxDrawMap::GetDefMapElementInfo() { return mapElement(m_mapElements.getCount() - 1); }

VX_PRES_AREA_PARAMS* VxDrawMap::mapElement(unsigned element) {
  return rowAt<VX_PRES_AREA_PARAMS>(m_mapElements, element);
}

int VxDrawMap::GetMapElementTexture(VX_MAP_ELEMENTS element, unsigned long* colour) {
  const VX_PRES_AREA_PARAMS* row = mapElement(element);
  if (!row) return -1;
  if (colour) *colour = row->color;
  return static_cast<int>(row->textureHandle);
}

int VxDrawMap::GetMapElementMipTexture(VX_MAP_ELEMENTS element) {
  const VX_PRES_AREA_PARAMS* row = mapElement(element);
  return row ? static_cast<int>(row->mipHandle) : -1;
}
