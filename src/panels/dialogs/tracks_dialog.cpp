// The tracks dialog: the rows from the recorder's folder, the names read as
// dates, loading and replaying the focused row, and the run function.
#include "panels/dialogs/tracks_dialog.h"

#include "controller/android_command.h"
#include "device/scene3d/draw_track.h"
#include "gui/language/lang_manager.h"
#include "mapview/location/track_recorder.h"
#include "mapview/navi/navi_view.h"
#include "mapview/navi/route_steering.h"
#include "panels/dialogs/message_box.h"
#include "platform/command_interface.h"
#include "platform/dialog_runs.h"
#include "platform/file_search.h"

namespace {

// Passes tracks on to the navigation view, looked up anew on each call. While there is no
// controller, view, track layer or steering, the call does nothing.
class NaviTrackView : public IVxTrackView {
 public:
  void ShowTrack(const vx_vector<CTP_TrackSeg>* segments, const CTP_TrackSeg* current) override {
    VxNaviView* view = View();
    VxDrawTrack* layer = view ? view->GetTrackLayer() : nullptr;
    if (layer == nullptr) return;
    // Both are set each time, so showing a file's segments also replaces an earlier current
    // segment, and the other way round.
    layer->SetTrack(segments);
    layer->SetSegment(current);
  }
  void Replay(unsigned count, const GEO_POINT* points) override {
    VxNaviView* view = View();
    if (view && view->GetRouteSteering()) view->GetRouteSteering()->StartRouteTrackSimulator(count, points);
  }

 private:
  static VxNaviView* View() {
    CAndroidCommand* controller = VxMainController();
    return controller ? controller->NaviView() : nullptr;
  }
};

// The replacement view lives in a function's static variable, returned by reference so that
// VxSetTrackView can assign it. Null means the navigation view is used.
IVxTrackView*& TestTrackView() {
  static IVxTrackView* view = nullptr;
  return view;
}

IVxTrackView& TrackView() {
  static NaviTrackView navi;
  return TestTrackView() ? *TestTrackView() : navi;
}

// Null without a controller or a recorder; the callers check for it before use.
CTrackProc* Recorder() {
  CVxCommand* controller = GetCommandProcessor();
  return controller ? controller->GetTrackProc() : nullptr;
}

VXString AfterLastSlash(const VXString& path) {
  const int slash = path.ReverseFind(u'/');
  return slash >= 0 ? path.Mid(slash + 1) : path;
}

// The leading decimal digits of count characters from start, as atoi reads
// them (0 when there are none).
unsigned short Decimal(const VXString& text, int start, int count) {
  // Stops at the first character that is no digit, so "20x9" reads as 20. The callers ask for at
  // most four digits, and 9999 fits the return type.
  unsigned value = 0;
  for (int i = start; i < start + count && text[i] >= u'0' && text[i] <= u'9'; ++i) value = value * 10 + (text[i] - u'0');
  return static_cast<unsigned short>(value);
}

}  // namespace

// The view is borrowed: it must outlive its use here, or be taken out again with null.
void VxSetTrackView(IVxTrackView* view) { TestTrackView() = view; }

CTracksDlg::CTracksDlg(void* parent) : COptionsDlg(parent, u"TracksDlg", false) {
  // Kept for GetCurFilePath, which joins it with the focused row's file name; it stays empty
  // without a recorder.
  if (CTrackProc* recorder = Recorder()) m_folder = recorder->GetCurPath();
  RegisterHandler(u"StdButtonBack", [this] { OnCmdBack(); });
  RegisterHandler(u"load", [this] { OnCmdLoad(); });
  RegisterHandler(u"delete", [this] { OnCmdDelete(); });
  RegisterHandler(u"replay", [this] { OnCmdReplay(); });
}

CTracksDlg::~CTracksDlg() = default;

int CTracksDlg::OnInitDialog() {
  if (!InitSettings() || !COptionsDlg::OnInitDialog()) return 0;
  // Comes after the base initialisation has succeeded, and gives the commands a focused row to
  // work on from the start.
  m_list->SetActiveIndex(0);
  OnPaint();
  return 1;
}

void CTracksDlg::ScanFolder(const vxchar* folder, vx_vector<VXString>& names) {
  // Appends to names without clearing it: the .log files come first, then the .plt files, each
  // without its folder.
  for (const vxchar* mask : {u"*.log", u"*.plt"})
    for (const VXString& path : SearchFiles(folder, mask, false)) names.push_back(AfterLastSlash(path));
}

int CTracksDlg::ParseFileName(const VXString& name, unsigned short& year, unsigned short& month, unsigned short& day) {
  // The length of "2009_05_17_gps.log", with the fields at 0, 5 and 8. The check also keeps the
  // fixed positions inside the text.
  if (name.size() != 18) return 0;
  year = Decimal(name, 0, 4);
  month = Decimal(name, 5, 2);
  day = Decimal(name, 8, 2);
  const int dot = name.ReverseFind(u'.');
  const VXString ext = dot >= 0 ? name.Mid(dot + 1) : VXString();
  VXString formatted;
  // The name is rebuilt from the numbers read and compared, which tests digits, separators and
  // "_gps" at once: "20x9_05_17_gps.log" reads as year 20, becomes "0020_05_17_gps.log" and is
  // refused. The form is tested, not the calendar, and the three outputs may be written even when
  // the answer is 0.
  formatted.Format(u"%04d_%02d_%02d_gps.%s", year, month, day, ext.c_str());
  return formatted.CompareNoCase(name.c_str()) == 0 ? 1 : 0;
}

int CTracksDlg::InitSettings() {
  m_rows.clear();
  CTrackProc* recorder = Recorder();
  vx_vector<VXString> names;
  if (recorder) ScanFolder(recorder->GetCurPath(), names);
  // The row for the track being recorded comes first and carries an empty file name, by which load
  // and replay recognise it.
  if (recorder && recorder->IsRecording() && recorder->GetCurFile())
    m_rows.AddAction(GetLangManager()->GetString(u"current").c_str(), u"load", true, u"Action_legend", u"");
  for (const VXString& name : names) {
    unsigned short year = 0, month = 0, day = 0;
    VXString label;
    if (ParseFileName(name, year, month, day)) {
      label.Format(u"%04d.%02d.%02d", year, month, day);
    } else {
      label = AfterLastSlash(name);
      const int dot = label.ReverseFind(u'.');
      if (dot >= 0) label = label.Left(dot);
    }
    // The label is for reading; the full file name with its extension travels as the row's third
    // text, from which the path is built later.
    m_rows.AddAction(label.c_str(), u"show", true, u"Action_legend", name.c_str());
  }
  SetSettings(&m_rows);
  return 1;
}

// Empty both for the current-track row and when no row is focused, so the callers treat the two
// alike.
VXString CTracksDlg::GetCurFileName() const {
  int index = -1;
  const VXSetting* row = GetFocusedSetting(index);
  return row ? row->third_text : VXString();
}

VXString CTracksDlg::GetCurFilePath() const {
  int index = -1;
  const VXSetting* row = GetFocusedSetting(index);
  if (row == nullptr) return VXString();
  VXString path = m_folder;
  // Adds the slash only when the folder lacks one. For the current-track row the result is the
  // bare folder, which is why load and replay test the file name first.
  if (path.empty() || path[static_cast<int>(path.size()) - 1] != u'/') path += u"/";
  return path + row->third_text;
}

void CTracksDlg::OnCmdLoad() {
  if (CTrackProc* recorder = Recorder()) {
    // A file's track is shown as its list of segments, the running one as a single current
    // segment; the argument not used is null. The view gets addresses of the recorder's data, not
    // copies.
    if (!GetCurFileName().empty()) {
      recorder->LoadTrackFromFile(GetCurFilePath().c_str());
      TrackView().ShowTrack(&recorder->GetSegments(), nullptr);
    } else {
      recorder->LoadCurTrack();
      TrackView().ShowTrack(nullptr, &recorder->GetCurSegment());
    }
  }
  OnOK();
}

// The current-track row has no file: it replays the track being recorded,
// as "load" on it shows that track.
void CTracksDlg::OnCmdReplay() {
  if (CTrackProc* recorder = Recorder()) {
    const bool loaded = GetCurFileName().empty() ? recorder->LoadCurTrack()
                                                 : recorder->LoadTrackFromFile(GetCurFilePath().c_str());
    // The segments are joined into one run of points in order, so the gaps between them are not
    // marked. The array ends with this method: Replay must not keep the pointer.
    vx_vector<GEO_POINT> points;
    // A file that could not be read leaves the previous track loaded: none
    // of its points are this file's.
    for (const CTP_TrackSeg& segment : loaded ? recorder->GetSegments() : vx_vector<CTP_TrackSeg>())
      for (const CTP_TrackPoint& p : segment.points) points.push_back(GEO_POINT{p.latitude, p.longitude});
    if (!points.empty()) TrackView().Replay(static_cast<unsigned>(points.size()), points.data());
  }
  OnOK();
}

int ProcessTracksDlg(void* parent, VXString* out) {
  CTracksDlg dlg(parent);
  dlg.DoModal();
  if (CVxCommand* controller = GetCommandProcessor()) {
    // Loading may have changed what the map shows, so it is redrawn however the dialog ended.
    // Inside the command menu the redraw is just requested through a flag; otherwise it is asked
    // for directly.
    if (controller->IsInCommandMenu())
      controller->SetNeedDrawMap(true);
    else
      controller->RedrawAll(true);
  }
  return VxDialogResult(dlg.GetResultText(), out);
}

void VxRegisterTracksDialog() { VxDialogRunTable().tracksDlg = &ProcessTracksDlg; }
