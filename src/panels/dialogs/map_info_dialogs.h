// The map information dialog (a point's coordinates and address, then one
// map's title, file, copyright, release date and jam dates; "show" moves
// the map there) and the jam information dialog (the jam dates and the
// state of the jam connection with its countdown), both read-only lists
// of header and text rows. Panels layer; engine thread.
#pragma once

#include <cstdint>

#include "foundation/geometry/geo_types.h"
#include "foundation/text/wide_string.h"
#include "gui/dialogs/options_dialog.h"
#include "routing/jams/jam_manager.h"

typedef CJamManager::c_inet_info c_inet_info;

class VXChartInfoDlg : public COptionsDlg {
 public:
  static constexpr double kNoPoint = 1000000.0;

  VXChartInfoDlg(const vxchar* layout, void* parent);

  // The rows; false when the map has no path or name, or when no row but
  // the last was made.
  bool InitBySettings();
  int OnInitDialog() override;
  void OnCmdEdit() override {}
  virtual void OnCmdShow();

  void SetMapIndex(int map) { m_map = map; }
  void SetTitle(const VXString& title) { m_title = title; }
  void SetPoint(const jFL& point) { m_point = point; }
  const VXSetingsList& GetRows() const { return m_rows; }

 private:
  void AddPointRows();
  bool AddMapRows();

  VXSetingsList m_rows;
  int m_map = -1;
  VXString m_title;
  jFL m_point{kNoPoint, kNoPoint};
};

class VXJamInfoDlg : public COptionsDlg {
 public:
  VXJamInfoDlg(const vxchar* layout, void* parent);

  bool InitBySettings();
  int OnInitDialog() override;
  void OnCmdEdit() override {}

  void SetMapIndex(int map) { m_map = map; }
  // Not owned; null shows no connection rows.
  void SetInetInfo(const c_inet_info* info) { m_info = info; }
  const VXSetingsList& GetRows() const { return m_rows; }

 private:
  void AddStateRows();

  VXSetingsList m_rows;
  int m_map = -1;
  const c_inet_info* m_info = nullptr;
};

// The two rows of a date: "%02d.%02d.%02d %02d:%02d" in local time (day,
// month, year modulo 100, hour, minute), or "N/A" for 0.
VXString VxInfoDateText(unsigned seconds);
// The countdown "%d:%02d\"" (minutes modulo 60, seconds) of milliseconds.
VXString VxJamCountdownText(uint64_t remainingMs);

// Local time of seconds since 1970: the year counted from 1900, month 1..12.
void GetCurrentDeviceTime4Info(long time, int* year, int* month, int* day, int* hour, int* minute, int* second);
void GetCurrentDeviceTime4Jams(long time, int* year, int* month, int* day, int* hour, int* minute, int* second);

// Run the dialogs: 1 when they closed other than with back (the map is
// redrawn then), 0 otherwise. A null point or layout is none.
int ProcessChartInfoDlg(unsigned int mapIndex, void* parent, jFL* point, const vxchar* layout);
int ProcessJamInfoDlg(unsigned int mapIndex, c_inet_info* info, void* parent);

// Puts both dialogs into the controller's run table.
void VxRegisterMapInfoDialogs();
