// VXButtonsPanel: the on-map button bar (2-D/3-D, tilt, zoom, quick menu,
// dynamic POI, main menu, the multi-function button, the simulator's zoom
// speed, clock, date and street), published to its layout as runtime
// strings and swapped cell images. Panels layer; engine thread.
#pragma once

#include "panels/map/panel_base.h"

class CVxCommand;

class VXButtonsPanel : public VXPanel {
 public:
  // The image slots, each swapped only when its name changed.
  enum Slot { kMF, k2D3D, kInclineIn, kInclineOut, kFinish, kQM, kZoomIn, kZoomOut, kMenu, kDpoi, kSlots };
  enum Command { c2D3D, cInclineIn, cInclineOut, cFinish, cQM, cZoomIn, cZoomOut, cSpeedIn, cSpeedOut, cMenu,
                 cDpoi, cSearch, kCommands };
  enum Caption { tFinish, t2D3D, tZoomIn, tZoomOut, tQM, tMenu, tDpoi, tSearch, tSpeedIn, tSpeedOut, kCaptions };

  VXButtonsPanel(void* parent, int flags, const vxchar* name);
  ~VXButtonsPanel() override;

  void ClearState() override;
  bool Init() override;
  bool Init4Draw() override;
  // The dynamic-POI button: its command and caption, and its image name
  // through the argument.
  virtual void OnDpoiBtn(VXString& image);

  void SetDispParams(bool showDateTime, int comScanning, int gpsRunning, int noFix, bool parking, bool follow,
                     bool crossPointShown);
  void SetCurStreet(const vxchar* street) { m_street = street ? street : u""; }
  const VXString& GetCurStreet() const { return m_street; }

  const VXString& GetImage(Slot slot) const { return m_images[slot]; }
  bool IsDirty(Slot slot) const { return m_dirty[slot] != 0; }
  const VXString& GetCommand(Command command) const { return m_commands[command]; }
  const VXString& GetCaption(Caption caption) const { return m_captions[caption]; }

 private:
  struct Button {
    VXString image, command, caption;
  };
  void Store(Slot slot, const VXString& image);
  void Hide(Button& b) const;
  void TiltButtons(CVxCommand& c, Button& view, Button& in, Button& out) const;
  void ZoomButtons(CVxCommand& c, Button& in, Button& out) const;
  void PublishMF(const VXString& cellPrefix);

  VXString m_images[kSlots];
  uint8_t m_dirty[kSlots] = {};
  VXString m_menuSelected;
  VXString m_street;
  VXString m_commands[kCommands];
  VXString m_captions[kCaptions];
  uint8_t m_showDateTime = 0;
};
