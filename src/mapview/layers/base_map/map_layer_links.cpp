/*
 * Forwards the map layer's calls one to one to the 3-D scene and the texts drawer, so the layer
 * itself depends only on the link interfaces. The links add no state or checks of their own, and
 * their targets must be set before any call.
 */
#include "mapview/layers/base_map/map_layer_links.h"

#include "mapview/layers/base_map/map_texts.h"
#include "mapview/layers/scene/draw_3d_scene.h"

void VxDraw3DSceneLink::AddRoadAcc(VxProjection* projection, const tagPOINT* points, unsigned count,
                                   const int* levels, int divisor, unsigned long colour, double zOffset,
                                   int priority, unsigned halfWidth, bool shadow, int type) {
  // The link takes the object type as a plain int; the cast does not check it, so callers must
  // pass a value of Obj3DType.
  m_scene->AddRoadAcc(projection, points, count, levels, divisor, colour, zOffset, priority, halfWidth, shadow,
                      Obj3DType(type));
}

void VxDraw3DSceneLink::AddHouse(VX_VIEW_OBJ_SET* set, const VX_3D_SIMPLE_POLYGON_DRAW_PARAMS* params,
                                 unsigned extra, const vxchar* pictureName, int pictureArg) {
  // Map areas arrive with a null pictureName and a pictureArg of -1, handed on unchanged.
  m_scene->AddHouse(set, params, extra, pictureName, pictureArg);
}

void VxTextsDrawLink::Start(VX_VIEW_OBJ_SET& set) { m_texts->Start(set); }
void VxTextsDrawLink::Reset() { m_texts->Reset(); }
void VxTextsDrawLink::SetDrawnMapFrame(const cFrame64& frame) { m_texts->SetDrawnMapFrame(frame); }
void VxTextsDrawLink::DrawPointText(VX_VIEW_OBJ_SET& set) { m_texts->DrawPointText(set); }
void VxTextsDrawLink::DrawLineText(VX_VIEW_OBJ_SET& set) { m_texts->DrawLineText(set); }
void VxTextsDrawLink::Draw(VX_VIEW_OBJ_SET& set) { m_texts->Draw(set); }
void VxTextsDrawLink::SetSuppressedNames(const vxchar* first, const vxchar* second) {
  m_texts->SetSuppressedNames(first, second);
}
