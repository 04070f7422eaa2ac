// The least neighbours of start-up and the factory registration.
#include "shell/startup/startup_parts.h"

#include "device/record/dev_record.h"
#include "gui/language/lang_pack_loader.h"
#include "gui/menus/menu_loop.h"
#include "mapview/workspace/work_space.h"
#include "platform/device_data.h"

namespace {
// Stands in whenever no factory is set, so VxGetStartupParts has an object to return even before
// any registration.
VxStartupParts g_leastParts;
VxStartupParts* g_parts = nullptr;
}  // namespace

// Only the pointer is kept: the object must outlive its registration, and a reference fetched
// earlier still names the previous factory.
void VxSetStartupParts(VxStartupParts* parts) { g_parts = parts; }
VxStartupParts& VxGetStartupParts() { return g_parts ? *g_parts : g_leastParts; }

// The leading :: reaches the global function; without it the name would find this member and the
// call would recurse without end.
int VxStartupParts::InitFSearch() { return ::InitFSearch(); }

void VxStartupParts::FinitFSearch() { ::FinitFSearch(); }

void VxStartupParts::InitStartupDialog() { VXM_InitStartupDialog(); }

void VxStartupParts::FinitStartupDialog() { VXM_FinitStartupDialog(); }

// The subsystem's own result goes back unchanged, so an override must keep the same meaning of
// success and failure.
int VxStartupParts::InitWorkSpace(VxWorkSpace* ws, const vxchar* resources, const vxchar* documents,
                                  const vxchar* logs, unsigned width, unsigned height,
                                  double diagonal) {
  return ws->Initialize(resources, documents, logs, width, height, diagonal);
}

int VxStartupParts::InitDevRecord(VxDevRecord* record, VxWorkSpace* ws, unsigned width,
                                  unsigned height, double diagonal, int openGL) {
  return record->Initialize(ws, width, height, diagonal, openGL);
}

const char* VxStartupParts::PagingIdentity() { return GetDeviceCodeID(); }
