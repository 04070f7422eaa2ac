#include "gui/xml/lang_pack_archive.h"

#include "mapview/workspace/work_space.h"
#include "platform/view_services.h"

namespace {
void* g_override = nullptr;

VXString& PackPath() {
  static VXString path;
  return path;
}
}  // namespace

void VxSetLangPackZip(void* handle) { g_override = handle; }

void* LangPackZipOpen() {
  if (g_override != nullptr) return g_override;
  VxWorkSpace* space = dynamic_cast<VxWorkSpace*>(VxGetWorkSpaceServices());
  return space != nullptr ? space->GetHandleZipLangPack() : nullptr;
}

VXString GetLangPackPath() { return PackPath() + u"\\"; }

void VxSetLangPackPath(const vxchar* path) { PackPath() = path ? path : u""; }
