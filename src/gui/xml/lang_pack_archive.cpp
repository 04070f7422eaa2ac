/*
 * Answers where the language pack is: an override handle is tried before the work space's, and the
 * path is built from the current name at each call.
 */
#include "gui/xml/lang_pack_archive.h"

#include "mapview/workspace/work_space.h"
#include "platform/folders.h"
#include "platform/view_services.h"

namespace {
void* g_override = nullptr;

VXString& PackName() {
  // Created on first use and never deleted, so it stays usable during static destruction.
  static VXString* name = new VXString(u"LangPack.rsr");
  return *name;
}
}  // namespace

void VxSetLangPackZip(void* handle) { g_override = handle; }

void* LangPackZipOpen() {
  if (g_override != nullptr) return g_override;
  VxWorkSpace* space = dynamic_cast<VxWorkSpace*>(VxGetWorkSpaceServices());
  return space != nullptr ? space->GetHandleZipLangPack() : nullptr;
}

VXString GetLangPackName() { return PackName(); }

void SetLangPackName(const vxchar* name) {
  if (name) PackName() = name;
}

VXString GetLangPackPath() {
  vxchar path[VX_PATH_UNITS];
  return VXString(AddResourceFolder(path, PackName().c_str())) + u"\\";
}
