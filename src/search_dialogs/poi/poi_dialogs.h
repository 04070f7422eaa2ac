// The POI dialogs' entry points the other dialogs call: the information
// dialog of one POI of an index (the edit dialog and the user index's save
// are in poi_edit_dialog.h). Search dialogs layer.
#pragma once

#include <cstdint>

#include "foundation/text/wide_string.h"

class VxSearch;

// 0 when the dialog ended without a follow-up. Until the dialog itself is
// built it only keeps its last call for the information dialog's callers.
int ProcessPoiInfoDlg(unsigned int poiIndex, VxSearch* search, void* parent, const vxchar* layout);

struct VXPoiInfoCall {
  unsigned int poiIndex = 0;
  VxSearch* search = nullptr;
  void* parent = nullptr;
  VXString layout;
  int calls = 0;
};
VXPoiInfoCall& VxLastPoiInfoCall();
