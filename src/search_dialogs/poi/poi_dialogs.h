// The POI dialogs' entry points the other dialogs call: the edit dialog of
// a user POI and the durable save of an edited user POI index (its text
// file in the write folder). Search dialogs layer.
#pragma once

#include <cstdint>

#include "foundation/text/wide_string.h"

class VxSearch;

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
