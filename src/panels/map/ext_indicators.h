// The extension cells' state indicators: GPS accuracy bars, connection,
// progress bar, battery, phone signal and sound. Panels layer.
#pragma once

#include "gui/base/gui_types.h"

class CViewPort;
class CLayoutCellClass;
class CVxCommand;

void DrawHDOP(CViewPort& vp, const vxRect& r, const CLayoutCellClass& cls, CVxCommand& c);
void DrawInetState(CViewPort& vp, const vxRect& r, const CLayoutCellClass& cls, CVxCommand& c);
void DrawProgressBar(CViewPort& vp, const vxRect& r, const CLayoutCellClass& cls, CVxCommand& c);
void DrawPowerState(CViewPort& vp, const vxRect& r, const CLayoutCellClass& cls, CVxCommand& c);
void DrawPhoneState(CViewPort& vp, const vxRect& r, const CLayoutCellClass& cls, CVxCommand& c);
void DrawSoundState(CViewPort& vp, const vxRect& r, const CLayoutCellClass& cls, CVxCommand& c);
