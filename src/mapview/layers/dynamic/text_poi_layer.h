// VxDrawDinTextPoi: the map layer of text events, the texts users place on
// the map, handed out by square: their two binary blocks, the stamps of a
// square request, each event's age above its framed text, and a selected
// event's information box for a while. Map view layer.
#pragma once

#include <cstdint>

#include "mapview/layers/dynamic/dynamic_objects_layer.h"

class VxArraySquareEvent;

class VxDrawDinTextPoi : public VxDrawDinObj {
 public:
  // Sizes of the two blocks' fixed parts.
  static constexpr unsigned kSquareHeadSize = 12;
  static constexpr unsigned kSquareRecordHead = 16;
  static constexpr unsigned kTypeRecordHead = 28;
  static constexpr uint32_t kTypeBlockVersion = 1;

  explicit VxDrawDinTextPoi(VxResources* resources);
  ~VxDrawDinTextPoi() override = default;

  double GetSearchRadius(VxProjection* projection, double size) override;
  void PrepareDraw(VxProjection* projection, VX_VIEW_SETTINGS* settings, cFrame* screenFrame, bool tilted) override;
  void AddDrawObjText(const cDObj& object, cDrawDObj& item) override;
  bool OnDrawText(VxDevRecord* device, VX_VIEW_SETTINGS* settings, const cDrawDObj& item, cMaskMap& mask,
                  VX_TEXT_DRAW_PARAMS& params) override;
  // Sets or extends the events of one type from a versioned type block;
  // 0 for a malformed block, which changes nothing.
  int AddFromBinary(unsigned type, const unsigned char* data, unsigned count, unsigned size, bool replace) override;
  // Replaces all events by a text square block: headCount group heads and
  // the variable records that fill pointBytes exactly. 0 for any other
  // block, which changes nothing.
  int AddSquareFromBinary(const unsigned char* heads, unsigned headCount, const unsigned char* points,
                          unsigned pointCount, unsigned pointBytes) override;
  // A second tap on the shown event hides it.
  void SelectPoiByIdx(unsigned i) override;

  // The squares of the events the user places (type 0) as a request's stamps.
  void GetStamps(VxArraySquareEvent& array);
  void DrawInfoPoi(VxDevRecord* device, VX_VIEW_SETTINGS* settings, VxProjection* projection, cFrame* screenFrame);

  void SetTextLimit(unsigned units) { m_textLimit = units; }
  void SetClockText(bool on) { m_clockText = on ? 1 : 0; }
  void SetInformationTime(uint32_t ms) { m_infoTime = ms; }
  // The text as an item shows it: past the limit cut, "..." after it.
  VXString CutText(const VXString& text) const;
  // The line above an item's text: its age with the show-age flag, else
  // its clock time; the unit texts are those of the last PrepareDraw.
  VXString FirstLine(double time) const;

 private:
  // The framed text at a screen point.
  void DrawFramedText(VxDevRecord* device, VX_VIEW_SETTINGS* settings, const tagPOINT& at, VX_TEXT_DRAW_PARAMS& params,
                      const VXString& text);

  uint32_t m_textLimit = 30;
  uint32_t m_clockText = 0;
  uint32_t m_infoTime = 30000;
  VXString m_day, m_hour, m_minute;
};
