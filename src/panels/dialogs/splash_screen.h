// cSplashScreen: the full-screen picture start-up shows while the engine
// loads (background, progress button and bar, the version, the last stages,
// a clock and a date), its pictures and layout taken from "Splash.rsr" or a
// splash folder by the exact screen size. Panels layer; engine thread.
#pragma once

#include <cstdint>

#include "foundation/text/wide_string.h"
#include "graphics/bitmaps/bitmap_memory.h"
#include "gui/dialogs/dialog.h"

struct FONT_LIBRARY;

class cSplashScreen : public VXDialog {
 public:
  // Where the elements go, in pixels of the dialog.
  struct Layout {
    vxPoint buttonCenter{0, 0};
    vxPoint percent{0, 0};
    vxPoint version{0, 0};
    vxPoint status{0, 0};
    vxPoint clock{0, 0};
    vxPoint date{0, 0};
    vxPoint barOrigin{0, 0};
    int barYOffset = 0;
  };

  cSplashScreen(void* parent, FONT_LIBRARY* fonts);
  ~cSplashScreen() override;

  // Loads the pictures and the layout; always 1 (without pictures the
  // screen shows the product name).
  int OnInitDialog() override;
  int OnPaint() override;

  // The splash never shows 100.
  void AddPercent(int n);
  // Kept for painting; a null text is ignored. Does not repaint.
  virtual void SetText(const vxchar* text);
  // The whole entry of the open archive in a buffer the caller frees with
  // chkFree, or null; size gets its length.
  void* OpenFile(const vxchar* name, unsigned int& size);

  const Layout& GetLayout() const { return m_layout; }
  int GetPercent() const { return m_percent; }
  int GetBarLength() const { return m_barLength; }
  bool HasNoPicture() const { return m_noPicture; }
  BMP* GetBackground() const { return m_background.m_bmp; }
  BMP* GetButton() const { return m_button.m_bmp; }
  BMP* GetBar() const { return m_barPiece.m_bmp; }
  // The status lines painted, top first: the four newest.
  vx_vector<VXString> ShownLines() const;
  // The percent's digits and its "%" sign, from the button's height.
  int BigFontHeight() const;
  int SmallFontHeight() const;

 private:
  void Load();
  void* ReadEntry(const vxchar* name, unsigned int limit, unsigned int& size);
  bool LoadFromArchive(int w, int h, vx_vector<VXString>& cfg);
  bool LoadFromFolders(int w, int h, vx_vector<VXString>& cfg);
  void SetLayout(const vx_vector<VXString>& cfg, int w, int h);
  void SetDefaultLayout(int w, int h);
  int OnPaintImage();
  int OnPaintNonImage();
  void PaintStatusLines(VIEWPORT* vp, int lineHeight);
  void PaintBar(VIEWPORT* vp, int w);
  void PaintPercent(VIEWPORT* vp);
  void PaintClock(VIEWPORT* vp);

  VXBmp m_background;
  VXBmp m_button;
  VXBmp m_barPiece;
  Layout m_layout;
  int m_percent = 0;
  int m_barLength = 0;
  VXString m_version;
  vx_vector<VXString> m_lines;
  bool m_noPicture = false;
  void* m_archive = nullptr;
};

// The splash.cfg lines of UTF-16LE bytes: a leading byte-order mark skipped,
// split at CR LF, the text after the last CR LF a line when not empty; at
// most the first 15.
vx_vector<VXString> VxSplashConfigLines(const uint8_t* bytes, unsigned int size);
