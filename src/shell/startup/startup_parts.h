// The neighbours start-up makes that have no subsystem of their own yet, in
// the least form start-up needs: the splash screen and the dialogs' globals;
// and VxStartupParts, the factory through which the real subsystems (and
// tests) supply their objects: map data's document and the map view's
// navigation view among them. Shell layer; engine thread.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/geometry/geo_types.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/text/wide_string.h"
#include "mapdata/document/map_document.h"
#include "mapview/navi/navi_view.h"
#include "platform/view_services.h"

struct FONT_LIBRARY;
struct VIEWPORT;
class VxWorkSpace;
class VxDevRecord;

// The splash screen: the progress bar and the text of the current step,
// drawn full screen into the dialogs' viewport and handed over at each Paint.
class cSplashScreen : public VxOwnNewDelete {
 public:
  cSplashScreen(void* parent, FONT_LIBRARY* fonts) : m_parent(parent), m_fonts(fonts) {}
  virtual ~cSplashScreen() = default;
  virtual void SetDlgSize(int width, int height, bool) { m_width = width, m_height = height; }
  virtual void SetFullScreen(bool) {}
  virtual void OnInitDialog() { m_percent = 0; }
  virtual void AddPercent(int percent) { m_percent += percent; }
  virtual void SetText(const vxchar* text) { m_text = text; }
  virtual void Show() {}
  virtual void Paint();
  int GetPercent() const { return m_percent; }

 protected:
  void* m_parent;
  FONT_LIBRARY* m_fonts;
  int m_width = 0, m_height = 0, m_percent = 0;
  VXString m_text;
};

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
