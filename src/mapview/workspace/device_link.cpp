/*
 * Adapts the work space to the interface the device layer calls, answering null for a null work
 * space or container and unwrapping bitmap records to the bare bitmap. The one link object is
 * static, so the registered pointer stays valid until it is withdrawn.
 */
#include "mapview/workspace/device_link.h"

#include "device/record/work_space_link.h"
#include "mapview/stores/bmp_container.h"
#include "mapview/workspace/work_space.h"

namespace {

class WorkSpaceDevLink : public IVxDevWorkSpace {
 public:
  VxBmpContainer* GetPoiBmpContainer(VxWorkSpace* ws) override { return ws ? ws->GetPoiBmpContainer() : nullptr; }
  VxBmpContainer* GetPictBmpContainer(VxWorkSpace* ws) override {
    return ws ? ws->GetPictBmpContainer() : nullptr;
  }
  FONT_LIBRARY* GetFontLibrary(VxWorkSpace* ws) override { return ws ? ws->GetFontLibrary() : nullptr; }
  BMP* GetBmpByHandle(VxBmpContainer* box, unsigned handle) override {
    const VX_BMP_RECORD* r = box ? box->GetBmpByHandle(handle) : nullptr;
    return r ? r->bmp : nullptr;
  }
  // The handle is set to -1 before the container is tested, so the pointer to it must not be null.
  BMP* GetBmpByName(VxBmpContainer* box, const vxchar* name, unsigned* handle) override {
    *handle = static_cast<unsigned>(-1);
    const VX_BMP_RECORD* r = box ? box->GetBmpByName(name, handle) : nullptr;
    return r ? r->bmp : nullptr;
  }
};

WorkSpaceDevLink g_link;

}  // namespace

void VxRegisterWorkSpaceDevLink() { VxSetDevWorkSpace(&g_link); }
void VxUnregisterWorkSpaceDevLink() { VxSetDevWorkSpace(nullptr); }
