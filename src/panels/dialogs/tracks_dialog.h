// The tracks dialog: the track recorder's files as action rows (dated names
// shown as dates), the track being recorded first while logging; "load"
// shows a file or the recorded track on the map, "replay" drives the GPS
// simulator along a file. With the seam to the view that shows and replays
// tracks. Panels layer; engine thread.
#pragma once

#include "foundation/geometry/geo_types.h"
#include "foundation/geometry/track_points.h"
#include "foundation/memory/memory_manager.h"
#include "foundation/text/wide_string.h"
#include "gui/dialogs/options_dialog.h"

class CTracksDlg : public COptionsDlg {
 public:
  explicit CTracksDlg(void* parent);
  ~CTracksDlg() override;

  int OnInitDialog() override;
  void OnPressReturn() override { OnCmdLoad(); }
  void OnCmdBack() override { OnCancel(); }

  int InitSettings();
  // File names (no folder) of "*.log", then "*.plt", in the folder's order.
  static void ScanFolder(const vxchar* folder, vx_vector<VXString>& names);
  // 1 for a recorder's dated name "YYYY_MM_DD_gps.ext" (case ignored).
  static int ParseFileName(const VXString& name, unsigned short& year, unsigned short& month, unsigned short& day);
  VXString GetCurFileName() const;
  VXString GetCurFilePath() const;
  void OnCmdLoad();
  void OnCmdReplay();
  // Closes like back: no file is removed.
  void OnCmdDelete() { OnCancel(); }

  const VXString& GetFolder() const { return m_folder; }

 private:
  VXSetingsList m_rows;
  VXString m_folder;
};

// Where tracks are shown and replayed: the navigation view's track layer
// and its route track simulator unless a test sets its own.
class IVxTrackView {
 public:
  virtual ~IVxTrackView() = default;
  virtual void ShowTrack(const vx_vector<CTP_TrackSeg>* segments, const CTP_TrackSeg* current) = 0;
  virtual void Replay(unsigned count, const GEO_POINT* points) = 0;
};
// Null restores the navigation view's.
void VxSetTrackView(IVxTrackView* view);

// Runs the dialog; redraws the map; the result rule of the dialogs ("show"
// or "load" is a follow-up command).
int ProcessTracksDlg(void* parent, VXString* out);

// Puts the tracks dialog into the controller's run table.
void VxRegisterTracksDialog();
