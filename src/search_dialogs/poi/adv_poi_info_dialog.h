// VXAdvPoiInfoDlg: the information of an advertising POI the user tapped:
// its picture for the screen size, its information picture, contacts and
// notes from its text attributes, and the tapped point's coordinates; the
// phone and web rows act as in the POI information dialog. Search dialogs
// layer; engine thread.
#pragma once

#include <cstdint>

#include "foundation/geometry/geo_types.h"
#include "graphics/bitmaps/bitmap_memory.h"
#include "search_dialogs/poi/poi_info_dialog.h"

class VXAdvPoiInfoDlg : public VXPoiInfoDlg {
 public:
  // Either value -360 means no point.
  static constexpr double kNoPoint = -360.0;

  // The caller sets m_nPoiNdx to the advertising POI code.
  VXAdvPoiInfoDlg(const VXString& layout, void* parent);
  ~VXAdvPoiInfoDlg() override;

  int OnInitDialog() override;
  void SetCoords(const jFL& point) { m_point = point; }
  // Always 1.
  int InitBySettings();
  // The text of the first kind-4 attribute of that code; null when none.
  static const vxchar* GetAttrByCode(uint16_t code, const VX_ATTRIBUTE* attrs, uint32_t count);
  // The picture index 0-3 for the full screen's area in pixels.
  static uint32_t GetDPOIImageNdx();
  void AddContact(const VX_ATTRIBUTE* attrs, uint32_t count);
  void AddInfo(const VX_ATTRIBUTE* attrs, uint32_t count);

 private:
  void AddAdvertRows();

  jFL m_point{kNoPoint, kNoPoint};
};

// The advertiser's picture under ":" and its name, which rows and lists
// draw by: the key.
VXString VxRegisterAdvPicture(const vxchar* name, BMP* bitmap);
