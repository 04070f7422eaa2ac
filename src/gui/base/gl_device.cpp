/*
 * Finds the OpenGL ES record by comparing viewport pointers, the common record before the map one.
 */
#include "gui/base/gl_device.h"

#include "device/record/dev_record.h"
#include "graphics/text/view_port.h"

VxDevRecord* OpenGLRecordOf(const CViewPort& vp) {
  for (VxDevRecord* record : {g_pCommonDevRecord, g_pMapDevRecord})
    if (record && record->GetViewport() == vp.vp && record->IsOpenGL()) return record;
  return nullptr;
}
