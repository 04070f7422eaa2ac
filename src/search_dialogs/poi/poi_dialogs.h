// The POI dialogs' entry points the other dialogs call: the information
// dialog of one POI of an index and the durable save of an edited user POI
// index (its text file in the write folder). Search dialogs layer.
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

struct jFL;

// The edit dialog of a user POI (`poiIndex` -1: a new one at `point`) run
// with its category dialog; 0 when the POI was stored, 1 left with Back.
// Until the dialog is built every call ends as Back, nothing stored.
uint32_t ProcessEditPoiDlg(void* parent, VxSearch* search, jFL* point, uint32_t poiIndex, bool editAtOnce);

class VXEditPoiDlg {
 public:
  // The index's text replaces its file as a whole; 0 (the old file kept)
  // when the index has no user file or the write fails.
  static int SavePoi(VxSearch* search);
};
