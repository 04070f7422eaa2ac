// VxFramePolylineSource: the parsed-line drawer's polylines of the frame
// enumeration's current line object, in the forms of the enumeration's
// geometry (screen pixels, real plane pixels, eighths with levels). Map view
// layer; the map layer owns one for its walk.
#pragma once

#include "mapview/draw/parsed_line_draw.h"

class VxFrameEnum;

class VxFramePolylineSource : public VxLinePolylineSource {
 public:
  explicit VxFramePolylineSource(VxFrameEnum* frameEnum) : m_enum(frameEnum) {}
  int GetScreenPolyline(uint32_t* points, uint32_t* parts, const tagPOINT** xy, const uint32_t** sizes) override;
  int GetRealPolyline(uint32_t* points, uint32_t* parts, const FLT_POINT** xy, const uint32_t** sizes) override;
  bool HasLevels() override;
  int GetLevelPolyline(uint32_t* points, uint32_t* parts, const tagPOINT** xy, const uint32_t** sizes,
                       const int** levels) override;

 private:
  VxFrameEnum* m_enum;
};
