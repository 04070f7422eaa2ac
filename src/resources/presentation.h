// VxPresentation: how the objects of one dictionary are drawn: per object
// code the drawing variants by scale, each a list of draw elements compiled
// on first use into the records below and cached. Resources layer; engine
// thread only, and compilation is not re-entrant.
#pragma once

#include <cstdint>

#include "device/record/draw_params.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/vx_types.h"
#include "foundation/xml/xml_document.h"
#include "resources/object_attribute.h"

// The compiled records: markers, pictures, texts and lines are the device's
// draw records (VX_MARKER_DRAW_PARAMS, VX_PICTURE_DRAW_PARAMS,
// VX_TEXT_DRAW_PARAMS, VX_LINE_DRAW_PARAMS, their style fields filled),
// areas the record below. Colours are 0x00BBGGRR (the file holds 0xRRGGBB);
// texts point into the document; handles start at 0xFFFFFFFF (not
// resolved), the drawing layers resolve them and write the record back.
struct VX_PRES_AREA_PARAMS {
  vxulong kind;  // 4
  const vxchar* texture;
  const vxchar* textureMip;
  vxulong textureHandle, mipHandle;
  vxulong color;
};

class VxPresentation : public VxOwnNewDelete {
 public:
  static const unsigned kDefaults = 32;
  static const unsigned kAnyScale = 0xFFFFFFFFu;

  VxPresentation();
  ~VxPresentation() = default;
  VxPresentation(const VxPresentation&) = delete;
  VxPresentation& operator=(const VxPresentation&) = delete;

  int LoadFromXml(const vxchar* text);
  int RestoreFromFile(const vxchar* path);

  bool SetScaleLevel(unsigned int scale) const { return m_lowest < scale && scale <= m_highest; }
  int GetObjPresInd(unsigned int scale, unsigned short objCode, unsigned int* prior = nullptr) const;
  int GetDefObjPresInd(unsigned int scale, unsigned int* prior = nullptr) const;
  int GetPriorByObjInd(int obj) const;
  int GetPresIndByObjInd(int obj, unsigned int scale, unsigned int attrCount, VX_ATTRIBUTE* attrs,
                         unsigned int* minScale, unsigned int* maxScale);
  int GetPresInd(unsigned int scale, unsigned short objCode, unsigned int attrCount, VX_ATTRIBUTE* attrs,
                 unsigned int* prior, unsigned int* minScale, unsigned int* maxScale);
  int GetDefPresInd(unsigned int scale, unsigned int* prior);
  bool GetFirstDrawVarByObjInd(int obj, int* var, int* firstElem) const;
  bool GetNextDrawVarInd(int var, int* nextVar, int* firstElem) const;
  bool GetDrawVarParam(int attr, const vxchar** name, VX_VARIANT* value, int* nextAttr) const;
  bool GetFirstDrawElem(int obj, int var, void** record, int* elem);
  bool GetNextDrawElem(int obj, int elem, void** record, int* nextElem);

  void FormParams(int objFirstChild, int elem, void** record);
  void FormMarkerParams(int objFirstChild, int elem, void** record);
  void FormPictureParams(int objFirstChild, int elem, void** record);
  void FormTextParams(int objFirstChild, int elem, void** record);
  void FormLineParams(int objFirstChild, int elem, void** record);
  void FormAreaParams(int objFirstChild, int elem, void** record);
  void FormObjParams(int objFirstChild);

  bool GetCachedElem(int elem, int size, void** record);
  void* AddCachedElem(int elem, int size, void* record);
  int StoreChachedElem(int elem, int size, void* record);
  void ResetCache();

  unsigned GetLowestScale() const { return m_lowest; }
  unsigned GetHighestScale() const { return m_highest; }
  const cXml& GetXml() const { return m_xml; }

 private:
  struct DefaultEntry {
    uint16_t id;
    VX_VARIANT value;
  };
  struct Records {
    VX_MARKER_DRAW_PARAMS marker;
    VX_PICTURE_DRAW_PARAMS picture;
    VX_TEXT_DRAW_PARAMS text;
    VX_LINE_DRAW_PARAMS line;
    VX_PRES_AREA_PARAMS area;
  };

  int Init();
  bool findScaleRange();
  void readDefaults(int defaults);
  void buildDefaultRecords();
  int firstVariant(int obj) const;
  template <class Record, class Apply>
  void form(int objFirstChild, int elem, void** record, Record* current, Record* working, bool withObject,
            Apply apply);
  vxlong intEntry(unsigned id) const;
  const vxchar* textEntry(unsigned id) const;

  cXml m_xml;
  vx_vector<uint64_t> m_cache;  // whole 8-byte words, so records stay aligned
  DefaultEntry m_defaults[kDefaults];
  Records m_default;
  Records m_current;
  Records m_working;
  unsigned m_lowest;
  unsigned m_highest;
};
