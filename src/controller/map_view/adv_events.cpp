// The advertising points and records as the controller hands them on to the
// navigation view's advertising layer, and the codes the square request
// asks the server about.
#include "controller/main_command.h"
#include "mapview/layers/dynamic/adv_poi_layer.h"
#include "mapview/navi/navi_view.h"

namespace {

// Kinds of the one-block records.
constexpr unsigned kInfoPicture = 1;
// Kinds other than these two are ignored by the one-block SetAdvDinEventsInfo.
constexpr unsigned kAttributes = 4;

}  // namespace

// Without a view or its advertising layer the points are dropped; nothing is kept for a later
// layer.
void CMainCommand::SetAdvDinEvents(unsigned char* groups, unsigned groupCount, unsigned char* points,
                                   unsigned pointCount) {
  if (m_view && m_view->GetAdvDinPoiLayer())
    m_view->GetAdvDinPoiLayer()->AddSquareFromBinary(groups, groupCount, points, pointCount);
}

void CMainCommand::SetAdvDinEventsInfo(int code, unsigned changeIndex, const vxchar* label, const vxchar* title,
                                       unsigned index, unsigned char* picture, unsigned pictureSize,
                                       unsigned char* mask, unsigned maskSize, int* firstMinute, int* lastMinute,
                                       int* extraByte) {
  VxDrawAdvDinPoi* layer = m_view ? m_view->GetAdvDinPoiLayer() : nullptr;
  if (!layer) return;
  // One record is handed on in two parts under the same code: index goes with the picture and
  // mask, changeIndex with the texts, minutes and extra byte. Swapping the two numbers would still
  // compile.
  layer->SetAdvPoiInfo(unsigned(code), index, picture, pictureSize, mask, maskSize);
  layer->SetAdvPoiInfo(unsigned(code), changeIndex, label, title, firstMinute, lastMinute, extraByte);
}

// The caller gets no sign of whether the block was used: a missing layer and an unknown kind both
// end silently.
void CMainCommand::SetAdvDinEventsInfo(int code, unsigned char* data, unsigned size, unsigned kind) {
  VxDrawAdvDinPoi* layer = m_view ? m_view->GetAdvDinPoiLayer() : nullptr;
  if (!layer) return;
  if (kind == kInfoPicture) layer->SetBmpInfo(unsigned(code), data, size);
  if (kind == kAttributes) layer->SetAttrs(unsigned(code), data, size);
}

// Without a layer the result is false and codes and count are left unset, so read them only after
// true.
bool CMainCommand::GetAdvDinEventCodes(const VXMS_ADV_DIN_POI_CODE** codes, unsigned& count) {
  VxDrawAdvDinPoi* layer = m_view ? m_view->GetAdvDinPoiLayer() : nullptr;
  return layer && layer->GetUsedCodes(codes, count);
}
