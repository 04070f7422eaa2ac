// VxStartupParts, the factory through which the real subsystems (and tests)
// supply the objects start-up makes: map data's document, the map view's
// navigation view and the splash screen among them. Shell layer; engine
// thread.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/geometry/geo_types.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/text/wide_string.h"
#include "mapdata/document/map_document.h"
#include "mapview/navi/navi_view.h"
#include "panels/dialogs/splash_screen.h"
#include "platform/view_services.h"

struct FONT_LIBRARY;
struct VIEWPORT;
class VxWorkSpace;
class VxDevRecord;

// The factory of start-up's neighbours; each subsystem that grows a real one
// overrides its part. The Init* steps stand for the calls of their subsystem.
class VxStartupParts {
 public:
  virtual ~VxStartupParts() = default;
  virtual VxDocument* MakeDocument() { return new VxDocument(); }
  virtual VxNaviView* MakeNaviView(VxWorkSpace* ws) { return new VxNaviView(ws); }
  virtual cSplashScreen* MakeSplash(void* parent, FONT_LIBRARY* fonts) {
    return new cSplashScreen(parent, fonts);
  }
  virtual int InitWorkSpace(VxWorkSpace* ws, const vxchar* resources, const vxchar* documents,
                            const vxchar* logs, unsigned width, unsigned height, double diagonal);
  virtual int InitDevRecord(VxDevRecord* record, VxWorkSpace* ws, unsigned width, unsigned height,
                            double diagonal, int openGL);
  // The user interface's resources from the language pack; 0 when it
  // cannot be loaded. Both reset the T9 index.
  virtual int InitFSearch();
  virtual void FinitFSearch();
  // The menu system, after the pack is loaded, and its release.
  virtual void InitStartupDialog();
  virtual void FinitStartupDialog();
  virtual void LangPackZipClose() {}
  // The identity handed to the paging client.
  virtual const char* PagingIdentity();
};

// Null returns to the least parts. The caller keeps ownership.
void VxSetStartupParts(VxStartupParts* parts);
VxStartupParts& VxGetStartupParts();
