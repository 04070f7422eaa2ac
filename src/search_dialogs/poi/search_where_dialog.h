// VXSearchWhereDlg: the POI search's place step, a settings list of the
// places open now (near the car, around the finish, a map, along the route
// or its driving side, around an address) that turns the chosen one into a
// point, a map, a scale and a radius in VXSearchWhereData. Search dialogs
// layer; engine thread.
#pragma once

#include <cstdint>

#include "foundation/geometry/geo_types.h"
#include "foundation/storage/settings_list.h"
#include "foundation/text/wide_string.h"
#include "gui/dialogs/options_dialog.h"

// The inputs (curScale and the three points) are the caller's; the rest is
// the result, valid only when the dialog's ok flag is set.
struct VXSearchWhereData {
  // Marks an input point as absent; a present one lies below kPresentBelow.
  static constexpr double kAbsent = 1000000.0, kPresentBelow = 100000.0;

  // Radians.
  jFL point{0, 0}, nw{0, 0}, se{0, 0};
  int32_t scale = -1;
  VXString Where;
  VXString ChartFileName;
  VXString ChartTitle;
  // Metres; -1 without a radius.
  int32_t iDist = -1;
  int32_t curScale = 0;
  jFL centerPoint{kAbsent, kAbsent}, finishPoint{kAbsent, kAbsent}, startPoint{kAbsent, kAbsent};

  static bool IsPresent(const jFL& p) { return p.lat < kPresentBelow && p.lon < kPresentBelow; }
};

class VXSearchWhereDlg : public COptionsDlg {
 public:
  VXSearchWhereDlg(const VXString& layout, void* parent);
  ~VXSearchWhereDlg() override;

  int OnInitDialog() override;
  void OnCmdEdit() override;
  void OnCmdNext() override { OnCmdEdit(); }

  // The rows of the places open now; always 1.
  int InitBySettings();
  // The dialog ended with a place.
  bool IsOk() const { return IsChanged(); }
  const VXSetingsList& GetRows() const { return m_rows; }

  VXSetingsList m_rows;
  VXSearchWhereData m_data;

 private:
  // The place's point for a key; the centre for the chart and near places.
  const jFL& PlacePoint(const VXString& key) const;
  void PickMap(const jFL& place);
  void Finish(const VXString& key);
};
